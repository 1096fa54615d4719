#pragma once
#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "game/flow/GameManager.h"
#include "game/flow/Preferences.h"
#include "game/flow/RunTimeInst.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/TouchControls.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"
#include "platform/tween/Tweener.h"
#include "platform/ui/Graphics.h"

namespace ws::test {

// A headless engine with saved progress in memory, the mission controller and
// the instruction panel, plus builders for the small rigs the tests need.
class ExcavationTest : public EngineTest {
 protected:
  static constexpr double kStep = 0.02;  // one frame of exactly one physics step

  ExcavationTest() {
    Preferences::Attach(nullptr);
    Preferences::ResetInstance();
    GameManager::ResetInstance();
  }
  ~ExcavationTest() override {
    Preferences::ResetInstance();
    GameManager::ResetInstance();
  }

  void SetLevel(int level) { Preferences::Instance().SetLevel(level); }

  // Frames of one physics step each, so arm joints move once per frame.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame(kStep);
  }

  ScriptedInput& input() { return TouchControls::Of(engine).scripted(); }

  GameObject& Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
    GameObject& o = engine.CreateObject(name, parent ? &parent->transform() : nullptr);
    if (!active) o.SetActive(false);
    return o;
  }

  // A trigger volume or a vehicle's collider, tagged as the triggers test it.
  BoxCollider& Volume(const std::string& name, const std::string& tag, GameObject* parent = nullptr) {
    GameObject& o = Make(name, parent);
    o.tag = tag;
    auto& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    return box;
  }

  // Makes `root` a vehicle the player drives: arm controllers on it read the
  // axes only while it is. Kinematic, so the tests see the joints alone move.
  VehicleController& DrivenVehicle(GameObject& root) {
    root.AddComponent<Rigidbody>().isKinematic = true;
    auto& vehicle = root.AddComponent<VehicleController>();
    vehicle.SetDriverControl(true);
    return vehicle;
  }

  GameManager& AddGameManager() {
    GameObject& o = Make("GameManager");
    return o.AddComponent<GameManager>();
  }

  // The instruction panel: an image with the text line as its first child.
  GameObject& AddInstructionPanel() {
    GameObject& panel = Make("RuntimeInstr");
    auto& image = panel.AddComponent<Image>();
    image.SetEnabled(false);
    GameObject& line = Make("InstText", &panel, false);
    line.AddComponent<Text>();
    panel.AddComponent<RunTimeInst>();
    instructionPanel = &panel;
    return panel;
  }

  // The instruction on show, or "" when the panel is hidden.
  std::string Instruction() const {
    Transform* line = instructionPanel->transform().GetChild(0);
    if (!line->gameObject().activeSelf()) return "";
    return line->gameObject().GetComponent<Text>()->text;
  }

  int LinesStartingWith(const std::string& prefix) {
    int n = 0;
    for (const auto& l : logLines())
      if (l.rfind(prefix, 0) == 0) ++n;
    return n;
  }

  GameObject* instructionPanel = nullptr;
};

}  // namespace ws::test
