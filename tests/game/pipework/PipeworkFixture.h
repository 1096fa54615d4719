#pragma once
#include <string>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "tests/game/excavation/ExcavationFixture.h"

namespace ws::test {

// The task fixture of the excavation tests plus the pieces the pipe and
// delivery scripts meet: vehicles with their tagged collider two levels down,
// highlighted trigger places, and a way to tell when the level completed.
class PipeworkTest : public ExcavationTest {
 protected:
  struct Vehicle {
    GameObject* root;
    VehicleController* drive;
    Rigidbody* body;
    BoxCollider* collider;
  };

  // A driven vehicle: root / Chassis / collider tagged `tag`.
  Vehicle MakeVehicle(const std::string& name, const std::string& tag) {
    Vehicle v;
    v.root = &Make(name);
    v.drive = &v.root->AddComponent<VehicleController>();
    v.drive->SetDriverControl(true);
    v.body = &v.root->AddComponent<Rigidbody>();
    v.body->isKinematic = true;  // holds still where the test puts it
    v.collider = &Volume(name + "Hull", tag, &Make(name + "Chassis", v.root));
    v.collider->isTrigger = false;
    v.root->transform().SetLocalPosition(Vec3(20, 1, 20));
    v.root->transform().SetLocalEulerAngles(Vec3(0, 45, 0));
    return v;
  }

  // A trigger place with its highlight.
  GameObject& MakePlace(const std::string& name, const std::string& tag = "Untagged", GameObject* parent = nullptr) {
    BoxCollider& box = Volume(name, tag, parent);
    box.gameObject().AddComponent<MeshRenderer>();
    return box.gameObject();
  }

  static bool Highlighted(const GameObject& o) { return o.GetComponent<MeshRenderer>()->enabled(); }
  static bool Armed(const GameObject& o) { return o.GetComponent<BoxCollider>()->enabled(); }

  bool Completed() { return engine.log().Contains("Level Complete"); }

  // Runs whole physics steps up to `seconds` of game time after now.
  void StepFor(double seconds) { Steps(static_cast<int>(seconds / kStep + 0.5)); }

  // Marks now as the start of a timeline; At(t) runs until t seconds after it.
  void StartClock() { clockStart = engine.time().time; }
  void At(double seconds) {
    while (engine.time().time < clockStart + seconds - 1e-9) engine.RunFrame(kStep);
  }
  double clockStart = 0.0;
};

}  // namespace ws::test
