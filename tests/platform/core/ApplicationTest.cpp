/*
 * Checks the application object inside the fixture's engine, which is headless, so an accepted
 * address is recorded and logged but no browser starts. The address table compares the return
 * value, the recorded list and the exact log line for each case. The quit test lets a component
 * ask for the end from within a frame and checks that the frame helper stops there.
 */
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "platform/core/Application.h"

namespace ws {
namespace {

using test::EngineTest;

class ApplicationTest : public EngineTest {
 protected:
  Application& app = engine.application();
};

TEST_F(ApplicationTest, OpenUrlTakesOnlyWebAddresses) {
  struct Case {
    std::string url;
    bool opens;
    std::string refused = "OpenURL refused: not an http or https address";
  };
  // 33 bytes long: 2015 letters more make the longest accepted address of 2048, and 204800 more
  // make the 204833 in the expected message.
  const std::string store = "https://store.example.com/app?id=";
  const Case cases[] = {
      {store + std::string(2048 - store.size(), 'a'), true},
      {store + std::string(2049 - store.size(), 'a'), false, "OpenURL refused: an address of 2049 bytes, over 2048"},
      {store + std::string(200 * 1024, 'a'), false, "OpenURL refused: an address of 204833 bytes, over 2048"},
      {"https://play.example.com/store/apps/details?id=com.worksite.construction", true},
      {"http://example.com/more", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"market://details?id=x", false},
      {"", false},
      {"https://", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--option", false},
      {" https://example.com", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.substr(0, 80));
    // The log is compared whole below, so lines of the case before must go first.
    engine.log().ClearCaptured();
    const size_t before = app.openedUrls().size();
    EXPECT_EQ(app.OpenURL(c.url), c.opens);
    if (c.opens) {
      ASSERT_EQ(app.openedUrls().size(), before + 1);
      EXPECT_EQ(app.openedUrls().back(), c.url);
      EXPECT_EQ(logLines(), std::vector<std::string>{"OpenURL (headless, not opened): " + c.url});
    } else {
      EXPECT_EQ(app.openedUrls().size(), before);
      EXPECT_EQ(logLines(), std::vector<std::string>{c.refused});
    }
  }
  EXPECT_TRUE(app.headless()) << "tests never start a browser";
}

TEST_F(ApplicationTest, QuitStopsTheFrameHelpers) {
  struct Quitter : Component {
    void Update() override {
      // Quitting in frame 3 of the 10 asked for must leave the frame count at 3.
      if (time().frameCount == 3) engine().application().Quit(4);
    }
  };
  engine.CreateObject("Q").AddComponent<Quitter>();
  Frames(10);
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(app.exitCode(), 4);
  EXPECT_EQ(engine.time().frameCount, 3u);
}

}  // namespace
}  // namespace ws
