#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"

namespace ws::test {

// Short limits for tests, so that hostile servers end in a fraction of a
// second; the game's own defaults stay as they are.
inline NetSettings FastNetSettings() {
  NetSettings s;
  s.offline = false;
  s.connectTimeoutSeconds = 0.3;
  s.textTimeoutSeconds = 0.6;
  s.imageTimeoutSeconds = 0.6;
  s.lowSpeedSeconds = 1.0;
  return s;
}

// Runs an engine frame by frame at a fixed 1/60 s step, waiting on the
// network (never sleeping) between frames, and keeps the longest frame's
// wall time.
class NetDriver {
 public:
  explicit NetDriver(Engine& engine) : engine_(engine) {}
  // Frames until `done` or `wallSeconds` of wall time; true when done.
  bool RunUntil(const std::function<bool()>& done, double wallSeconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      Frame();
      HttpClient::Of(engine_).WaitForActivity(2);
    }
    return true;
  }
  void Frame() {
    const auto start = Clock::now();
    engine_.RunFrame(1.0 / 60.0);
    longestFrame_ = std::max(longestFrame_, std::chrono::duration<double>(Clock::now() - start).count());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  double longestFrame() const { return longestFrame_; }

 private:
  using Clock = std::chrono::steady_clock;
  Engine& engine_;
  double longestFrame_ = 0.0;
};

}  // namespace ws::test
