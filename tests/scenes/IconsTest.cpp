// The code-drawn pictures are painted the first time something draws them, and
// then once only: a headless run, which never draws, never pays for them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "scenes/ui/Icons.h"

namespace ws {
namespace {

TEST(IconsTest, AnIconIsPaintedOnFirstDrawOnly) {
  auto sprite = icons::Ring();
  ASSERT_TRUE(sprite && sprite->texture);
  Texture& t = *sprite->texture;
  EXPECT_EQ(t.width, 64);
  EXPECT_EQ(t.height, 64);
  // Another test in this process may have drawn it already.
  if (t.paint) {
    EXPECT_TRUE(t.rgba.empty()) << "nothing painted before it is drawn";
  }

  EnsurePixels(t);
  ASSERT_EQ(t.rgba.size(), 64u * 64u * 4u);
  EXPECT_FALSE(t.paint);
  // The ring: its centre clear, its band opaque white.
  auto alpha = [&](int x, int y) { return t.rgba[static_cast<size_t>((y * 64 + x) * 4 + 3)]; };
  EXPECT_EQ(alpha(32, 32), 0);
  EXPECT_EQ(alpha(32 + 23, 32), 255);
  EXPECT_EQ(t.rgba[static_cast<size_t>((32 * 64 + 32 + 23) * 4)], 255) << "white inside the outline";

  t.rgba[0] = 7;
  EnsurePixels(t);
  EXPECT_EQ(t.rgba[0], 7) << "painted once";
  EXPECT_EQ(icons::Ring(), sprite) << "one picture for every screen";
}

}  // namespace
}  // namespace ws
