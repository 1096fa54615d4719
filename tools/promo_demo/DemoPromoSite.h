#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace ws::demo {

// One file of the demo promo site.
struct DemoFile {
  std::string path;  // "/Int_Quil_Google.xml", "/img/harbour-cranes.png"
  std::string contentType;
  std::string body;
};

// A game of the demo feed.
struct DemoGame {
  std::string slug;
  std::string promoText;
  std::uint32_t sky;     // 0xRRGGBB of the picture's background
  std::uint32_t ground;  // and of its ground and machine
  std::uint32_t machine;
};

const std::vector<DemoGame>& DemoGames();

// The demo's house-ad feeds (both paths), its ad switch feed (ads on for this
// game) and one 512 x 512 picture per game, all made here: nothing is copied
// from anywhere. `baseUrl` is where the site is served ("http://127.0.0.1:8765").
std::vector<DemoFile> MakeDemoPromoSite(const std::string& baseUrl, const std::string& thisAppBundle);

// A picture of `size` x `size` pixels for `game`, as PNG bytes.
std::string DemoPicturePng(const DemoGame& game, int size);

// PNG bytes of RGBA pixels, top row first.
std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace ws::demo
