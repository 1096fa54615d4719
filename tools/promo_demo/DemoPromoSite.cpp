/*
 * Draws a small picture for each built-in demo game and builds, in memory, the XML feeds that
 * point to those pictures. MakeDemoPromoSite walks the table from DemoGames, and for each entry
 * DemoPicturePng has a Painter fill an RGBA buffer that EncodePng turns into PNG bytes. A game's
 * position in that table links the parts: it sets the id in the feed and the machine in the
 * picture.
 */
#include "tools/promo_demo/DemoPromoSite.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace ws::demo {

namespace {

struct Rgb {
  float r, g, b;
};

// Splits 0xRRGGBB into channels from 0 to 1: 0x4a90d9 gives 74/255, 144/255 and 217/255, about
// 0.29, 0.56 and 0.85.
Rgb Color(std::uint32_t hex) {
  return {static_cast<float>((hex >> 16) & 0xff) / 255.0f, static_cast<float>((hex >> 8) & 0xff) / 255.0f,
          static_cast<float>(hex & 0xff) / 255.0f};
}

// Linear blend: t = 0 gives a, t = 1 gives b. t isn't clamped here; Put clamps the final channels.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

// A simple machine made of boxes and wheels, different for each game, on a
// sky gradient over a ground strip; coordinates in [0, 1], y down.
class Painter {
 public:
  Painter(int size, const DemoGame& game) : size_(size), game_(game), rgba_(static_cast<size_t>(size * size) * 4) {}

  // Paints back to front, since Put overwrites: the background covers every pixel first, then the
  // sun, then the machine, whose later shapes cover earlier ones.
  std::vector<std::uint8_t> Paint(int variant) {
    const Rgb sky = Color(game_.sky), ground = Color(game_.ground), machine = Color(game_.machine);
    const Rgb dark{0.08f, 0.08f, 0.1f};
    for (int y = 0; y < size_; ++y)
      for (int x = 0; x < size_; ++x) {
        const float v = static_cast<float>(y) / static_cast<float>(size_);
        // The sky starts 35% towards white at the top and reaches its plain colour at the horizon,
        // v = 0.72. Below that the ground darkens slowly, by less than 0.28 of the way to dark.
        Put(x, y, v < 0.72f ? Mix(Mix(sky, Rgb{1, 1, 1}, 0.35f), sky, v / 0.72f) : Mix(ground, dark, (v - 0.72f)));
      }
    Disc(0.8f, 0.18f, 0.08f, Rgb{1.0f, 0.93f, 0.6f});  // the sun
    switch (variant % 3) {
      case 0:  // a crane: mast, jib, hook
        Box(0.28f, 0.18f, 0.34f, 0.72f, machine);
        Box(0.2f, 0.16f, 0.86f, 0.21f, machine);
        Box(0.7f, 0.21f, 0.71f, 0.45f, dark);
        Box(0.64f, 0.45f, 0.78f, 0.52f, Mix(machine, dark, 0.4f));
        break;
      case 1:  // a dump truck
        Box(0.16f, 0.44f, 0.62f, 0.62f, machine);
        Box(0.62f, 0.5f, 0.84f, 0.66f, Mix(machine, dark, 0.25f));
        Box(0.66f, 0.53f, 0.8f, 0.58f, Rgb{0.7f, 0.85f, 0.95f});
        Disc(0.3f, 0.68f, 0.07f, dark);
        Disc(0.72f, 0.68f, 0.07f, dark);
        break;
      default:  // a tunnel borer: a long body and a cutter wheel
        Box(0.3f, 0.46f, 0.86f, 0.64f, machine);
        Disc(0.24f, 0.55f, 0.17f, Mix(machine, dark, 0.5f));
        Disc(0.24f, 0.55f, 0.06f, machine);
        break;
    }
    return rgba_;
  }

