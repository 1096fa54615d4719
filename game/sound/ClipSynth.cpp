/*
 * Computes the game's sounds sample by sample from sines and seeded noise. The public functions
 * share one path: raise the rate to at least 8000, get a silent buffer from Make, fill it and
 * scale it with Normalize. Looping hums and the ambience list their partials and leave the summing
 * to AddPartials, while the one-shot work sounds are recipes for Struck. Noise draws come in a
 * fixed order, so an added, removed or moved draw changes the later ones and with them the sound.
 */
#include "game/sound/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace ws::ClipSynth {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Fixed-seed generator: the same sound on every machine and run.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed) {}
  double Next() {  // in [-1, 1)
    // Unsigned overflow wraps by definition, which gives the generator its modulus of 2^32.
    state_ = state_ * 1664525u + 1013904223u;
    // The upper 24 bits are used: 12582912 / 8388608 - 1 = 0.5, and the largest value, 16777215,
    // stays just under 1.
    return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
  }

 private:
  std::uint32_t state_;
};

struct Partial {
  double hz;  // whole numbers keep the loop seamless
  double amplitude;
  double phase = 0.0;
};

// Amplitudes are relative to each other, since Normalize sets the final loudness. The fundamental
// and the pulse rate must be whole hertz for the one-second loop to close.
struct HumRecipe {
  double fundamental;
  std::vector<double> harmonics;  // amplitude of harmonic 1, 2, ...
  double pulseHz;                 // the engine's uneven beat
  double pulseDepth;
  int rumblePartials;
  double rumbleAmplitude;
  double rumbleLowHz;
  double rumbleHighHz;
  std::uint32_t seed;
};

HumRecipe Recipe(EngineSound kind) {
  switch (kind) {
    case EngineSound::LightVan:
      return {55, {1.0, 0.55, 0.35, 0.2, 0.12, 0.08}, 5, 0.15, 12, 0.05, 120, 900, 11};
    case EngineSound::HeavyMachine:
      return {31, {1.0, 0.8, 0.6, 0.45, 0.3, 0.2, 0.12}, 3, 0.3, 16, 0.09, 40, 400, 23};
    case EngineSound::Excavator:
      return {38, {1.0, 0.7, 0.5, 0.3, 0.2, 0.1}, 4, 0.22, 14, 0.07, 60, 600, 37};
  }
  return Recipe(EngineSound::LightVan);
}

std::shared_ptr<AudioClip> Make(const char* name, int rate, int count) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = rate;
  // A negative count gives an empty clip; cast straight to size_t it would ask for a huge one.
  clip->samples.assign(static_cast<size_t>(std::max(count, 0)), 0.0f);
  return clip;
}

void Normalize(AudioClip& clip, float peak) {
  float max = 0.0f;
  for (float s : clip.samples) max = std::max(max, std::abs(s));
  // A silent or empty clip is left alone, which avoids a division by zero. Otherwise a clip
  // peaking at 1.6 with a target of 0.8 is halved.
  if (max > 0.0f)
    for (float& s : clip.samples) s *= peak / max;
}

void AddPartials(AudioClip& clip, const std::vector<Partial>& partials, double pulseHz, double pulseDepth) {
  const double rate = clip.sampleRate;
  for (size_t i = 0; i < clip.samples.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    double v = 0.0;
    for (const Partial& p : partials) v += p.amplitude * std::sin(kTau * p.hz * t + p.phase);
    // The gain swings between 1 - pulseDepth and 1, starting at its lowest: a depth of 0.3 gives
    // 0.7 at t = 0 and 1 half a beat later.
    const double pulse = 1.0 - pulseDepth * 0.5 * (1.0 + std::cos(kTau * pulseHz * t));
    clip.samples[i] += static_cast<float>(v * pulse);
  }
}

}  // namespace

