/*
 * Checks the synthesised sound clips by measuring their samples rather than comparing them with
 * stored audio. Three helpers reduce a clip to single numbers (loudest sample, largest jump
 * between neighbours, mean frequency), and the tests put bounds on these or compare them between
 * clips. Loops are also tested at the seam where the end meets the start, and one-shot sounds for
 * dying away by their last sample. The last test compares the bank's deferred clips with freshly
 * made ones by name, rate and frame count, leaving the bank's samples unmade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/sound/ClipSynth.h"
#include "game/sound/SoundBank.h"

namespace ws {
namespace {

// An empty clip gives 0, so the lower bounds on the peak also fail a clip without samples.
float Peak(const AudioClip& c) {
  float m = 0.0f;
  for (float s : c.samples) m = std::max(m, std::abs(s));
  return m;
}

// Covers only neighbours inside the clip. The wrap from last sample to first is left out, so the
// loop tests can measure that jump against this value.
float LargestStep(const AudioClip& c) {
  float m = 0.0f;
  for (size_t i = 1; i < c.samples.size(); ++i) m = std::max(m, std::abs(c.samples[i] - c.samples[i - 1]));
  return m;
}

// Power-weighted mean frequency over 10..2000 Hz of a one-second clip.
double Centroid(const AudioClip& c) {
  // A plain Fourier sum at 996 frequencies, each walking the whole clip: about 8 million sine and
  // cosine pairs for 8000 samples. This is why callers ask for clips at a low rate.
  double num = 0.0, den = 0.0;
  const double n = static_cast<double>(c.samples.size());
  for (int hz = 10; hz <= 2000; hz += 2) {
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < c.samples.size(); ++i) {
      // Dividing the index by the sample rate gives seconds, so results are in hertz and clips of
      // different rates can be compared.
      const double a = 2.0 * std::numbers::pi * hz * static_cast<double>(i) / c.sampleRate;
      re += c.samples[i] * std::cos(a);
      im += c.samples[i] * std::sin(a);
    }
    const double p = (re * re + im * im) / n;
    num += p * hz;
    den += p;
  }
  return num / den;
}

TEST(ClipSynthTest, LoopsAreSeamlessAudibleAndRepeatable) {
  struct Case {
    const char* name;
    // A maker rather than a finished clip, because the loop below synthesises each sound twice to
    // prove it repeatable.
    std::shared_ptr<AudioClip> (*make)();
  };
  const Case cases[] = {
      {"engine_van", [] { return ClipSynth::EngineHum(EngineSound::LightVan); }},
      {"engine_heavy", [] { return ClipSynth::EngineHum(EngineSound::HeavyMachine); }},
      {"engine_excavator", [] { return ClipSynth::EngineHum(EngineSound::Excavator); }},
      {"hydraulic_whine", [] { return ClipSynth::HydraulicWhine(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = c.make();
    EXPECT_EQ(clip->name, c.name);
    EXPECT_FLOAT_EQ(clip->length(), 1.0f);
    EXPECT_GT(Peak(*clip), 0.3f);
    EXPECT_LE(Peak(*clip), 1.0f);
    // Wrapping from the end to the start is no bigger a jump than any step inside.
    EXPECT_LE(std::abs(clip->samples.front() - clip->samples.back()), LargestStep(*clip) * 1.01f);
    // Exact equality of every sample: synthesis that drew on a differently seeded random source
    // each time would fail here.
    EXPECT_EQ(c.make()->samples, clip->samples);
  }
}

TEST(ClipSynthTest, HeavyMachinesHumLowerThanTheVan) {
  // At 8000 samples a second, frequencies up to 4000 Hz can be represented, so the 2000 Hz top of
  // the measured band still fits.
  const double van = Centroid(*ClipSynth::EngineHum(EngineSound::LightVan, 8000));
  const double heavy = Centroid(*ClipSynth::EngineHum(EngineSound::HeavyMachine, 8000));
  const double whine = Centroid(*ClipSynth::HydraulicWhine(8000));
  EXPECT_LT(heavy, van);
  EXPECT_GT(whine, van);
}

// A bed that repeats every few seconds is heard repeating: this one is long,
// no stretch of it comes back within the loop, and it swells and falls.
TEST(ClipSynthTest, AmbienceIsLongQuietAndNeverRepeatsWithinItsLoop) {
  constexpr int kRate = 8000;
  auto bed = ClipSynth::SiteAmbience(kRate);
  EXPECT_EQ(bed->name, "site_ambience");
  EXPECT_GE(bed->length(), 20.0f);
  EXPECT_GT(Peak(*bed), 0.2f);
  EXPECT_LE(Peak(*bed), 0.5f);
  EXPECT_LE(std::abs(bed->samples.front() - bed->samples.back()), LargestStep(*bed) * 1.01f);
  const auto& s = bed->samples;
  const size_t piece = 2 * kRate;
  // Normalised by the energy of both stretches: an exact repeat scores 1 at whatever volume,
  // unrelated sound scores near 0.
  const auto correlation = [&](size_t a, size_t b) {
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < piece; ++i) {
      ab += static_cast<double>(s[a + i]) * s[b + i];
      aa += static_cast<double>(s[a + i]) * s[a + i];
      bb += static_cast<double>(s[b + i]) * s[b + i];
    }
    return ab / std::sqrt(aa * bb);
  };
  // Starts half a second in, since a stretch compared with itself at lag 0 would score 1. For a 20
  // s bed the last lag is 18 s, where the two-second piece just fits.
  for (size_t lag = kRate / 2; lag + piece <= s.size(); lag += kRate / 2)
    EXPECT_LT(correlation(0, lag), 0.3) << "the first two seconds come back at " << lag / kRate << " s";
  // One-second loudness: the wind swells and falls over the loop.
  double quiet = 1e9, loud = 0.0;
  // Whole seconds only; a shorter remainder would hold less energy and pass for a quiet spell.
  for (size_t from = 0; from + kRate <= s.size(); from += kRate) {
    double e = 0.0;
    for (size_t i = from; i < from + kRate; ++i) e += static_cast<double>(s[i]) * s[i];
    quiet = std::min(quiet, e);
    loud = std::max(loud, e);
  }
  // Energy is a sum of squares, so a factor of 2 here is about 1.41 in amplitude.
  EXPECT_GT(loud, 2.0 * quiet);
}

TEST(ClipSynthTest, StrikesStartSoftlyAreShortAndDieAway) {
  struct Case {
    const char* name;
    std::shared_ptr<AudioClip> clip;
    float maxSeconds;
  };
  const Case cases[] = {{"thud", ClipSynth::Thud(), 0.5f},
                        {"clunk", ClipSynth::Clunk(), 0.35f},
                        {"hammer", ClipSynth::HammerHit(), 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.clip->name, c.name);
    EXPECT_LE(c.clip->length(), c.maxSeconds);
    EXPECT_GT(Peak(*c.clip), 0.5f);
    EXPECT_LT(std::abs(c.clip->samples.front()), 0.05f) << "no click at the start";
    EXPECT_LT(std::abs(c.clip->samples.back()), 0.02f);
  }
  // The thud is the low one, the hammer the high one.
  EXPECT_LT(Centroid(*ClipSynth::Thud(8000)), Centroid(*ClipSynth::Clunk(8000)));
  EXPECT_LT(Centroid(*ClipSynth::Clunk(8000)), Centroid(*ClipSynth::HammerHit(8000)));
}

TEST(ClipSynthTest, ClickIsShortAndDiesAway) {
  auto click = ClipSynth::Click();
  EXPECT_LT(click->length(), 0.05f);
  EXPECT_GT(Peak(*click), 0.5f);
  EXPECT_LT(std::abs(click->samples.back()), 0.01f);
}

// The bank's clips are played (and timed) before their samples exist, so the
// length each promises must be what ClipSynth makes. Nothing here makes them:
// other tests check that headless play never does.
TEST(ClipSynthTest, BankClipsPromiseTheLengthTheirSynthesisMakes) {
  struct Case {
    std::shared_ptr<AudioClip> bank;
    std::shared_ptr<AudioClip> made;
  };
  const Case cases[] = {
      {SoundBank::Click(), ClipSynth::Click()},
      {SoundBank::EngineHum(EngineSound::LightVan), ClipSynth::EngineHum(EngineSound::LightVan)},
      {SoundBank::EngineHum(EngineSound::HeavyMachine), ClipSynth::EngineHum(EngineSound::HeavyMachine)},
      {SoundBank::EngineHum(EngineSound::Excavator), ClipSynth::EngineHum(EngineSound::Excavator)},
      {SoundBank::Whine(), ClipSynth::HydraulicWhine()},
      {SoundBank::Thud(), ClipSynth::Thud()},
      {SoundBank::Clunk(), ClipSynth::Clunk()},
      {SoundBank::Hammer(), ClipSynth::HammerHit()},
      {SoundBank::Ambience(), ClipSynth::SiteAmbience()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made->name);
    // Stops at the first clip that is not deferred, as the checks below only make sense for a
    // promised length.
    ASSERT_TRUE(c.bank->deferred);
    EXPECT_TRUE(c.bank->samples.empty());
    EXPECT_EQ(c.bank->name, c.made->name);
    EXPECT_EQ(c.bank->sampleRate, c.made->sampleRate);
    // The bank clip's samples are empty, so its count can only be the promised one. With the rates
    // equal as well, equal counts mean equal playing time.
    EXPECT_EQ(c.bank->frameCount(), c.made->samples.size());
  }
}

}  // namespace
}  // namespace ws
