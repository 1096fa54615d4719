/*
 * Checks how a speed in metres per second becomes the text of a plate, first through the static
 * formatter alone, then in a running engine with two vehicles. The second part hands driver
 * control from one vehicle to the other and reads the Text component after stepping, since the
 * plate changes as frames run.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "game/common/SpeedReadout.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Graphics.h"

namespace ws::test {
namespace {

TEST(SpeedReadoutFormat, WholeKilometresPerHourWithReversingMarked) {
  struct Row {
    float ms;
    const char* text;
  };
  // The text is the speed times 3.6, rounded: 3.4 gives 12.24 and reads 12, while -3.5 gives -12.6
  // and reads R 13. NaN reads as 0.
  const Row rows[] = {
      {0.0f, "0 km/h"},  {0.1f, "0 km/h"}, {-0.1f, "0 km/h"},  // a creep either way reads 0
      {3.4f, "12 km/h"}, {1.0f, "4 km/h"}, {-1.0f, "R 4 km/h"}, {-3.5f, "R 13 km/h"}, {std::nanf(""), "0 km/h"},
  };
  for (const Row& r : rows) EXPECT_EQ(SpeedReadout::Format(r.ms), r.text) << r.ms;
}

class SpeedReadoutTest : public EngineTest {
 protected:
  SpeedReadoutTest() { PlaceGround(engine); }
  VehicleController& Truck(const std::string& name, Vec3 at) {
    GameObject& root = engine.CreateObject(name);
    root.transform().SetPosition(at);
    root.AddComponent<Rigidbody>();
    auto& vc = root.AddComponent<VehicleController>();
    vc.tuning.wheels = VehicleTuning::FourWheels(0.8f, 1.3f, -1.3f, 0.3f);
    // The collider sits on a child, its box spanning 0.4 to 1.4 above the root.
    GameObject& chassis = engine.CreateObject(name + "Chassis", &root.transform());
    chassis.transform().SetLocalPosition(Vec3(0.0f, 0.9f, 0.0f));
    chassis.AddComponent<BoxCollider>().size = Vec3(2.0f, 1.0f, 4.0f);
    return vc;
  }
  void Steps(int n) { engine.RunFrames(n, 0.02); }
};

// The plate reads the machine the player drives, follows a hand-over to
// another, and is blank while none is driven.
TEST_F(SpeedReadoutTest, ShowsTheDrivenMachinesSpeedAndNothingWhileNoneIsDriven) {
  VehicleController& van = Truck("Van", Vec3(-6.0f, 0.5f, 0.0f));
  VehicleController& loader = Truck("Loader", Vec3(6.0f, 0.5f, 0.0f));
  GameObject& plate = engine.CreateObject("SpeedPlate");
  Text& text = plate.AddComponent<Text>();
  plate.AddComponent<SpeedReadout>().text = text;  // finds both vehicles itself
  Steps(25);
  EXPECT_EQ(text.text, "") << "nobody drives";

  van.SetDriverControl(true);
  van.command.throttle = 1.0f;
  Steps(100);
  EXPECT_EQ(text.text, SpeedReadout::Format(van.speed()));
  EXPECT_NE(text.text, "0 km/h");

  van.command.throttle = 0.0f;
  van.SetDriverControl(false);
  loader.SetDriverControl(true);
  Steps(1);
  // The van was moving a step ago, so a 0 here shows that the plate has switched machines.
  EXPECT_EQ(text.text, "0 km/h") << "the loader, standing";
  loader.command.throttle = -1.0f;
  Steps(150);
  // Searching from position 0 makes this a prefix test, so the exact reversing speed is left open.
  EXPECT_EQ(text.text.rfind("R ", 0), 0u) << text.text;

  loader.SetDriverControl(false);
  Steps(1);
  EXPECT_EQ(text.text, "");
}

}  // namespace
}  // namespace ws::test
