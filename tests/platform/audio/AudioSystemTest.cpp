/*
 * Checks playback from AudioSource through AudioSystem to the mixer, mostly by reading mixed
 * samples and comparing them with values worked out from the clip. Tests on ManualMixTest use a
 * device that does not advance playback, so the position moves only when they call Mix, while
 * tests on AudioTest let frame time or a real device thread move it. Changes to a playing source's
 * volume or pitch need a frame to reach the mixer, but pause, master and effects volume act on the
 * next mix.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>

#include "EngineFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace ws {
namespace {

// Sample i has the value i / count, so a mixed value tells the position it was read from: with
// 1000 samples, 0.099 is sample 99.
std::shared_ptr<AudioClip> Ramp(int count, int rate = 44100) {
  auto c = std::make_shared<AudioClip>();
  c->name = "ramp";
  c->sampleRate = rate;
  for (int i = 0; i < count; ++i) c->samples.push_back(static_cast<float>(i) / static_cast<float>(count));
  return c;
}

// A constant level makes each mixed value equal to the gain times that level, wherever in the clip
// it is read. The sample rate stays at the clip's default.
std::shared_ptr<AudioClip> Tone(float seconds, float level = 0.5f) {
  auto c = std::make_shared<AudioClip>();
  c->samples.assign(static_cast<size_t>(seconds * 44100), level);
  return c;
}

// The sum of squares is zero only if every sample is zero; a plain sum could cancel out.
double Energy(const std::vector<float>& v) { return std::inner_product(v.begin(), v.end(), v.begin(), 0.0); }

class AudioTest : public test::EngineTest {
 protected:
  AudioSystem& audio = AudioSystem::Of(engine);
  AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
  std::vector<float> Mix(int n) {
    // 99 lies outside the range of a clamped mix, so a sample that the mixer left unwritten, or
    // added to instead of replacing, would show up.
    std::vector<float> out(static_cast<size_t>(n), 99.0f);
    audio.mixer().Mix(out);
    return out;
  }
};

// Reading the mix by hand: the silent device must not move playback itself.
class ManualMixTest : public AudioTest {
 protected:
  ManualMixTest() {
    // With a device that follows frame time, Frames would use up samples between two calls of Mix
    // and the expected positions would shift.
    audio.UseDevice(std::make_unique<NullAudioDevice>(false));
    // These read the clips' own samples; the ramps that smooth every edge have their own tests.
    audio.mixer().SetRampSeconds(0.0);
  }
};

TEST_F(ManualMixTest, PauseSilencesTheMixAndHoldsThePlace) {
  source.clip = Ramp(1000);
  source.Play();
  auto a = Mix(100);
  EXPECT_FLOAT_EQ(a[99], 0.099f);

  audio.SetPaused(true);
  EXPECT_TRUE(audio.paused());
  // Had the pause let these 500 samples pass, the first value after the resume would be 0.6
  // instead of 0.1.
  EXPECT_EQ(Energy(Mix(500)), 0.0);
  Frames(30);
  EXPECT_TRUE(source.isPlaying());

  audio.SetPaused(false);
  auto b = Mix(1);
  EXPECT_FLOAT_EQ(b[0], 0.100f);  // goes on where it stopped
}

TEST_F(ManualMixTest, PlayWhilePausedWaitsForTheResume) {
  audio.SetPaused(true);
  source.clip = Tone(0.1f);
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  EXPECT_EQ(Energy(Mix(256)), 0.0);
  audio.SetPaused(false);
  EXPECT_GT(Energy(Mix(256)), 0.0);
}

TEST_F(ManualMixTest, VoicesSumAreClampedAndFollowVolume) {
  source.clip = Tone(0.1f, 0.5f);
  auto& other = engine.CreateObject("Other").AddComponent<AudioSource>();
  other.clip = Tone(0.1f, 0.7f);
  // Set before Play, so it holds from the first sample: 0.5 + 0.7 * 0.5 = 0.85.
  other.volume = 0.5f;
  source.Play();
  other.Play();
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.5f + 0.35f);
  other.volume = 1.0f;
  Frames(1);                         // settings reach the mixer after the frame
  EXPECT_FLOAT_EQ(Mix(1)[0], 1.0f);  // 1.2 clamped
  source.volume = 0.0f;
  other.volume = 0.0f;
  Frames(1);
  EXPECT_EQ(Energy(Mix(64)), 0.0);
}

// At half the mix rate, output sample n reads clip position n / 2: out[3] lies at 1.5, between
// 0.01 and 0.02. The 100 samples last for 200, so out[250] is silence.
TEST_F(ManualMixTest, ClipsEndLoopAndResampleToTheMixRate) {
  source.clip = Ramp(100, 22050);  // half the mix rate: twice as long
  source.Play();
  auto out = Mix(300);
  EXPECT_FLOAT_EQ(out[2], 0.01f);
  EXPECT_FLOAT_EQ(out[3], 0.015f);  // interpolated
  EXPECT_EQ(out[250], 0.0f);
  EXPECT_FALSE(source.isPlaying());

  source.clip = Ramp(100);
  source.loop = true;
  source.Play();
  out = Mix(250);
  // The second pass begins at 100, so out[150] is clip sample 50.
  EXPECT_FLOAT_EQ(out[150], 0.5f);
  EXPECT_TRUE(source.isPlaying());
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(Energy(Mix(64)), 0.0);
}

TEST_F(ManualMixTest, PitchPlaysFasterAndHigher) {
  source.clip = Ramp(100);
  source.pitch = 2.0f;
  source.Play();
  auto out = Mix(60);
  // Pitch 2 reads two clip samples for each output sample, so out[10] is sample 20 of 100.
  EXPECT_FLOAT_EQ(out[10], 0.2f);
  EXPECT_EQ(out[50], 0.0f) << "a 100-sample clip at pitch 2 ends after 50";
  EXPECT_FALSE(source.isPlaying());

  source.pitch = 0.5f;
  source.Play();
  out = Mix(4);
  EXPECT_FLOAT_EQ(out[3], 0.015f);
  source.pitch = 1.0f;  // changes while playing reach the mixer after the frame
  Frames(1);
  out = Mix(2);
  // Compares neighbouring samples and not absolute values, so it checks the new speed alone: one
  // clip sample per output sample.
  EXPECT_FLOAT_EQ(out[1] - out[0], 0.01f);
}

// No frame runs between these changes and the mixes. The effects volume scales only the 0.4 tone,
// to 0.2 and then to 0, and the master volume halves the 0.2 bed that is left.
TEST_F(ManualMixTest, EffectsVolumeLeavesTheAmbienceAndMasterTurnsDownBoth) {
  source.clip = Tone(0.1f, 0.4f);
  auto& bed = engine.CreateObject("Bed").AddComponent<AudioSource>();
  bed.clip = Tone(0.1f, 0.2f);
  bed.group = AudioGroup::Ambience;
  source.Play();
  bed.Play();
  audio.SetEffectsVolume(0.5f);
  EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.2f + 0.2f);
  audio.SetEffectsVolume(0.0f);
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.2f);
  audio.SetMasterVolume(0.5f);
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.1f);
  audio.SetMasterVolume(-3.0f);  // out of range: clamped
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0.0f);
  EXPECT_EQ(Energy(Mix(32)), 0.0);
}

TEST_F(ManualMixTest, OneShotsOutliveEveryObjectAndClicksIgnoreThePause) {
  VoiceSettings click;
  click.ignorePause = true;
  audio.PlayOneShot(Tone(0.01f, 0.3f), click);
  VoiceSettings thud;
  audio.PlayOneShot(Tone(0.01f, 0.2f), thud);
  // This destroys the fixture's own speaker, so source must not be used in the rest of the test.
  engine.Destroy(source.gameObject());
  Frames(1);
  EXPECT_EQ(audio.mixer().voiceCount(), 2);
  audio.SetPaused(true);
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.3f) << "the click sounds on the pause screen";
  // The click has 441 samples and one was already mixed, so this runs past its end. The thud has
  // not moved since the pause and still has its whole length.
  Mix(441);
  EXPECT_EQ(audio.mixer().voiceCount(), 1) << "the click ended, the thud is held";
  audio.SetPaused(false);
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.2f);
}

// Each check keeps 0.05 s away from the clip's end at 0.5 s, since playback advances by whole
// frames. In the second run 0.25 + 0.2 s is still short of the end and another 0.1 s passes it;
// the 2 s of pause do not count.
TEST_F(AudioTest, HeadlessPlaybackEndsWithFrameTimeButNotWhilePaused) {
  source.clip = Tone(0.5f);
  source.Play();
  Seconds(0.45);
  EXPECT_TRUE(source.isPlaying());  // not yet
  Seconds(0.1);
  EXPECT_FALSE(source.isPlaying());

  source.Play();
  Seconds(0.25);
  audio.SetPaused(true);
  Seconds(2.0);
  EXPECT_TRUE(source.isPlaying());
  audio.SetPaused(false);
  Seconds(0.2);
  EXPECT_TRUE(source.isPlaying());
  Seconds(0.1);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.playCount(), 2);
}

// Play without a clip is counted but starts nothing. The later clip loops, so it cannot end by
// itself: only the deactivated or destroyed object can have stopped it.
TEST_F(AudioTest, SourcesStopWithTheirObjectAndNeedAClip) {
  source.Play();
  EXPECT_EQ(source.playCount(), 1);
  EXPECT_FALSE(source.isPlaying());

  source.clip = Tone(1.0f);
  source.loop = true;
  source.Play();
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.isPlaying());
  source.gameObject().SetActive(true);
  source.Play();
  ASSERT_TRUE(source.isPlaying());
  engine.Destroy(source.gameObject());
  Frames(1);
  EXPECT_EQ(audio.mixer().voiceCount(), 0);
}

TEST_F(AudioTest, SoundCardFallsBackToSilenceWhenThereIsNone) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  // SDL reads the driver name from the environment when audio is initialised, so it has to be set
  // before this call.
  EXPECT_FALSE(audio.OpenDevice());
  EXPECT_EQ(audio.device().name(), "null");
  EXPECT_TRUE(engine.log().ContainsPrefix("audio: no sound device ("));
  source.clip = Tone(0.1f);
  source.Play();
  Frames(10);
  // The fallback device still follows frame time, so a clip of 0.1 s comes to its end without a
  // sound card.
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, SoundCardOpensOnSdlsDummyDriver) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(audio.OpenDevice()) << (logLines().empty() ? "" : logLines().back());
  EXPECT_EQ(audio.device().name(), "sdl");
  EXPECT_TRUE(engine.log().Contains("audio: dummy device open"));
  // The device thread mixes while this thread starts, pauses and stops voices.
  source.clip = Tone(1.0f);
  source.loop = true;
  // Each round restarts the voice, flips the pause and changes the volume while the device thread
  // may be mixing. The loop checks no values itself; it is there to make the two threads overlap.
  for (int i = 0; i < 200; ++i) {
    source.Play();
    audio.SetPaused(i % 2 == 0);
    source.volume = static_cast<float>(i % 10) / 10.0f;
    Frames(1);
  }
  audio.SetPaused(false);
  EXPECT_TRUE(source.isPlaying());
}  // the engine closes the device before the mixer goes

}  // namespace
}  // namespace ws
