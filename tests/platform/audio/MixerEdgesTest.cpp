// Every edge of a voice ramps: the mix never steps between two samples by
// more than a ramp's share, however the game starts, stops or turns it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "EngineFixture.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Transform.h"

namespace ws {
namespace {

constexpr int kRate = 44100;
constexpr float kLevel = 0.8f;  // a steady clip: every step in the mix is a gain step
// Leaves room for the shortest ramp used here: 0.8 over the 44 samples of 1 ms is about 0.018 a
// step. Over 5 ms it is about 0.004, while a hard cut would be 0.8.
constexpr float kMaxStep = 0.02f;
// Integer arithmetic gives 220 samples, half a sample less than 5 ms.
constexpr int kRamp = kRate * 5 / 1000;  // the default 5 ms

std::shared_ptr<AudioClip> Steady(float seconds, float level = kLevel) {
  auto c = std::make_shared<AudioClip>();
  c->samples.assign(static_cast<size_t>(seconds * kRate), level);
  return c;
}

// Looks at every stride-th sample from offset on, so one channel of an interleaved stereo buffer
// can be measured alone with stride 2. The buffer must hold more than offset samples, because the
// first one is read without a check.
float LargestStep(const std::vector<float>& s, int stride = 1, int offset = 0) {
  float m = std::abs(s[static_cast<size_t>(offset)]);  // from the silence before
  for (size_t i = static_cast<size_t>(offset + stride); i < s.size(); i += static_cast<size_t>(stride))
    m = std::max(m, std::abs(s[i] - s[i - static_cast<size_t>(stride)]));
  return m;
}

std::vector<float> Mix(AudioMixer& m, int n) {
  std::vector<float> out(static_cast<size_t>(n));
  m.Mix(out);
  return out;
}

struct EdgeCase {
  const char* name;
  std::function<void(AudioMixer&)> before;  // with the voice sounding at full
  float after;                              // the level once the ramp is over
  // What IsPlaying must answer right after the change, before any more is mixed. A paused or muted
  // voice still counts as playing.
  bool playing;
};

// Each case gets a new mixer and a voice at full level, applies one change and mixes three ramps'
// length, enough for the fade to finish. In the restart case the old sound fades out while the new
// one comes in under the same id.
TEST(MixerEdgesTest, EveryEdgeRampsWithinTheLimitAndArrives) {
  for (const EdgeCase& c : std::vector<EdgeCase>{
           {"stop", [](AudioMixer& m) { m.Stop(1); }, 0.0f, false},
           {"restart", [](AudioMixer& m) { m.Start(1, Steady(1.0f), 1.0f, true); }, kLevel, true},
           {"volume down", [](AudioMixer& m) { m.Set(1, 0.1f, true); }, 0.1f * kLevel, true},
           {"pause", [](AudioMixer& m) { m.SetPaused(true); }, 0.0f, true},
           {"master to nothing", [](AudioMixer& m) { m.SetMasterVolume(0.0f); }, 0.0f, true},
           {"effects down", [](AudioMixer& m) { m.SetGroupVolume(AudioGroup::Effects, 0.5f); }, 0.5f * kLevel, true},
       }) {
    SCOPED_TRACE(c.name);
    AudioMixer m(kRate);
    m.Start(1, Steady(1.0f), 1.0f, true);
    std::vector<float> s = Mix(m, 2 * kRamp);
    EXPECT_FLOAT_EQ(s.back(), kLevel) << "the start has ramped up";
    c.before(m);
    EXPECT_EQ(m.IsPlaying(1), c.playing) << "a stop is a stop at once, whatever still fades";
    const std::vector<float> edge = Mix(m, 3 * kRamp);
    // Joined to the samples before the change, so that the step across the join is measured too. A
    // jump in the first sample after the change would otherwise be hidden.
    s.insert(s.end(), edge.begin(), edge.end());
    EXPECT_LE(LargestStep(s), kMaxStep);
    EXPECT_NEAR(s.back(), c.after, 1e-6f);
    EXPECT_GT(LargestStep(edge), 0.0f) << "not a jump, but not nothing either";
  }
}

// The fade at the end lies inside the clip: 50 ms are 2205 samples, and s[2205], the first one
// past them, is already exactly 0. A fade that began at the end of the clip would still sound
// there.
TEST(MixerEdgesTest, AClipThatEndsLoudFadesAndOneThatStartsLoudRampsIn) {
  AudioMixer m(kRate);
  m.Start(7, Steady(0.05f), 1.0f, false);  // 50 ms at 0.8 from the first sample to the last
  const std::vector<float> s = Mix(m, kRate / 10);
  EXPECT_LE(LargestStep(s), kMaxStep);
  // Index 44 is 1 ms in. This start is faster than the 5 ms ramp, yet its steps of about 0.018
  // stay within kMaxStep.
  EXPECT_FLOAT_EQ(s[static_cast<size_t>(kRate / 1000)], kLevel) << "a struck sound is at full after 1 ms";
  EXPECT_LT(s[static_cast<size_t>(kRate / 1000) - 2], kLevel) << "not before";
  EXPECT_FLOAT_EQ(s[static_cast<size_t>(kRate / 40)], kLevel) << "full in the middle";
  EXPECT_FALSE(m.IsPlaying(7));
  EXPECT_EQ(s[static_cast<size_t>(kRate / 20)], 0.0f) << "ended on time";
}

TEST(MixerEdgesTest, PauseHoldsThePlaceAndResumeRampsBackIn) {
  AudioMixer m(kRate);
  auto rising = std::make_shared<AudioClip>();
  // One second at a constant 0.5, so any change in the mix comes from the gain and not from the
  // clip.
  for (int i = 0; i < kRate; ++i) rising->samples.push_back(0.5f);
  m.Start(1, rising, 1.0f, false);
  Mix(m, kRamp);
  m.SetPaused(true);
  // Two ramps' length, so the fade into the pause is over and the last sample must be exactly 0.
  std::vector<float> s = Mix(m, 2 * kRamp);
  EXPECT_EQ(s.back(), 0.0f);
  // 88200 samples against the clip's 44100: had the position moved on during the pause, the voice
  // would have ended.
  const std::vector<float> held = Mix(m, kRate * 2);  // two seconds: longer than the clip
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](float v) { return v == 0.0f; }));
  EXPECT_TRUE(m.IsPlaying(1)) << "held, not run out";
  m.SetPaused(false);
  const std::vector<float> back = Mix(m, 2 * kRamp);
  EXPECT_LE(LargestStep(back), kMaxStep);
  EXPECT_FLOAT_EQ(back.back(), 0.5f);
}

