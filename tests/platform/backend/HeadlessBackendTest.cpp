#include <gtest/gtest.h>

#include "platform/backend/Backend.h"
#include "platform/core/Engine.h"

namespace ws {
namespace {

// Nothing is drawn without a window: a picture that was asked for is failed
// from the start, and one that was not stays pending for ever.
TEST(HeadlessBackendTest, APictureAskedForIsNeverWritten) {
  for (const bool asked : {false, true}) {
    SCOPED_TRACE(asked ? "asked for" : "not asked for");
    Engine engine;
    engine.log().SetCapture(true);
    BackendOptions options;
    if (asked) options.screenshotPath = "/tmp/never.png";
    options.screenshotAtSeconds = {0.5};
    auto backend = Backend::Create(BackendKind::Headless, engine, options);
    engine.RunFor(1.0, 1.0 / 60.0);
    EXPECT_EQ(backend->timedScreenshot(), asked ? Backend::TimedScreenshot::Failed : Backend::TimedScreenshot::Pending);
    EXPECT_EQ(engine.log().Contains("Screenshot not written (headless backend draws nothing): /tmp/never.png"), asked);
  }
}

}  // namespace
}  // namespace ws
