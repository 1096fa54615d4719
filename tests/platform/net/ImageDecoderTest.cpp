/*
 * Feeds encoded pictures straight to the image decoder, with no client or server. One table covers
 * the limits on scans and side and the size a picture is kept at; the other tests check colours
 * after scaling and the flag that stops a decode. A refusal shows as an empty texture with the
 * reason in the error text.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "HostilePictures.h"
#include "platform/net/ImageDecoder.h"
#include "tools/promo_demo/DemoPromoSite.h"

namespace ws {
namespace {

// One flat picture with all four channels at 90, so scaling must not change its values.
std::string Png(int w, int h) {
  return demo::EncodePng(w, h, std::vector<std::uint8_t>(size_t(w) * size_t(h) * 4, 90));
}

// A keepSide of 0 asks for no scaling. Otherwise the longer side is brought down to it in
// proportion: 512 x 256 at 128 becomes 128 x 64, and 100 x 400 at 200 becomes 50 x 200.
struct DecodeCase {
  const char* name;
  std::string bytes;
  int keepSide;
  int width, height;    // kept size; 0 when refused
  const char* refused;  // a part of the reason
};

TEST(ImageDecoderTest, PicturesAreBoundedByScansAndSideAndKeptAtTheirDrawnSize) {
  const std::string small = test::Jpeg(64, 48);
  const std::vector<DecodeCase> cases{
      {"JPEG of one scan", small, 0, 64, 48, nullptr},
      {"JPEG of ten scans, as a progressive encoder writes", test::RepeatScans(small, 10), 0, 64, 48, nullptr},
      {"JPEG of 32 scans", test::RepeatScans(small, 32), 0, 64, 48, nullptr},
      {"JPEG of 33 scans", test::RepeatScans(small, 33), 0, 0, 0, "JPEG of more than 32 scans refused"},
      {"JPEG of 100,000 scans", test::RepeatScans(test::Jpeg(16, 16, false), 100000), 0, 0, 0,
       "JPEG of more than 32 scans refused"},
      {"PNG of 2048 x 2048", test::GreyPng(2048, 2048), 0, 2048, 2048, nullptr},
      {"PNG of 4096 x 4096", test::GreyPng(4096, 4096), 0, 0, 0, "image of 4096x4096 pixels refused"},
      {"PNG of 2049 x 1", Png(2049, 1), 0, 0, 0, "image of 2049x1 pixels refused"},
      {"JPEG of 2049 x 8", test::Jpeg(2049, 8), 0, 0, 0, "image of 2049x8 pixels refused"},
      {"wide PNG kept at its drawn side", Png(512, 256), 128, 128, 64, nullptr},
      {"tall JPEG kept at its drawn side", test::Jpeg(100, 400), 200, 50, 200, nullptr},
      {"a picture smaller than drawn is kept whole", Png(64, 64), 128, 64, 64, nullptr},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImageLimits limits;
    limits.keepSide = c.keepSide;
    std::string error;
    const auto texture = DecodeImage(c.bytes, limits, &error);
    if (c.refused) {
      EXPECT_FALSE(texture);
      EXPECT_NE(error.find(c.refused), std::string::npos) << error;
      // The probe must refuse what the decoder refuses; null is passed as the reason is not needed
      // twice.
      EXPECT_FALSE(ProbeImage(c.bytes, limits, nullptr));
      continue;
    }
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width, c.width);
    EXPECT_EQ(texture->height, c.height);
    EXPECT_EQ(texture->rgba.size(), size_t(c.width) * size_t(c.height) * 4);
  }
}

TEST(ImageDecoderTest, ScaledDownPicturesKeepTheirColours) {
  ImageLimits limits;
  limits.keepSide = 32;
  std::string error;
  const auto texture = DecodeImage(Png(256, 256), limits, &error);
  ASSERT_TRUE(texture) << error;
  // One step either way is left for rounding.
  for (std::uint8_t v : texture->rgba) EXPECT_NEAR(v, 90, 1);
}

TEST(ImageDecoderTest, ADecodeToldToStopGivesUpWithinAScan) {
  ImageLimits limits;
  // Otherwise the 2000 scans would be refused by the scan limit, and the flag would not be what
  // stops the decode.
  limits.maxJpegScans = 1000000;
  const std::string many = test::RepeatScans(test::Jpeg(512, 512, false), 2000);
  // Already set when the decode begins, so the result does not depend on timing.
  std::atomic<bool> cancel{true};
  std::string error;
  EXPECT_FALSE(DecodeImage(many, limits, &error, &cancel));
  EXPECT_EQ(error, "image decoding abandoned");
  // With the flag cleared, the same limits and flag must let an ordinary picture through.
  cancel = false;
  EXPECT_TRUE(DecodeImage(test::Jpeg(32, 32), limits, &error, &cancel)) << error;
}

}  // namespace
}  // namespace ws
