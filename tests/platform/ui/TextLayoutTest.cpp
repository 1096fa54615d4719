/*
 * Checks how a string becomes placed glyphs: wrapping, alignment in a box, UTF-8 decoding, and the
 * report when a font file is missing. The layout tests share a fixture that loads one face, then
 * compare the bounds, line count and pen positions returned by LayoutText with the box passed in.
 * The missing-font test builds its own library over an empty directory, so it does not depend on
 * the fonts installed.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "tests/support/TempDir.h"

namespace ws::test {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = fonts.Get(false);
    // A fatal failure in SetUp keeps the test body from running, so the tests can dereference font
    // without checking it.
    ASSERT_NE(font, nullptr) << fonts.error();
  }
  FontLibrary fonts;
  const Font* font = nullptr;
};

// The same text is laid out with and without wrapping, so the unwrapped run proves that the text
// really is too wide for the 300 px box. Explicit breaks count even when a line is empty:
// "a\nb\n\nc" gives a, b, an empty line and c, so 4.
TEST_F(TextLayoutTest, WrapsAtSpacesToTheBoxWidth) {
  const ScreenRect box{10, 20, 300, 400};
  const auto text = "Drive the Loader to the colonial house and park it between the buildings";
  const auto wrapped = LayoutText(*font, text, 28, box, TextAnchor::UpperLeft, true);
  EXPECT_GT(wrapped.lineCount, 2);
  EXPECT_LE(wrapped.bounds.width, box.width);
  for (const PlacedGlyph& g : wrapped.glyphs) EXPECT_GE(g.pen.x, box.x);
  const auto oneLine = LayoutText(*font, text, 28, box, TextAnchor::UpperLeft, false);
  EXPECT_EQ(oneLine.lineCount, 1);
  EXPECT_GT(oneLine.bounds.width, box.width);
  EXPECT_EQ(oneLine.glyphs.size(), wrapped.glyphs.size()) << "wrapping moves letters, it does not drop them";

  // Line breaks start new lines; a word wider than the box is broken.
  EXPECT_EQ(LayoutText(*font, "a\nb\n\nc", 28, box, TextAnchor::UpperLeft, true).lineCount, 4);
  const auto longWord =
      LayoutText(*font, "Wwwwwwwwwwwwwwwwwwwwwwwwwwww", 28, {0, 0, 100, 100}, TextAnchor::UpperLeft, true);
  EXPECT_GT(longWord.lineCount, 1);
  EXPECT_LE(longWord.bounds.width, 100.0f);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
  const ScreenRect box{100, 100, 400, 200};
  struct Case {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 top, 1 middle, 2 bottom
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0},  {TextAnchor::UpperCenter, 1, 0},  {TextAnchor::UpperRight, 2, 0},
      {TextAnchor::MiddleLeft, 0, 1}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::MiddleRight, 2, 1},
      {TextAnchor::LowerLeft, 0, 2},  {TextAnchor::LowerCenter, 1, 2},  {TextAnchor::LowerRight, 2, 2}};
  for (const Case& c : cases) {
    const auto r = LayoutText(*font, "Level Complete", 32, box, c.anchor, true);
    // The gaps between the text bounds and the box edges. The box runs from x 100 to 500, so
    // bounds at x 200 and 200 wide would leave 100 on both sides, which is centred.
    const float left = r.bounds.x - box.x, right = box.x + box.width - (r.bounds.x + r.bounds.width);
    const float top = r.bounds.y - box.y, bottom = box.y + box.height - (r.bounds.y + r.bounds.height);
    const int a = static_cast<int>(c.anchor);
    if (c.column == 0) {
      EXPECT_NEAR(left, 0.0f, 0.5f) << a;
    }
    if (c.column == 1) {
      // Centring allows 1 px between the two gaps, as moving the text by half a pixel changes
      // their difference by a whole one.
      EXPECT_NEAR(left, right, 1.0f) << a;
    }
    if (c.column == 2) {
      EXPECT_NEAR(right, 0.0f, 0.5f) << a;
    }
    if (c.row == 0) {
      EXPECT_NEAR(top, 0.0f, 0.5f) << a;
    }
    if (c.row == 1) {
      EXPECT_NEAR(top, bottom, 1.0f) << a;
    }
    if (c.row == 2) {
      EXPECT_NEAR(bottom, 0.0f, 0.5f) << a;
    }
    for (const PlacedGlyph& g : r.glyphs) EXPECT_EQ(g.pen.y, std::round(g.pen.y)) << "baselines on whole pixels";
  }
}

TEST_F(TextLayoutTest, ReadsUtf8AndReplacesBrokenBytes) {
  // One, two and three byte sequences in a row: é is C3 A9 and € is E2 82 AC.
  EXPECT_EQ(DecodeUtf8("Aé€"), (std::vector<int>{'A', 0xE9, 0x20AC}));
  // C3 announces a second byte that never comes, and FF can't occur in UTF-8 at all; both give the
  // replacement character U+FFFD.
  EXPECT_EQ(DecodeUtf8("a\xC3"), (std::vector<int>{'a', 0xFFFD}));
  EXPECT_EQ(DecodeUtf8("\xFF"), (std::vector<int>{0xFFFD}));
  // Glyph index 0 is the font's "missing glyph" entry, so any other value means the character is
  // there.
  EXPECT_NE(font->GlyphIndex(0xE9), 0) << "DejaVu Sans has accented letters";
}

TEST(FontLibraryTest, AMissingFontIsReportedOnceWithWhereItWasLookedFor) {
  TempDir empty("fonts");
  Log log;
  log.SetCapture(true);
  FontLibrary fonts(&log, {empty.path().string()});
  EXPECT_EQ(fonts.Get(true), nullptr);
  EXPECT_EQ(fonts.Get(false), nullptr);
  ASSERT_EQ(log.lines().size(), 2u) << "one line per missing face, not per text";
  EXPECT_NE(log.lines()[0].find("DejaVuSans-Bold.ttf not found in " + empty.path().string()), std::string::npos);
  EXPECT_NE(log.lines()[1].find("fonts-dejavu-core"), std::string::npos);
}

}  // namespace
}  // namespace ws::test