std::shared_ptr<AudioClip> Click(int sampleRate) {
  // Zero and negative rates are raised too, so the divisions by the rate hold.
  sampleRate = std::max(sampleRate, 8000);
  auto clip = Make("click", sampleRate, sampleRate * 3 / 100);  // 30 ms
  Noise noise(7);
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // The tone has faded to about 0.0006 of its start by 30 ms, and the tick sooner, so the clip
    // ends without a step.
    const double tone = std::sin(kTau * 1800.0 * t) * std::exp(-t / 0.004);
    const double tick = noise.Next() * std::exp(-t / 0.0015);
    clip->samples[i] = static_cast<float>(0.7 * tone + 0.4 * tick);
  }
  Normalize(*clip, 0.8f);
  return clip;
}

std::shared_ptr<AudioClip> EngineHum(EngineSound kind, int sampleRate) {
  sampleRate = std::max(sampleRate, 8000);
  const HumRecipe r = Recipe(kind);
  // Indexed by the enum's value, so the order must follow EngineSound.
  const char* names[] = {"engine_van", "engine_heavy", "engine_excavator"};
  auto clip = Make(names[static_cast<int>(kind)], sampleRate, sampleRate);
  Noise noise(r.seed);
  std::vector<Partial> partials;
  // For the van this gives 55, 110 and so on up to 330 Hz. Random phases keep the harmonics from
  // all peaking together at the start.
  for (size_t h = 0; h < r.harmonics.size(); ++h)
    partials.push_back({r.fundamental * static_cast<double>(h + 1), r.harmonics[h], kTau * noise.Next()});
  // Rumble: scattered whole-hertz partials with random phases, a noise that loops.
  for (int i = 0; i < r.rumblePartials; ++i) {
    // The draw is mapped from [-1, 1) to [0, 1) and then to the range: for the van a draw of 0
    // gives 120 + 780 * 0.5 = 510 Hz.
    const double hz = std::round(r.rumbleLowHz + (r.rumbleHighHz - r.rumbleLowHz) * (0.5 + 0.5 * noise.Next()));
    partials.push_back({hz, r.rumbleAmplitude, kTau * noise.Next()});
  }
  AddPartials(*clip, partials, r.pulseHz, r.pulseDepth);
  Normalize(*clip, 0.7f);
  return clip;
}

std::shared_ptr<AudioClip> HydraulicWhine(int sampleRate) {
  sampleRate = std::max(sampleRate, 8000);
  auto clip = Make("hydraulic_whine", sampleRate, sampleRate);
  // A pump tone with a slow waver; the phase of the frequency wobble is
  // integrated analytically so the loop closes exactly.
  const double carrier = 420.0, wobbleHz = 6.0, wobbleDepth = 9.0;
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // Differentiating the phase gives a frequency of 420 + 9 * cos, so the pitch wavers between
    // 411 and 429 Hz. Six whole wobbles fit in the second.
    const double wobble = (wobbleDepth / wobbleHz) * std::sin(kTau * wobbleHz * t);
    const double phase = kTau * carrier * t + wobble;
    // The overtones multiply the wavering phase and so follow it; the last term stays at a steady
    // 1260 Hz.
    const double v = std::sin(phase) + 0.35 * std::sin(2.0 * phase) + 0.15 * std::sin(3.0 * phase + 1.0) +
                     0.08 * std::sin(kTau * 1260.0 * t);
    clip->samples[i] = static_cast<float>(v);
  }
  Normalize(*clip, 0.6f);
  return clip;
}

