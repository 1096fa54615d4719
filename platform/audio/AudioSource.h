#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace ws {

// Mono samples in [-1, 1].
struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate) : 0.0f; }
};

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;
  bool loop = false;
  void Play();
  void Stop();
  bool isPlaying() const;
  int playCount() const { return playCount_; }
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  int playCount_ = 0;
  double startedAt_ = -1.0;
  bool playing_ = false;
};

}  // namespace ws
