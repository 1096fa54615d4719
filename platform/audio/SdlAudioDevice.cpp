#include <SDL.h>
#include <dlfcn.h>

#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace ws {
namespace {

// ALSA writes its own lines to stderr when it finds no card (eight of them
// before the game's one line saying so). SDL loads the same library on
// demand, so a handler set here reaches it and keeps them off the terminal.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsaChatter() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return false;  // no ALSA at all: nothing to silence
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsa);
    return true;  // kept loaded: the handler lives in the library
  }();
  (void)done;
}

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override { Close(); }

  bool Open(AudioMixer& mixer, Log& log) override {
    Close();
    SilenceAlsaChatter();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log.Write(std::string("audio: no sound device (") + SDL_GetError() + "), playing silence");
      return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;  // machines sound left and right of the player
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Fill;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the card wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      log.Write(std::string("audio: cannot open the sound device (") + SDL_GetError() + "), playing silence");
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    mixer.SetSampleRate(want.freq);
    SDL_PauseAudioDevice(device_, 0);
    log.Write(std::string("audio: ") + SDL_GetCurrentAudioDriver() + " device open");
    return true;
  }

  void Close() override {
    if (device_ == 0) return;
    // Waits for a running callback, so the mixer may go right after.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string_view name() const override { return "sdl"; }

 private:
  static void SDLCALL Fill(void* user, Uint8* stream, int len) {
    auto* mixer = static_cast<AudioMixer*>(user);
    mixer->MixStereo({reinterpret_cast<float*>(stream), static_cast<size_t>(len) / sizeof(float)});
  }

  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace ws
