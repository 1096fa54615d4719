/*
 * Checks when a clip with deferred samples has them made, and that its length and timing hold
 * before that. CountedClip counts the runs of its maker, and the device decides whether anyone
 * hears the sound: the default one does not, HeardDevice does. A heard one-shot is made within the
 * call that plays it, a heard loop on a worker thread. Tests of loops therefore call Make, which
 * waits for the samples, before they read the count or the mix.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <numeric>

#include "EngineFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"

namespace ws {
namespace {

// A device someone hears whose mix the test reads by hand.
class HeardDevice : public AudioDevice {
 public:
  // Succeeds without keeping the mixer, so no device thread takes samples and the test's own Mix
  // calls alone move playback.
  bool Open(AudioMixer&, Log&) override { return true; }
  void Close() override {}
  std::string_view name() const override { return "heard"; }
};

// A clip of `frames` samples of 0.5 whose making is counted.
struct CountedClip {
  // Atomic and shared because the maker can run on a worker thread while the test reads the count.
  std::shared_ptr<std::atomic<int>> made = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<AudioClip> clip = std::make_shared<AudioClip>();
  // The clip promises frames samples while its maker returns produced of them; the two may differ.
  explicit CountedClip(std::size_t frames, std::size_t produced) {
    clip->name = "deferred";
    // Copies the shared pointer into the maker instead of capturing this, so the count stays valid
    // even if the maker outlives the CountedClip.
    clip->deferred = std::make_shared<DeferredSamples>(frames, [made = made, produced] {
      ++*made;
      return std::vector<float>(produced, 0.5f);
    });
  }
};

double Energy(const std::vector<float>& v) { return std::inner_product(v.begin(), v.end(), v.begin(), 0.0); }

class DeferredClipTest : public test::EngineTest {
 protected:
  // These read the clips' own samples; the ramps that smooth every edge have their own tests.
  DeferredClipTest() { audio.mixer().SetRampSeconds(0.0); }
  AudioSystem& audio = AudioSystem::Of(engine);
  AudioSource& source = engine.CreateObject("Speaker").AddComponent<AudioSource>();
  std::vector<float> Mix(int n) {
    std::vector<float> out(static_cast<size_t>(n), 99.0f);
    audio.mixer().Mix(out);
    return out;
  }
};

TEST_F(DeferredClipTest, UnheardPlaybackKeepsTimeWithoutMakingTheSamples) {
  CountedClip c(22050, 22050);  // half a second
  // The length comes from the promised count, 22050 / 44100 = 0.5 s, before a single sample
  // exists.
  EXPECT_FLOAT_EQ(c.clip->length(), 0.5f);
  source.clip = c.clip;
  source.Play();
  Seconds(0.45);
  EXPECT_TRUE(source.isPlaying()) << "not yet";
  Seconds(0.1);
  EXPECT_FALSE(source.isPlaying());

  audio.PlayOneShot(c.clip, VoiceSettings{});
  EXPECT_EQ(audio.mixer().voiceCount(), 1);
  EXPECT_EQ(Energy(Mix(100)), 0.0) << "silent while nobody hears it";
  EXPECT_EQ(*c.made, 0);
  EXPECT_FALSE(c.clip->deferred->ready());
}

TEST_F(DeferredClipTest, HeardOneShotIsMadeAtOnceAndFromItsFirstSample) {
  ASSERT_TRUE(audio.UseDevice(std::make_unique<HeardDevice>()));
  CountedClip c(1000, 1000);
  audio.PlayOneShot(c.clip, VoiceSettings{});
  // No frame has run since the call, so the samples were made inside PlayOneShot.
  EXPECT_EQ(*c.made, 1);
  EXPECT_FLOAT_EQ(Mix(1)[0], 0.5f);
  audio.PlayOneShot(c.clip, VoiceSettings{});
  EXPECT_EQ(*c.made, 1) << "made once for every later play";
}

TEST_F(DeferredClipTest, HeardLoopIsMadeOnAWorkerAndHeardOnceReady) {
  ASSERT_TRUE(audio.UseDevice(std::make_unique<HeardDevice>()));
  CountedClip c(4410, 4410);
  source.clip = c.clip;
  source.loop = true;
  source.Play();
  ASSERT_TRUE(source.isPlaying()) << "plays (silently, in time) while the samples are made";
  c.clip->deferred->Make();  // waits for the worker
  EXPECT_EQ(*c.made, 1);
  // 10000 samples go past two full passes of 4410 (8820) and end inside the third.
  const auto mixed = Mix(10000);
  EXPECT_FLOAT_EQ(mixed.back(), 0.5f) << "looped past the clip's end";
  EXPECT_TRUE(source.isPlaying());
}

TEST_F(DeferredClipTest, SamplesAreMadeWhenTheyBecomeHeard) {
  struct Case {
    const char* name;
    bool muteFirst;
  };
  // Both cases use the same source and audio system. The first must start with the default device,
  // so the order matters: it leaves a heard device behind, and the second case mutes the master
  // volume before it plays.
  for (const Case k : {Case{"a device opens", false}, Case{"the master volume comes up", true}}) {
    SCOPED_TRACE(k.name);
    CountedClip c(4410, 4410);
    if (k.muteFirst) {
      ASSERT_TRUE(audio.UseDevice(std::make_unique<HeardDevice>()));
      audio.SetMasterVolume(0.0f);
    }
    source.clip = c.clip;
    source.loop = true;
    source.Play();
    EXPECT_EQ(*c.made, 0) << "nobody hears it yet";
    if (k.muteFirst)
      audio.SetMasterVolume(1.0f);
    else
      ASSERT_TRUE(audio.UseDevice(std::make_unique<HeardDevice>()));
    // Waits for the samples if a worker is still making them, so the checks below do not depend on
    // thread timing.
    c.clip->deferred->Make();
    EXPECT_EQ(*c.made, 1);
    EXPECT_FLOAT_EQ(Mix(1)[0], 0.5f);
    source.Stop();
  }
}

// A maker that returns too few samples (10) or too many (1000) still yields the promised 100, so
// the length used for timing stays true once the samples exist.
TEST_F(DeferredClipTest, MadeSamplesAlwaysHaveThePromisedLength) {
  for (std::size_t produced : {std::size_t{10}, std::size_t{100}, std::size_t{1000}}) {
    CountedClip c(100, produced);
    EXPECT_EQ(c.clip->frameCount(), 100u);
    EXPECT_EQ(c.clip->deferred->IfReady(), nullptr);
    EXPECT_EQ(c.clip->deferred->Make().size(), 100u) << produced;
    ASSERT_NE(c.clip->readySamples(), nullptr);
    EXPECT_EQ(c.clip->readySamples()->size(), 100u);
  }
}

}  // namespace
}  // namespace ws
