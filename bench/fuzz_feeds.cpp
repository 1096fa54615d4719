// A bounded mutation fuzzer for what the ad layer reads from the network: the
// XML feeds (document, paths, attributes, inner text, 16-bit ids) and the
// promo pictures (header check and decoding). Deterministic for a seed; run it
// under the sanitizer build for the most value. Not part of the test suite.
//
//   fuzz_feeds [--inputs N] [--seed S]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ads/FeedFields.h"
#include "platform/net/ImageDecoder.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/HostilePictures.h"
#include "tools/promo_demo/DemoPromoSite.h"

namespace {

// Applies one to eight random edits to a copy of a seed and returns the result. Every random
// choice is drawn from `rng`, so the caller's generator state decides the outcome. `dictionary`
// and `pool` must not be empty: `pick(0)` gives 0, and indexing an empty vector with that would
// read past its end.
std::string Mutate(std::string s, std::mt19937_64& rng, const std::vector<std::string>& dictionary,
                   const std::vector<std::string>& pool) {
  // Gives an index from 0 to n - 1. Callers pass `size() + 1` where the end of the string is a
  // valid place too, as for an insertion or a cut.
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
  const int steps = 1 + static_cast<int>(rng() % 8);
  for (int i = 0; i < steps; ++i) {
    switch (rng() % 7) {
      case 0:  // flip a bit
        if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << (rng() % 8));
        break;
      case 1:  // set a byte
        if (!s.empty()) s[pick(s.size())] = static_cast<char>(rng() % 256);
        break;
      case 2:  // insert a dictionary word
        s.insert(pick(s.size() + 1), dictionary[pick(dictionary.size())]);
        break;
      case 3: {  // delete a range
        if (s.empty()) break;
        const std::size_t at = pick(s.size());
        // Removes 1 to 64 bytes and never runs past the end: with `at` on the last byte the
        // minimum is 1, `pick(1)` is 0 and one byte goes.
        s.erase(at, 1 + pick(std::min<std::size_t>(64, s.size() - at)));
        break;
      }
      case 4: {  // duplicate a range
        if (s.empty()) break;
        const std::size_t at = pick(s.size());
        // The part is copied out before the insertion, since inserting shifts the bytes it came
        // from. `substr` shortens the range by itself near the end of the string.
        const std::string part = s.substr(at, 1 + pick(256));
        s.insert(pick(s.size() + 1), part);
        break;
      }
      case 5:  // truncate
        // The new length may be 0, which is why the steps that index into `s` test for an empty
        // string first.
        s.resize(pick(s.size() + 1));
        break;
      default: {  // splice with another seed
        const std::string& other = pool[pick(pool.size())];
        const std::size_t cut = pick(s.size() + 1);
        // Keeps a head of `s` and adds a tail of the other seed; either may be empty, and the
        // other seed may be the one `s` started from.
        s = s.substr(0, cut) + other.substr(pick(other.size() + 1));
        break;
      }
    }
  }
  // Caps the cost of a single input at 2 MiB. The cap is applied after the last step, so `s` may
  // be longer in between.
  if (s.size() > 2 * 1024 * 1024) s.resize(2 * 1024 * 1024);
  return s;
}

// Parses a feed and reads fields from whatever nodes the paths select, present or not. The sum has
// no meaning of its own; it gives the caller something that depends on the reads. A feed that
// fails to parse returns the length of its error text.
std::size_t ReadFeed(const std::string& text) {
  std::string error;
  auto doc = ws::XmlDocument::Parse(text, &error);
  if (!doc) return error.size();
  std::size_t seen = 0;
  for (const char* path : {"games/count", "games/game", "games", "games/game/promoText", ""}) {
    for (const ws::XmlNode& n : doc->SelectNodes(path)) {
      // The mask keeps a negative id from turning into a huge unsigned number: -1 adds 255 and
      // -32768 adds 0.
      if (auto id = ws::feed::ParseInt16(n.Attribute("id"))) seen += static_cast<std::size_t>(*id & 0xff);
      for (const char* child : {"promoText", "thumbURL", "Link", "bundleId", "adsEnabled"})
        if (auto t = n.ChildInnerText(child)) seen += t->size();
      seen += n.InnerText().size();
    }
  }
  return seen;
}

}  // namespace

