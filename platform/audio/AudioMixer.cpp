/*
 * Keeps a map of sounding voices and adds them up into blocks of mono samples. Start, Stop and Set
 * change the map; Mix and Advance both go through Run, which moves the voices' positions and hands
 * ended ones to Release. Release parks map nodes in spare_, where a later Start picks them up. Run
 * and Release expect the caller to hold the mutex, which is not recursive.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace ws {

namespace {
constexpr size_t kSpareVoices = 32;
}

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate) {
  voices_.reserve(kSpareVoices);
  spare_.reserve(kSpareVoices);
}

AudioMixer::Voices::iterator AudioMixer::Release(Voices::iterator it) {
  // Taken first, because extract and erase both invalidate `it` but leave the other iterators
  // valid.
  const auto next = std::next(it);
  // The list stops at its reserved capacity, so push_back never reallocates; further nodes are
  // simply freed.
  if (spare_.size() < spare_.capacity()) {
    Voices::node_type node = voices_.extract(it);
    // A parked node must not keep a finished clip's samples alive.
    node.mapped().clip.reset();
    spare_.push_back(std::move(node));
  } else {
    voices_.erase(it);
  }
  return next;
}

void AudioMixer::SetSampleRate(int rate) {
  std::lock_guard lock(mutex_);
  // Run divides by the rate, so zero or a negative value leaves the old one in place.
  if (rate > 0) sampleRate_ = rate;
}

int AudioMixer::sampleRate() const {
  std::lock_guard lock(mutex_);
  return sampleRate_;
}

namespace {
VoiceSettings Clamped(VoiceSettings s) {
  s.volume = std::clamp(s.volume, 0.0f, 1.0f);
  // Beyond this a clip would skip whole samples; below it, it would stall.
  s.pitch = std::clamp(s.pitch, 0.05f, 4.0f);
  return s;
}
}  // namespace

void AudioMixer::Start(VoiceId id, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  VoiceSettings s;
  s.volume = volume;
  s.loop = loop;
  Start(id, std::move(clip), s);
}

void AudioMixer::Start(VoiceId id, std::shared_ptr<const AudioClip> clip, const VoiceSettings& settings) {
  // An unplayable clip silences whatever `id` was playing. This comes before the lock because Stop
  // takes the same mutex, and it guarantees Run a length above zero for fmod.
  if (!clip || clip->frameCount() == 0 || clip->sampleRate <= 0) return Stop(id);
  std::lock_guard lock(mutex_);
  Voice voice{std::move(clip), 0.0, Clamped(settings)};
  if (auto it = voices_.find(id); it != voices_.end()) {
    it->second = std::move(voice);
  } else if (!spare_.empty()) {
    Voices::node_type node = std::move(spare_.back());
    spare_.pop_back();
    // An extracted node lets its key be changed, so the old allocation can serve a new id.
    node.key() = id;
    node.mapped() = std::move(voice);
    voices_.insert(std::move(node));
  } else {
    voices_.emplace(id, std::move(voice));
  }
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) Release(it);
}

void AudioMixer::Set(VoiceId id, float volume, bool loop) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) {
    it->second.settings.volume = std::clamp(volume, 0.0f, 1.0f);
    it->second.settings.loop = loop;
  }
}

void AudioMixer::Set(VoiceId id, const VoiceSettings& settings) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) it->second.settings = Clamped(settings);
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return voices_.contains(id);
}

int AudioMixer::voiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(voices_.size());
}

void AudioMixer::SetPaused(bool on) {
  std::lock_guard lock(mutex_);
  paused_ = on;
}

bool AudioMixer::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

void AudioMixer::SetMasterVolume(float v) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(v, 0.0f, 1.0f);
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

void AudioMixer::SetGroupVolume(AudioGroup group, float v) {
  std::lock_guard lock(mutex_);
  groups_[static_cast<int>(group)] = std::clamp(v, 0.0f, 1.0f);
}

float AudioMixer::groupVolume(AudioGroup group) const {
  std::lock_guard lock(mutex_);
  return groups_[static_cast<int>(group)];
}

void AudioMixer::Mix(std::span<float> out) {
  // Run adds to the buffer, so it has to start at zero; with no voices the block stays silent.
  std::fill(out.begin(), out.end(), 0.0f);
  std::lock_guard lock(mutex_);
  Run(out.data(), static_cast<int>(out.size()));
}

void AudioMixer::Advance(int count) {
  std::lock_guard lock(mutex_);
  Run(nullptr, count);
}

// Needs mutex_ held. With a null `out` the voices only move on in time.
void AudioMixer::Run(float* out, int count) {
  if (count <= 0) return;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    if (paused_ && !v.settings.ignorePause) {
      ++it;
      continue;
    }
    // A clip whose samples are still being made plays silently, in time, and
    // is heard from the moment they are ready.
    const std::vector<float>* samples = v.clip->readySamples();
    const double n = static_cast<double>(v.clip->frameCount());
    // Clip samples per output sample: a 22050 Hz clip on a 44100 Hz mixer at pitch 2 gives 0.5 * 2
    // = 1.
    const double step = static_cast<double>(v.clip->sampleRate) / sampleRate_ * v.settings.pitch;
    const float gain = v.settings.volume * master_ * groups_[static_cast<int>(v.settings.group)];
    bool ended = false;
    if (!out || !samples) {
      // The whole block in one jump: a loop of 100 samples at 90 that moves 30 reaches 120 and
      // wraps to 20.
      v.position += step * count;
      if (v.settings.loop)
        v.position = std::fmod(v.position, n);
      else
        ended = v.position >= n;
    } else {
      const auto& s = *samples;
      for (int i = 0; i < count; ++i) {
        if (v.position >= n) {
          if (!v.settings.loop) {
            ended = true;
            break;
          }
          v.position = std::fmod(v.position, n);
        }
        // Linear interpolation; a looping clip wraps to its start.
        const auto i0 = static_cast<size_t>(v.position);
        // With 4 samples and position 3.25, i0 is 3 and f is 0.25; a loop blends towards sample 0,
        // while a one-shot holds sample 3. Position is below n here, so i0 stays in range.
        const size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.settings.loop ? 0 : i0);
        const float f = static_cast<float>(v.position - static_cast<double>(i0));
        out[i] += (s[i0] + (s[i1] - s[i0]) * f) * gain;
        v.position += step;
      }
      // Catches a clip that runs out exactly with the block, so it is released now, as on the
      // silent path, and not one block later.
      if (!v.settings.loop && v.position >= n) ended = true;
    }
    it = ended ? Release(it) : std::next(it);
  }
  // Clamped only after all voices are summed: 0.8 and 0.7 make 1.5, which is cut to 1.
  if (out)
    for (int i = 0; i < count; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace ws
