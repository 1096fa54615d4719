#include "platform/audio/DeferredSamples.h"

#include <utility>

namespace ws {

DeferredSamples::DeferredSamples(std::size_t frames, std::function<std::vector<float>()> make)
    : frames_(frames), make_(std::move(make)) {}

const std::vector<float>& DeferredSamples::Make() {
  std::call_once(once_, [this] {
    std::vector<float> made = make_ ? make_() : std::vector<float>{};
    // The length was promised before the samples existed; voices already count by it.
    made.resize(frames_, 0.0f);
    samples_ = std::move(made);
    make_ = nullptr;
    ready_.store(true, std::memory_order_release);
  });
  return samples_;
}

}  // namespace ws
