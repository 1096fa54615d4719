/*
 * Mixes playing voices into float output, or moves them on without output. Public calls take
 * mutex_ and edit voices_; Mix, MixStereo and Advance then go through Run, which passes each
 * voice, current or fading, to RunVoice. A voice that is stopped or restarted moves from voices_
 * to fading_, so its id is free at once while its sound dies away. The private helpers expect the
 * lock to be held already, and taking it again inside them would deadlock.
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
  // These capacities are limits as well: Release keeps no node and Fade drops an old fade rather
  // than let either vector grow.
  spare_.reserve(kSpareVoices);
  fading_.reserve(kSpareVoices);
}

AudioMixer::Voices::iterator AudioMixer::Release(Voices::iterator it) {
  // Taken first, because extracting or erasing the node ends the use of `it` for walking the map.
  const auto next = std::next(it);
  if (spare_.size() < spare_.capacity()) {
    Voices::node_type node = voices_.extract(it);
    // A spare node must not keep the finished clip's samples in memory.
    node.mapped().clip.reset();
    spare_.push_back(std::move(node));
  } else {
    voices_.erase(it);
  }
  return next;
}

void AudioMixer::SetSampleRate(int rate) {
  std::lock_guard lock(mutex_);
  // RunVoice divides by the rate, so zero or less is ignored. Steps are worked out anew for each
  // block, so playing voices follow a change from their next one.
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
  // Nothing playable means the id falls silent. This returns before the lock is taken, since Stop
  // takes it itself.
  if (!clip || clip->frameCount() == 0 || clip->sampleRate <= 0) return Stop(id);
  std::lock_guard lock(mutex_);
  Voice voice{std::move(clip), 0.0, Clamped(settings)};
  // Only one-shot sounds get the quick rise; loops come in at the ordinary ramp.
  voice.attacking = !voice.settings.loop;
  if (auto it = voices_.find(id); it != voices_.end()) {
    // A restart from the beginning would jump in the waveform: the old play fades under the new one.
    Fade(id, std::move(it->second));
    it->second = std::move(voice);
  } else if (!spare_.empty()) {
    Voices::node_type node = std::move(spare_.back());
    spare_.pop_back();
    // A node outside the map may have its key changed, so the old allocation serves the new id.
    node.key() = id;
    node.mapped() = std::move(voice);
    voices_.insert(std::move(node));
  } else {
    voices_.emplace(id, std::move(voice));
  }
}

void AudioMixer::Fade(VoiceId id, Voice&& v) {
  // Noted before the move below empties the voice. One that was never heard has no Start event, so
  // it gets no Stop and needs no fade.
  if (v.heard) Note(VoiceEvent::Kind::Stop, mixedFrames_, id, v);
  if (rampSeconds_ <= 0.0 || !v.heard) return;
  // Past the kept room the oldest fade is cut: it is nearly silent by then.
  if (fading_.size() == fading_.capacity()) fading_.erase(fading_.begin());
  v.stopping = true;
  fading_.emplace_back(id, std::move(v));
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) {
    Fade(id, std::move(it->second));
    Release(it);
  }
}

void AudioMixer::Set(VoiceId id, float volume, bool loop) {
  std::lock_guard lock(mutex_);
  if (auto it = voices_.find(id); it != voices_.end()) {
    // Only the target changes here; position and gain stay, and RunVoice ramps towards the new
    // level. An unknown id is ignored.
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

void AudioMixer::SetRampSeconds(double seconds) {
  std::lock_guard lock(mutex_);
  rampSeconds_ = std::max(seconds, 0.0);
}

void AudioMixer::RecordEvents(bool on) {
  std::lock_guard lock(mutex_);
  recording_ = on;
  // Room made ahead, so that noting an event in the mixing thread seldom has to allocate.
  if (on) events_.reserve(1024);
}

std::vector<AudioMixer::VoiceEvent> AudioMixer::TakeEvents() {
  std::lock_guard lock(mutex_);
  std::vector<VoiceEvent> taken;
  taken.swap(events_);
  return taken;
}

void AudioMixer::Note(VoiceEvent::Kind kind, std::uint64_t frame, VoiceId id, const Voice& v) {
  if (recording_) events_.push_back({kind, frame, id, v.settings.loop});
}

void AudioMixer::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  std::lock_guard lock(mutex_);
  Run(out.data(), static_cast<int>(out.size()), 1);
}

void AudioMixer::MixStereo(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  std::lock_guard lock(mutex_);
  // An odd last float belongs to no frame and stays zero: 5 floats give 2 frames.
  Run(out.data(), static_cast<int>(out.size() / 2), 2);
}

void AudioMixer::Advance(int count) {
  std::lock_guard lock(mutex_);
  // Null output makes RunVoice move positions only, with gains set at once.
  Run(nullptr, count, 1);
}

void AudioMixer::Run(float* out, int count, int channels) {
  if (count <= 0) return;
  for (auto it = voices_.begin(); it != voices_.end();)
    it = RunVoice(it->second, it->first, out, count, channels) ? std::next(it) : Release(it);
  for (size_t i = 0; i < fading_.size();) {
    if (RunVoice(fading_[i].second, fading_[i].first, out, count, channels)) {
      ++i;
    } else {
      // The last fade takes this place and `i` stays, so the moved one is still run in this pass.
      std::swap(fading_[i], fading_.back());
      fading_.pop_back();
    }
  }
  if (out)
    for (int i = 0; i < count * channels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  // Added after both loops, because events are placed relative to the frame this block began at.
  if (out) mixedFrames_ += static_cast<std::uint64_t>(count);  // event frames count the output only
}

bool AudioMixer::RunVoice(Voice& v, VoiceId id, float* out, int count, int channels) {
  // A clip whose samples are still being made plays silently, in time, and
  // is heard (faded in) from the moment they are ready.
  const std::vector<float>* samples = v.clip->readySamples();
  const double n = static_cast<double>(v.clip->frameCount());
  // Clip samples per output sample: a 22050 Hz clip at 44100 Hz output and pitch 1 steps by 0.5,
  // at pitch 2 by 1.
  const double step = static_cast<double>(v.clip->sampleRate) / sampleRate_ * v.settings.pitch;
  const bool held = paused_ && !v.settings.ignorePause;
  const float level =
      held || v.stopping || !samples ? 0.0f : v.settings.volume * master_ * groups_[static_cast<int>(v.settings.group)];
  // Balance: the middle keeps both sides at full, as a mono voice was.
  float target[2] = {level, 0.0f};
  if (channels == 2) {
    // A pan of 0.5 gives left 0.5 and right 1: only the far side is turned down.
    target[0] = level * std::min(1.0f, 1.0f - v.settings.pan);
    target[1] = level * std::min(1.0f, 1.0f + v.settings.pan);
  }
  const bool instant = rampSeconds_ <= 0.0 || !out;
  // Without samples the gain is held at zero, so the voice rises from silence once they are ready.
  if (instant || !samples) {
    v.gain[0] = samples ? target[0] : 0.0f;
    v.gain[1] = samples ? target[1] : 0.0f;
  }
  const auto silent = [&] { return v.gain[0] <= 0.0f && v.gain[1] <= 0.0f; };
  if (held && silent()) return true;  // keeps its place until the pause ends
  if (v.stopping && silent()) return false;
  if (!out || !samples) {
    // Jumps the whole block in one step; a loop keeps only the remainder, however many times it
    // went round.
    v.position += step * count;
    if (v.settings.loop) {
      v.position = std::fmod(v.position, n);
      return true;
    }
    return v.position < n;
  }
  if (!v.heard) {
    v.heard = true;
    Note(VoiceEvent::Kind::Start, mixedFrames_, id, v);
  }
  constexpr double kAttackSeconds = 0.001;
  // Largest gain change per sample: 5 ms at 44100 Hz is 220.5 samples, so about 0.0045. The 1 ms
  // attack allows about 0.023, and a ramp shorter than that is used for both.
  const float rampStep = instant ? 1.0f : static_cast<float>(1.0 / (rampSeconds_ * sampleRate_));
  const float attackStep =
      instant ? 1.0f : static_cast<float>(1.0 / (std::min(rampSeconds_, kAttackSeconds) * sampleRate_));
  const auto& s = *samples;
  bool ended = false;
  int i = 0;
  for (; i < count; ++i) {
    // Tested before reading, so i0 stays inside the clip even when one step passes the end.
    if (v.position >= n) {
      if (!v.settings.loop) {
        ended = true;
        break;
      }
      v.position = std::fmod(v.position, n);
    }
    // Linear interpolation; a looping clip wraps to its start.
    const auto i0 = static_cast<size_t>(v.position);
    // The last sample of a one-shot has no successor and is blended with itself.
    const size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.settings.loop ? 0 : i0);
    const float f = static_cast<float>(v.position - static_cast<double>(i0));
    const float value = s[i0] + (s[i1] - s[i0]) * f;
    // The end of a clip that does not loop fades within the ramp too.
    const float tail = v.settings.loop || instant ? 1.0f : static_cast<float>((n - v.position) / step) * rampStep;
    const float up = v.attacking ? attackStep : rampStep;
    bool arrived = true;
    for (int c = 0; c < channels; ++c) {
      float& g = v.gain[c];
      // Falls by at most rampStep and rises by at most `up`; the tail limit comes last so that it
      // wins over both.
      g = std::min(g + std::clamp(target[c] - g, -rampStep, up), tail);
      arrived = arrived && g >= target[c];
      out[i * channels + c] += value * g;
    }
    // Once each channel has reached its target the attack is over, and later rises use the slower
    // ramp.
    if (arrived) v.attacking = false;
    v.position += step;
    // A held voice stops here, so its position stays where the fade ended and it resumes from
    // there. The frame just mixed is counted before leaving.
    if (silent() && (v.stopping || held)) {
      ++i;
      break;
    }
  }
  // Leaves without an event, since Fade noted the Stop when the fade began.
  if (v.stopping && silent()) return false;
  // Catches a clip that ends exactly with the block: 512 samples at step 1 in a 512 frame block
  // leave the loop without meeting the test at its top.
  if (!v.settings.loop && v.position >= n) ended = true;
  if (ended) Note(VoiceEvent::Kind::Stop, mixedFrames_ + static_cast<std::uint64_t>(i), id, v);
  return !ended;
}

}  // namespace ws
