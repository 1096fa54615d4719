#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StaticScenery.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"

namespace ws::test {

// Writes down every trigger enter its object gets, by the other collider's object name.
class EnterLog : public Component {
 public:
  std::vector<std::string> entered;
  void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name); }
  int Count(const std::string& name) const {
    return static_cast<int>(std::count(entered.begin(), entered.end(), name));
  }
};

// Moves its object by a fixed local step every physics step, as the arm controllers do.
class StepMover : public Component {
 public:
  Vec3 step{0.0f};
  Vec3 turn{0.0f};  // local Euler degrees per step
  void FixedUpdate() override {
    transform().SetLocalPosition(transform().localPosition() + step);
    if (turn != Vec3(0.0f)) transform().SetLocalEulerAngles(transform().localEulerAngles() + turn);
  }
};

// A vehicle rig as the scene builders make it: root with VehicleController and
// Rigidbody, the tagged chassis collider two levels below.
struct VehicleRig {
  GameObject* root;
  GameObject* chassis;
  VehicleController* controller;
  Rigidbody* body;
};

inline VehicleTuning VanTuning() {
  VehicleTuning t;
  t.mass = 1200.0f;
  t.engineForce = 6000.0f;
  t.topSpeed = 12.0f;
  t.wheels = VehicleTuning::FourWheels(0.8f, 1.3f, -1.3f, 0.3f);
  return t;
}

inline VehicleRig MakeVehicle(Engine& engine, const std::string& name, Vec3 position, const std::string& tag,
                              const VehicleTuning& tuning = VanTuning(), float yawDegrees = 0.0f) {
  GameObject& root = engine.CreateObject(name);
  root.transform().SetPosition(position);
  root.transform().SetLocalEulerAngles(Vec3(0.0f, yawDegrees, 0.0f));
  auto& rb = root.AddComponent<Rigidbody>();
  auto& vc = root.AddComponent<VehicleController>();
  vc.tuning = tuning;
  GameObject& model = engine.CreateObject(name + "Model", &root.transform());
  GameObject& chassis = engine.CreateObject(name + "Chassis", &model.transform());
  chassis.tag = tag;
  chassis.transform().SetLocalPosition(Vec3(0.0f, 0.9f, 0.0f));
  auto& box = chassis.AddComponent<BoxCollider>();
  box.size = Vec3(2.0f, 1.0f, 4.0f);
  return {&root, &chassis, &vc, &rb};
}

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() { PlaceGround(engine); }
  PhysicsWorld& world() { return PhysicsWorld::Of(engine); }
  // One physics step per frame, so step counts read as frame counts.
  void Steps(int n) { engine.RunFrames(n, engine.time().fixedDeltaTime); }
  void StepSeconds(double s) { Steps(static_cast<int>(s / engine.time().fixedDeltaTime + 0.5)); }

  GameObject& Volume(const std::string& name, Vec3 center, Vec3 size, const std::string& tag = "Untagged") {
    GameObject& go = PlaceTriggerBox(engine, name, center, size, 0.0f, tag);
    go.AddComponent<EnterLog>();
    return go;
  }
  static EnterLog& Log(GameObject& go) {
    if (auto* l = go.GetComponent<EnterLog>()) return *l;
    return go.AddComponent<EnterLog>();
  }
};

}  // namespace ws::test
