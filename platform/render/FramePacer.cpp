/*
 * Measures presents against a running due time and returns the sleep left.
 */
#include "platform/render/FramePacer.h"

namespace ws {

FramePacer::Clock::duration FramePacer::AfterPresent(Clock::time_point now, int fps) {
  if (fps <= 0 || !started_) {
    started_ = fps > 0;
    last_ = now;
    return Clock::duration::zero();
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  const Clock::time_point due = last_ + period;
  if (now < due) {
    // Stores the due time: at 50 fps, 5 ms after last_, it sleeps 15.
    last_ = due;
    return due - now;
  }
  last_ = now;
  return Clock::duration::zero();
}

}  // namespace ws
