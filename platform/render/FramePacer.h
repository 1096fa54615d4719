#pragma once
#include <chrono>

namespace ws {

// Paces presented frames to a rate when the swap does not (vsync off, or a
// display server that ignores it): after each present, how long to sleep so
// the next one is due a period after this one. A late frame counts from when
// it came, so the pacer never races to catch up. No clock of its own: the
// caller passes the time, so tests need no waiting.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // `fps` 0 or less: no cap, never sleeps.
  Clock::duration AfterPresent(Clock::time_point now, int fps);

 private:
  Clock::time_point last_{};
  bool started_ = false;
};

}  // namespace ws
