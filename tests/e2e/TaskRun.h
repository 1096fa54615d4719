#pragma once
#include "autoplay/BotContext.h"
#include "autoplay/Task.h"
#include "platform/core/Engine.h"

namespace ws::test {

// Ticks the task before every frame, as the runner does, until it ends or
// `maxSeconds` of frames of `frame` seconds have passed.
inline autoplay::TaskResult RunTask(autoplay::Task& task, autoplay::BotContext& ctx, Engine& engine, double maxSeconds,
                                    double frame) {
  const int frames = static_cast<int>(maxSeconds / frame + 0.5);
  for (int i = 0; i < frames; ++i) {
    autoplay::TaskResult r = task.Tick(ctx);
    if (r.state != autoplay::TaskState::Running) return r;
    engine.RunFrames(1, frame);
  }
  return autoplay::TaskResult::Running();
}

}  // namespace ws::test
