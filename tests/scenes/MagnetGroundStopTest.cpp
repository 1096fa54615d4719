#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EngineFixture.h"
#include "game/pipework/MagnetGroundStop.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "scenes/gameplay/SceneKit.h"
#include "scenes/gameplay/VehicleRigs.h"

namespace ws {
namespace {

constexpr float kGround = -2.55f;
constexpr float kDiscBelowMagnet = 0.3f;  // the disc's underside under the magnet's origin
const scene::Pose kAt{Vec3(0.0f), 0.0f};

// A magnet machine on flat ground in an otherwise empty world, its arm held by
// the player: the crane (boom, jib, swing) or the picker (one boom).
struct Machine {
  VehicleShell shell;
  Ref<Transform> magnet;
  std::vector<Ref<Transform>> joints;
};

struct MachineCase {
  const char* name;
  std::function<Machine(Engine&)> build;
};
const std::vector<MachineCase> kMachines{
    {"MobileMagnetCrane",
     [](Engine& e) {
       MagnetCraneRig r = BuildMagnetCrane(e, kAt, kGround);
       return Machine{r.shell, r.magnet, {r.body, r.lBow, r.arm}};
     }},
    {"MagnetPicker",
     [](Engine& e) {
       MagnetPickerRig r = BuildMagnetPicker(e, kAt, kGround);
       return Machine{r.shell, r.magnet, {r.piston}};
     }},
};

class MagnetGroundStopTest : public test::EngineTest, public ::testing::WithParamInterface<MachineCase> {
 protected:
  MagnetGroundStopTest() {
    PlaceGround(engine, kGround);
    m = GetParam().build(engine);
    m.shell.controller->SetDriverControl(true);
    Steps(25);  // settled on its wheels
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(0.02);
  }
  void Hold(const char* axis, float value) { TouchControls::Of(engine).scripted().SetAxis(axis, value); }
  float DiscBottom() const { return m.magnet->position().y - kDiscBelowMagnet; }
  std::vector<Vec3> Joints() const {
    std::vector<Vec3> out;
    for (const auto& j : m.joints) out.push_back(j->localEulerAngles());
    return out;
  }
  // A pipe on the magnet as the chain missions hang it: level, right under the disc.
  GameObject& HangPipe(float diameter, float length) {
    Transform& hanger = *m.magnet->parent();
    const Vec3 at =
        hanger.InverseTransformPoint(m.magnet->position() - Vec3(0.0f, kDiscBelowMagnet + 0.5f * diameter, 0.0f));
    GameObject& pipe = scene::Node(engine, "HeldPipe", &hanger, at);
    scene::Rod(pipe.transform(), "PipeBody", Vec3(0.0f), diameter, length, 0, scene::kPalette.pipe);
    return pipe;
  }

  Machine m;
};

// Held down for seconds, the magnet comes down onto the ground and rests there:
// the arm stops, nothing sinks, nothing jitters, the machine stays put.
TEST_P(MagnetGroundStopTest, BoomHeldDownComesToRestOnTheGround) {
  ASSERT_GT(DiscBottom(), kGround + 1.0f) << "the magnet starts clear of the ground";
  const Vec3 rootAt = m.shell.root->transform().position();
  Hold("ExcvatorArm", -1.0f);
  Steps(10);
  EXPECT_GT(DiscBottom(), kGround + 0.1f) << "not yet down after 0.2 s";
  Steps(240);
  EXPECT_NEAR(DiscBottom(), kGround, 0.03f) << "resting on the ground, not in it";
  const std::vector<Vec3> resting = Joints();
  const float bottom = DiscBottom();
  Steps(100);
  EXPECT_EQ(Joints(), resting) << "the arm stands still while the button is held";
  EXPECT_NEAR(DiscBottom(), bottom, 1e-4f);
  EXPECT_LT(glm::length(m.shell.root->transform().position() - rootAt), 0.05f) << "nothing pushed the machine";

  Hold("ExcvatorArm", 1.0f);
  Steps(25);
  EXPECT_GT(DiscBottom(), kGround + 0.5f) << "lifting again works at once";
}

// A held pipe reaches the ground first: it rests there and the magnet stays over it.
TEST_P(MagnetGroundStopTest, HeldPipeRestsOnTheGroundUnderTheMagnet) {
  constexpr float kDiameter = 0.6f;
  GameObject& pipe = HangPipe(kDiameter, 4.0f);
  const auto pipeBottom = [&] { return pipe.transform().position().y - 0.5f * kDiameter; };
  ASSERT_GT(pipeBottom(), kGround + 0.5f);
  Hold("ExcvatorArm", -1.0f);
  Steps(300);
  EXPECT_NEAR(pipeBottom(), kGround, 0.03f);
  EXPECT_NEAR(DiscBottom(), kGround + kDiameter, 0.03f);
  Hold("ExcvatorArm", 1.0f);
  Steps(25);
  EXPECT_GT(pipeBottom(), kGround + 0.5f);
}

// Any solid under the magnet is a floor: a crate stops it on its lid.
TEST_P(MagnetGroundStopTest, SolidUnderTheMagnetStopsItOnTop) {
  constexpr float kCrate = 1.2f;
  const Vec3 under = m.magnet->position();
  GameObject& crate = scene::Node(engine, "Crate", nullptr, Vec3(under.x, kGround + 0.5f * kCrate, under.z + 0.3f));
  scene::Solid(crate, Vec3(2.5f, kCrate, 2.5f));
  Steps(1);
  Hold("ExcvatorArm", -1.0f);
  Steps(250);
  EXPECT_NEAR(DiscBottom(), kGround + kCrate, 0.03f);
}

// Only a move that goes deeper is cut: a magnet resting on flat ground still
// swings round and the boom still lifts it, whatever else is held.
class SwingingMagnetTest : public MagnetGroundStopTest {};  // the crane: the picker does not swing
TEST_P(SwingingMagnetTest, RestingMagnetStillSwingsOverFlatGround) {
  Hold("ExcvatorArm", -1.0f);
  Steps(250);
  ASSERT_NEAR(DiscBottom(), kGround, 0.03f);
  const Vec3 at = m.magnet->position();
  Hold("ExcvatorBody", 1.0f);
  Steps(50);
  EXPECT_GT(glm::length(m.magnet->position() - at), 2.0f) << "swung along the ground";
  EXPECT_NEAR(DiscBottom(), kGround, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Machines, MagnetGroundStopTest, ::testing::ValuesIn(kMachines),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Crane, SwingingMagnetTest, ::testing::Values(kMachines.front()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ws
