/*
 * Checks which addresses the application agrees to open and how a quit ends a run of frames. The
 * application is headless here, so an accepted address is only recorded and logged, and the tests
 * read both the list and the captured log.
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
    const char* url;
    bool opens;
  };
  // The scheme is matched without regard to case, and something must follow it. A space or line
  // break refuses the address wherever it stands, even in front.
  const Case cases[] = {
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
    SCOPED_TRACE(c.url);
    // Log and count are taken afresh so that each case is judged by its own lines and entries.
    engine.log().ClearCaptured();
    const size_t before = app.openedUrls().size();
    EXPECT_EQ(app.OpenURL(c.url), c.opens);
    if (c.opens) {
      ASSERT_EQ(app.openedUrls().size(), before + 1);
      // The address is kept exactly as given, capitals included.
      EXPECT_EQ(app.openedUrls().back(), c.url);
      EXPECT_EQ(logLines(), std::vector<std::string>{"OpenURL (headless, not opened): " + std::string(c.url)});
    } else {
      EXPECT_EQ(app.openedUrls().size(), before);
      EXPECT_EQ(logLines(), std::vector<std::string>{"OpenURL refused: not an http or https address"});
    }
  }
  EXPECT_TRUE(app.headless()) << "tests never start a browser";
}

TEST_F(ApplicationTest, QuitStopsTheFrameHelpers) {
  struct Quitter : Component {
    void Update() override {
      if (time().frameCount == 3) engine().application().Quit(4);
    }
  };
  engine.CreateObject("Q").AddComponent<Quitter>();
  Frames(10);
  EXPECT_TRUE(app.quitRequested());
  EXPECT_EQ(app.exitCode(), 4);
  // The quit comes during the update at frame count 3, and the count stays there: the rest of the
  // ten frames are not run.
  EXPECT_EQ(engine.time().frameCount, 3u);
}

}  // namespace
}  // namespace ws
