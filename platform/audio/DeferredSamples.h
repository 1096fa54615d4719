#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace ws {

// The samples of a clip that costs time to make (a synthesised loop), made
// only when a device that is heard plays the clip. Until then the clip still
// has its length, so silent playback (headless runs, tests) keeps exact time.
// Made at most once, on whichever thread asks first; once made they never
// change, so the mixer thread may read them as soon as ready() says so.
class DeferredSamples {
 public:
  DeferredSamples(std::size_t frames, std::function<std::vector<float>()> make);
  DeferredSamples(const DeferredSamples&) = delete;
  DeferredSamples& operator=(const DeferredSamples&) = delete;

  std::size_t frames() const { return frames_; }
  bool ready() const { return ready_.load(std::memory_order_acquire); }
  // The samples if they have been made, else null. Any thread.
  const std::vector<float>* IfReady() const { return ready() ? &samples_ : nullptr; }
  // Makes them (waiting for a thread already at it) and returns them; always
  // exactly frames() long.
  const std::vector<float>& Make();
  // True once, for the caller that is to make them on a worker thread.
  bool Claim() { return !claimed_.exchange(true, std::memory_order_acq_rel) && !ready(); }

 private:
  std::size_t frames_;
  std::function<std::vector<float>()> make_;
  std::once_flag once_;
  std::vector<float> samples_;
  std::atomic<bool> ready_{false};
  std::atomic<bool> claimed_{false};
};

}  // namespace ws
