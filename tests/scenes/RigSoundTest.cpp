/*
 * Builds each vehicle rig on flat ground and listens to it: the engine note has to follow the
 * driver switch and the throttle, and the hydraulic note the moving arm. One test walks a table
 * that pairs each rig builder with the sound it should carry. The fixture feeds scripted axes
 * through the touch controls, so a check sets an axis or the switch, steps some frames and then
 * reads the audio source.
 */
#include <gtest/gtest.h>

#include <functional>

#include "EngineFixture.h"
#include "game/common/ControlAxes.h"
#include "game/sound/HydraulicSound.h"
#include "game/sound/VehicleSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "scenes/gameplay/BulldozerRig.h"
#include "scenes/gameplay/ExcavatorRig.h"
#include "scenes/gameplay/VehicleRigs.h"

namespace ws {
namespace {

constexpr float kGround = -2.55f;
const scene::Pose kAt{Vec3(0.0f), 0.0f};

class RigSoundTest : public test::EngineTest {
 protected:
  RigSoundTest() { PlaceGround(engine, kGround); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }
  ScriptedInput& input() { return TouchControls::Of(engine).scripted(); }
};

// The builders return different rig types; build cuts each down to the VehicleShell they share, so
// one loop can handle them all.
struct SoundCase {
  const char* name;
  std::function<VehicleShell(Engine&)> build;
  EngineSound kind;
};
const SoundCase kCases[] = {
    {"Excavator", [](Engine& e) { return BuildExcavator(e, kAt, kGround).shell; }, EngineSound::Excavator},
    {"MobileMagnetCrane", [](Engine& e) { return BuildMagnetCrane(e, kAt, kGround).shell; }, EngineSound::Excavator},
    {"Buldozer", [](Engine& e) { return BuildBulldozer(e, kAt, kGround).shell; }, EngineSound::HeavyMachine},
    {"MagnetPicker", [](Engine& e) { return BuildMagnetPicker(e, kAt, kGround).shell; }, EngineSound::Excavator},
    {"Van", [](Engine& e) { return BuildVan(e, kAt, kGround).shell; }, EngineSound::LightVan},
    {"Loader", [](Engine& e) { return BuildLoader(e, kAt, kGround).shell; }, EngineSound::HeavyMachine},
    {"Mixture", [](Engine& e) { return BuildMixer(e, kAt, kGround).shell; }, EngineSound::HeavyMachine},
    {"Roller", [](Engine& e) { return BuildRoller(e, kAt, kGround).shell; }, EngineSound::HeavyMachine},
};

// Every vehicle, one after another on the same ground: silent while parked,
// idling once driven, higher and louder on the throttle, silent again when
// the player leaves it.
TEST_F(RigSoundTest, EveryEngineRunsWhileDrivenAndRevsWithThrottleAndSpeed) {
  float x = 0.0f;
  for (const SoundCase& c : kCases) {
    SCOPED_TRACE(c.name);
    VehicleShell shell = c.build(engine);
    // Rigs are not destroyed after their turn, so each new one is moved 30 m further along x (0,
    // 30, 60 and so on) to keep clear of those already standing.
    shell.root->transform().SetPosition(shell.root->transform().position() + Vec3(x, 0.0f, 0.0f));
    x += 30.0f;
    ASSERT_TRUE(shell.sound);
    EXPECT_EQ(shell.sound->kind, c.kind);
    Steps(20);
    AudioSource& engineNote = *shell.sound->source();
    EXPECT_FALSE(engineNote.isPlaying()) << "parked";

    shell.controller->SetDriverControl(true);
    Steps(25);
    ASSERT_TRUE(engineNote.isPlaying());
    // Copied now because engineNote refers to the live source, whose values change once the
    // throttle is on.
    const float idlePitch = engineNote.pitch, idleVolume = engineNote.volume;
    EXPECT_NEAR(idlePitch, shell.sound->idlePitch, 0.05f);

    input().SetAxis(DriveAxis::kThrottle, 1.0f);
    // Pitch is sampled after 0.2 s and again a second later; a jump straight to the final pitch
    // would make both samples equal and fail.
    Steps(10);
    const float early = engineNote.pitch;
    Steps(50);
    EXPECT_GT(early, idlePitch);
    EXPECT_GT(engineNote.pitch, early) << "the revs climb, they do not jump";
    EXPECT_GT(engineNote.pitch, idlePitch + 0.3f);
    EXPECT_GT(engineNote.volume, idleVolume);
    EXPECT_GT(shell.controller->speed(), 0.5f);

    // The release also serves the next vehicle, whose idle pitch would otherwise be read with the
    // throttle held.
    input().ReleaseAll();
    shell.controller->SetDriverControl(false);
    Steps(1);
    EXPECT_FALSE(engineNote.isPlaying()) << "left by the player";
  }
}

TEST_F(RigSoundTest, ArmsWhineWhileTheirJointsMove) {
  ExcavatorRig rig = BuildExcavator(engine, kAt, kGround);
  auto* whine = rig.shell.root->GetComponent<HydraulicSound>();
  ASSERT_TRUE(whine);
  rig.shell.controller->SetDriverControl(true);
  Steps(10);
  EXPECT_FALSE(whine->source()->isPlaying());
  input().SetAxis("ExcvatorArm", 1.0f);
  Steps(5);
  EXPECT_TRUE(whine->source()->isPlaying());
  input().ReleaseAll();
  Steps(30);
  EXPECT_FALSE(whine->source()->isPlaying());

  // Placed 20 m aside because the excavator still stands at the origin.
  BulldozerRig dozer = BuildBulldozer(engine, scene::Pose{Vec3(20.0f, 0.0f, 0.0f), 0.0f}, kGround);
  EXPECT_TRUE(dozer.shell.root->GetComponent<HydraulicSound>());
}

}  // namespace
}  // namespace ws
