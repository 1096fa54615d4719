#pragma once
#include <memory>
#include <string_view>
#include <vector>

namespace ws {

class AudioMixer;
class Log;

// Where the mix goes. A device with its own clock (a sound card) pulls
// samples from the mixer on its own thread; one without is pumped once a
// frame so that clips still end on time.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual bool Open(AudioMixer& mixer, Log& log) = 0;
  virtual void Close() = 0;
  virtual std::string_view name() const = 0;
  // Whether anyone hears it: only then are deferred clip samples worth making.
  virtual bool audible() const { return true; }
  // Called once a frame with the frame's wall time.
  virtual void Pump(AudioMixer& /*mixer*/, double /*seconds*/) {}
};

// No sound: headless runs and tests. With `followFrames` it advances playback
// by each frame's time, as a sound card would; without, only explicit
// AudioMixer::Mix calls move it (tests that read the mix sample by sample).
class NullAudioDevice : public AudioDevice {
 public:
  explicit NullAudioDevice(bool followFrames = true) : followFrames_(followFrames) {}
  bool Open(AudioMixer&, Log&) override { return true; }
  void Close() override {}
  std::string_view name() const override { return "null"; }
  bool audible() const override { return false; }
  void Pump(AudioMixer& mixer, double seconds) override;

 private:
  bool followFrames_;
  double carry_ = 0.0;
};

// The sound card through SDL, mixing stereo float at 44.1 kHz.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice();

}  // namespace ws