// Collects seed feeds and pictures, then mutates and reads one input per turn and prints the
// tallies. Both seed lists must hold something before the loop, because their sizes are used as
// divisors.
int main(int argc, char** argv) {
  long inputs = 200000;
  std::uint64_t seed = 1;
  // Arguments are taken as name and value pairs. A last name without a value is ignored, as is an
  // unknown pair, and a count that is not a number reads as 0, which runs no inputs.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--inputs") inputs = std::atol(argv[i + 1]);
    if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
  }
  std::vector<std::string> feeds, images;
  for (const ws::demo::DemoFile& f : ws::demo::MakeDemoPromoSite("http://127.0.0.1:8765", "com.worksite.construction"))
    (f.contentType == "image/png" ? images : feeds).push_back(f.body);
  // Nested entities: `b` stands for two `a`s, so a parser that expanded `&b;` in full would
  // produce eight letters.
  feeds.push_back("<!DOCTYPE g [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;\">]><games>&b;</games>");
  // Ids at both ends of the signed 16-bit range, so small mutations readily push them out of it.
  feeds.push_back("<games><count id=\"-32768\"/><game id=\"32767\"><Link><![CDATA[x]]></Link></game></games>");
  images.push_back(ws::demo::DemoPicturePng(ws::demo::DemoGames()[1], 8));
  // 3 by 2 pixels at four bytes each make the 24 bytes.
  images.push_back(ws::demo::EncodePng(3, 2, std::vector<std::uint8_t>(24, 7)));
  images.push_back(ws::test::Jpeg(24, 16));
  images.push_back(ws::test::RepeatScans(ws::test::Jpeg(16, 16), 8));
  images.push_back(ws::test::RepeatScans(ws::test::Jpeg(8, 8, false), 40));  // over the scan cap
  images.push_back(ws::test::GreyPng(40, 3));
  const std::vector<std::string> xmlWords{"<games>",
                                          "</games>",
                                          "<game id=\"1\">",
                                          "</game>",
                                          "<count id=\"3\"/>",
                                          "<![CDATA[",
                                          "]]>",
                                          "&amp;",
                                          "&#x10FFFF;",
                                          "&#0;",
                                          "<!--",
                                          "-->",
                                          "<?x ?>",
                                          "<!DOCTYPE a>",
                                          "\"",
                                          "'",
                                          "=",
                                          "<a",
                                          "/>",
                                          "\xEF\xBB\xBF",
                                          "\xFF\xFE"};
  // Despite the name, these words go into the JPEG seeds as well as the PNG ones.
  const std::vector<std::string> pngWords{"IHDR",
                                          "IDAT",
                                          "IEND",
                                          "PLTE",
                                          "tRNS",
                                          "\x00\x00\xFF\xFF",
                                          "\xFF\xFF\xFF\xFF",
                                          "\x89PNG\r\n\x1a\n",
                                          "\xFF\xD8\xFF\xE0",
                                          "\xFF\xC0",
                                          "\xFF\xC2",
                                          "\xFF\xC4",
                                          "\xFF\xDA",
                                          "\xFF\xDB",
                                          std::string("\xFF\xDD\x00\x04\x00\x01", 6),
                                          "\xFF\xD0",
                                          std::string("\xFF\x00", 2),
                                          "\xFF\xD9"};
  // One generator serves both the choice of seeds and the edits, so a longer run with the same
  // seed begins with the same inputs as a shorter one.
  std::mt19937_64 rng(seed);
  ws::ImageLimits limits;
  limits.keepSide = 12;  // the seeds are larger: every kept picture is scaled down
  long xmlInputs = 0, imageInputs = 0, parsed = 0, decoded = 0;
  std::size_t sink = 0;
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < inputs; ++i) {
    // Three inputs in four are feeds: the default 200000 split into 150000 feeds and 50000
    // pictures.
    if (i % 4 != 3) {
      const std::string in = Mutate(feeds[rng() % feeds.size()], rng, xmlWords, feeds);
      // Parsed here without an error string and again in `ReadFeed` with one, so both ways of
      // calling the parser are run.
      if (ws::XmlDocument::Parse(in)) ++parsed;
      sink += ReadFeed(in);
      ++xmlInputs;
    } else {
      const std::string in = Mutate(images[rng() % images.size()], rng, pngWords, images);
      std::string error;
      if (auto t = ws::DecodeImage(in, limits, &error)) {
        ++decoded;
        sink += t->rgba.size();
      }
      ++imageInputs;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A crash would end the process before this line is reached. Printing a digit of `sink` makes
  // the results count as used, so the compiler cannot drop the reads.
  std::printf("fuzz_feeds: %ld inputs (%ld feeds, %ld parsed; %ld images, %ld decoded) in %.1f s, 0 crashes [%zu]\n",
              inputs, xmlInputs, parsed, imageInputs, decoded, seconds, sink % 10);
  return 0;
}