namespace {

// A struck sound: decaying partials over a short noise burst through a one-pole low-pass.
struct Strike {
  const char* name;
  double seconds;
  std::vector<Partial> partials;  // phase unused: all start at 0
  double toneDecay;               // s
  double bendPerSecond;           // the pitch falls as the blow dies (a thud)
  double noiseLevel;
  double noiseDecay;      // s
  double noiseSmoothing;  // 0: bright, near 1: dull
  std::uint32_t seed;
};

// Fills the clip in one pass, carrying the low-pass value and one running phase per partial from
// sample to sample.
std::shared_ptr<AudioClip> Struck(const Strike& k, int sampleRate) {
  sampleRate = std::max(sampleRate, 8000);
  auto clip = Make(k.name, sampleRate, static_cast<int>(k.seconds * sampleRate));
  Noise noise(k.seed);
  double low = 0.0;
  std::vector<double> phases(k.partials.size(), 0.0);
  for (size_t i = 0; i < clip->samples.size(); ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    // For the thud, bendPerSecond of 2.5 at 0.4 s gives 1 / (1 + 1) = 0.5, so its 62 Hz partial
    // ends near 31 Hz.
    const double bend = 1.0 / (1.0 + k.bendPerSecond * t);
    double tone = 0.0;
    for (size_t p = 0; p < k.partials.size(); ++p) {
      // The frequency changes over time, so the phase is summed step by step; hz * t with a bent
      // hz would give the wrong pitch.
      phases[p] += kTau * k.partials[p].hz * bend / sampleRate;
      tone += k.partials[p].amplitude * std::sin(phases[p]);
    }
    // Each sample keeps the noiseSmoothing share of the last value: at 0.92 only 8% of a new draw
    // gets in, which dulls the burst.
    low = k.noiseSmoothing * low + (1.0 - k.noiseSmoothing) * noise.Next();
    const double attack = std::min(1.0, t / 0.002);  // no click at the start
    clip->samples[i] = static_cast<float>(
        attack * (tone * std::exp(-t / k.toneDecay) + k.noiseLevel * low * std::exp(-t / k.noiseDecay)));
  }
  Normalize(*clip, 0.8f);
  return clip;
}

}  // namespace

std::shared_ptr<AudioClip> Thud(int sampleRate) {
  return Struck({"thud", 0.4, {{62, 1.0}, {124, 0.35}, {190, 0.15}}, 0.11, 2.5, 1.2, 0.06, 0.92, 41}, sampleRate);
}

std::shared_ptr<AudioClip> Clunk(int sampleRate) {
  return Struck({"clunk", 0.3, {{180, 1.0}, {412, 0.6}, {937, 0.35}, {1650, 0.15}}, 0.07, 0.3, 0.6, 0.01, 0.5, 43},
                sampleRate);
}

std::shared_ptr<AudioClip> HammerHit(int sampleRate) {
  return Struck({"hammer", 0.25, {{1180, 1.0}, {2630, 0.5}, {4100, 0.2}}, 0.045, 0.0, 1.0, 0.006, 0.1, 47}, sampleRate);
}

std::shared_ptr<AudioClip> SiteAmbience(int sampleRate) {
  sampleRate = std::max(sampleRate, 8000);
  auto clip = Make("site_ambience", sampleRate, 2 * sampleRate);
  // Whole cycles in two seconds (multiples of 0.5 Hz) so the bed loops without a seam;
  // amplitudes fall with frequency, like wind.
  Noise noise(53);
  std::vector<Partial> partials;
  for (int i = 0; i < 48; ++i) {
    // Squaring crowds the partials towards the low end: a draw of 0 gives 70 + 1400 * 0.25 = 420
    // Hz. Doubling, rounding and halving lands on a multiple of 0.5.
    const double hz = 0.5 * std::round(2.0 * (70.0 + 1400.0 * std::pow(0.5 + 0.5 * noise.Next(), 2.0)));
    partials.push_back({hz, 30.0 / hz, kTau * noise.Next()});
  }
  // One swell of 0.5 Hz fills the two-second loop exactly, with the gain going from 0.6 to 1 and
  // back.
  AddPartials(*clip, partials, 0.5, 0.4);  // a slow swell
  Normalize(*clip, 0.5f);
  return clip;
}

}  // namespace ws::ClipSynth