// The side the voice leans to keeps its full level and the other drops to 1 - |pan|: pan 0.5 gives
// left 0.5 and right 1, pan -0.25 gives left 1 and right 0.75.
TEST(MixerEdgesTest, StereoPlacesAVoiceByItsBalance) {
  struct Case {
    float pan, left, right;
  };
  for (const Case c : {Case{0.0f, 1.0f, 1.0f}, Case{1.0f, 0.0f, 1.0f}, Case{-1.0f, 1.0f, 0.0f}, Case{0.5f, 0.5f, 1.0f},
                       Case{-0.25f, 1.0f, 0.75f}}) {
    SCOPED_TRACE(c.pan);
    AudioMixer m(kRate);
    VoiceSettings v;
    v.loop = true;
    v.pan = c.pan;
    m.Start(1, Steady(1.0f), v);
    // Left and right alternate, so 880 values are 440 frames, two ramps' length. The last two
    // values are the settled left and right levels.
    std::vector<float> s(static_cast<size_t>(4 * kRamp));
    m.MixStereo(s);
    EXPECT_FLOAT_EQ(s[s.size() - 2], c.left * kLevel);
    EXPECT_FLOAT_EQ(s.back(), c.right * kLevel);
    // Each channel is measured by itself; neighbours in the buffer belong to different sides and
    // may differ by the whole balance.
    EXPECT_LE(LargestStep(s, 2, 0), kMaxStep);
    EXPECT_LE(LargestStep(s, 2, 1), kMaxStep);
  }
}