 private:
  // Does no bounds check, so x and y must lie in [0, size_); Box and Disc ensure this by taking
  // their loop limits from Px.
  void Put(int x, int y, Rgb c) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x)) * 4;
    rgba_[i] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255.0f);
    rgba_[i + 1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255.0f);
    rgba_[i + 2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255.0f);
    rgba_[i + 3] = 255;
  }
  // The upper limit is size_, not size_ - 1, because callers use the result as an exclusive end.
  // At size 512, 0.28 to 0.34 becomes 143 to 174, so columns 143 to 173 are filled.
  int Px(float u) const { return std::clamp(static_cast<int>(u * static_cast<float>(size_)), 0, size_); }
  void Box(float x0, float y0, float x1, float y1, Rgb c) {
    for (int y = Px(y0); y < Px(y1); ++y)
      for (int x = Px(x0); x < Px(x1); ++x) Put(x, y, c);
  }
  void Disc(float cx, float cy, float r, Rgb c) {
    for (int y = Px(cy - r); y < Px(cy + r); ++y)
      for (int x = Px(cx - r); x < Px(cx + r); ++x) {
        // Measures from the pixel's centre, hence the half, and back in [0, 1] units so it
        // compares directly with r.
        const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(size_) - cx;
        const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(size_) - cy;
        if (dx * dx + dy * dy <= r * r) Put(x, y, c);
      }
  }

  int size_;
  // Held by reference, so the game must outlive the Painter.
  const DemoGame& game_;
  std::vector<std::uint8_t> rgba_;
};

// Write callback for stb_image_write; context is the std::string that EncodePng passes in.
void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Works in one pass over the input, so the ampersand of an inserted entity isn't escaped again.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

}  // namespace

const std::vector<DemoGame>& DemoGames() {
  static const std::vector<DemoGame> games{
      {"harbour-cranes", "Harbour Cranes: lift the containers", 0x4a90d9, 0x3b3f46, 0xf2b705},
      {"quarry-trucks", "Quarry Trucks: haul the rock", 0xe39b5a, 0x6b4a2f, 0xd94a1e},
      {"tunnel-borer", "Tunnel Borer: dig the city line", 0x6f7d8c, 0x4b4f55, 0x2fa66a},
  };
  return games;
}

std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
  std::string out;
  // The last argument is the row stride in bytes: four per pixel, with no padding between rows.
  stbi_write_png_to_func(Append, &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

std::string DemoPicturePng(const DemoGame& game, int size) {
  const auto& games = DemoGames();
  const auto it = std::find_if(games.begin(), games.end(), [&](const DemoGame& g) { return g.slug == game.slug; });
  // A slug that isn't in the table gives games.size(), here 3, and 3 % 3 selects the crane.
  const int variant = static_cast<int>(it - games.begin());
  return EncodePng(size, size, Painter(size, game).Paint(variant));
}

// baseUrl must have no trailing slash, as "/img/" is appended to it directly.
std::vector<DemoFile> MakeDemoPromoSite(const std::string& baseUrl, const std::string& thisAppBundle) {
  std::vector<DemoFile> files;
  const auto& games = DemoGames();
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n  <count id=\"" + std::to_string(games.size()) + "\" />\n";
  for (size_t i = 0; i < games.size(); ++i) {
    const DemoGame& g = games[i];
    feed += "  <game id=\"" + std::to_string(i + 1) + "\">\n";
    feed += "    <promoText>" + Escape(g.promoText) + "</promoText>\n";
    feed += "    <thumbURL>" + Escape(baseUrl + "/img/" + g.slug + ".png") + "</thumbURL>\n";
    feed += "    <Link>" + Escape("https://store.worksite.example/app/" + g.slug) + "</Link>\n";
    feed += "  </game>\n";
    // This path must match the thumbURL above, or the feed would point to a picture that isn't
    // served.
    files.push_back({"/img/" + g.slug + ".png", "image/png", DemoPicturePng(g, 512)});
  }
  feed += "</games>\n";
  files.push_back({"/Int_Quil_Google.xml", "application/xml", feed});
  files.push_back({"/Int_Quil_Apple.xml", "application/xml", feed});
  std::string adSwitch = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<games>\n  <count id=\"1\" />\n";
  adSwitch += "  <game id=\"1\">\n    <bundleId>" + Escape(thisAppBundle) +
              "</bundleId>\n    <adsEnabled>true</adsEnabled>\n  </game>\n</games>\n";
  files.push_back({"/Ads_iOS.xml", "application/xml", adSwitch});
  return files;
}

}  // namespace ws::demo
