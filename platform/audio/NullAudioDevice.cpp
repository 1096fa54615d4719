#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"

namespace ws {

void NullAudioDevice::Pump(AudioMixer& mixer, double seconds) {
  if (!followFrames_ || !(seconds > 0.0)) return;
  // Whole samples only; the remainder carries so long runs keep exact time.
  carry_ += seconds * mixer.sampleRate();
  const double whole = std::floor(carry_);
  carry_ -= whole;
  mixer.Advance(static_cast<int>(whole));
}

}  // namespace ws