// Frames are counted from the mixer's first mix, so a voice started after 100 mixed samples is
// first heard at frame 100. Voice 2 starts at 200 and has 44 samples, so its stop is at 244.
TEST(MixerEdgesTest, EventsTellWhereEachVoiceWasFirstHeardAndBeganToFade) {
  AudioMixer m(kRate);
  m.RecordEvents(true);
  Mix(m, 100);
  m.Start(1, Steady(1.0f), 1.0f, true);
  Mix(m, 100);
  m.Start(2, Steady(0.001f), 1.0f, false);  // 44 samples
  m.Stop(1);
  Mix(m, 100);
  const std::vector<AudioMixer::VoiceEvent> e = m.TakeEvents();
  ASSERT_EQ(e.size(), 4u);
  using Kind = AudioMixer::VoiceEvent::Kind;
  EXPECT_TRUE(e[0].kind == Kind::Start && e[0].id == 1 && e[0].frame == 100 && e[0].loop);
  // The stop of voice 1 is listed before the start of voice 2, although Start was called first and
  // both fall on frame 200. The list does not follow the order of the calls.
  EXPECT_TRUE(e[1].kind == Kind::Stop && e[1].id == 1 && e[1].frame == 200);
  EXPECT_TRUE(e[2].kind == Kind::Start && e[2].id == 2 && e[2].frame == 200 && !e[2].loop);
  EXPECT_TRUE(e[3].kind == Kind::Stop && e[3].id == 2 && e[3].frame == 244) << e[3].frame;
  // Taking the events also empties the list, so none is reported twice.
  EXPECT_TRUE(m.TakeEvents().empty());
}

class SpatialSoundTest : public test::EngineTest {};

TEST_F(SpatialSoundTest, ASpatialSourceIsPannedByWhereItStandsFromTheListener) {
  AudioSystem& audio = AudioSystem::Of(engine);
  auto& speaker = engine.CreateObject("Speaker").AddComponent<AudioSource>();
  speaker.clip = Steady(1.0f);
  speaker.loop = true;
  speaker.spatial = true;
  EXPECT_EQ(audio.PanAt(Vec3(5.0f, 0.0f, 0.0f)), 0.0f) << "nobody listens yet";
  // A listener at the origin turned 90 degrees right: its right is world -z.
  const Quat turned = QuatFromEuler(Vec3(0.0f, 90.0f, 0.0f));
  // The callback fills in the listener's position and rotation and returns true to say that there
  // is a listener.
  audio.SetListener([turned](Vec3& p, Quat& r) {
    p = Vec3(0.0f);
    r = turned;
    return true;
  });
  struct Case {
    Vec3 at;
    float pan;
  };
  const Vec3 right = turned * Vec3(1.0f, 0.0f, 0.0f);
  const Vec3 ahead = turned * Vec3(0.0f, 0.0f, 1.0f);
  // The pan follows direction and not distance: 10 to the right gives 0.8, 3 to the left gives
  // -0.8. Ahead and behind both give 0, and halfway between ahead and right gives 0.8 * 0.707,
  // about 0.566.
  for (const Case c : {Case{right * 10.0f, 0.8f}, Case{-right * 3.0f, -0.8f}, Case{ahead * 4.0f, 0.0f},
                       Case{-ahead * 4.0f, 0.0f}, Case{(ahead + right) * 2.0f, 0.8f * std::sqrt(0.5f)}}) {
    SCOPED_TRACE(c.pan);
    EXPECT_NEAR(audio.PanAt(c.at), c.pan, 1e-4f);
  }
  // The source's voice follows its object frame by frame.
  audio.UseDevice(std::make_unique<NullAudioDevice>(false));
  speaker.transform().SetPosition(right * 10.0f);
  speaker.Play();
  Frames(1);
  std::vector<float> s(static_cast<size_t>(4 * kRamp));
  audio.mixer().MixStereo(s);
  // Pan 0.8 leaves the left side 1 - 0.8 = 0.2 of the level, 0.16, while the right keeps all of
  // its 0.8. The last pair is read because the start still ramps here.
  EXPECT_NEAR(s[s.size() - 2], 0.2f * kLevel, 1e-5f);
  EXPECT_NEAR(s.back(), kLevel, 1e-5f);
}

}  // namespace
}  // namespace ws
