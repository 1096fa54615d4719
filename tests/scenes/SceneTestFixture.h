#pragma once
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "tests/game/flow/FlowFixture.h"

namespace ws::test {

// The game's own six scenes over a real store, driven frame by frame.
class GameScenesTest : public FlowTest {
 protected:
  GameScenesTest() { RegisterScenes(engine); }

  void Load(const char* scene) {
    engine.LoadSceneNow(scene);
    Frames(1);
  }
  // Clicks the named button as a player would; false if it is not on screen.
  bool Press(const std::string& name) {
    for (GameObject* o : engine.FindAll(name))
      if (Button* b = o->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b->Click();
    return false;
  }
  // Names of the buttons a player can click now: drawn (under an enabled
  // canvas, not faded out) and enabled. The hidden house ads do not count.
  std::vector<std::string> VisibleButtons() {
    std::vector<std::string> out;
    for (const UiElement& e : UiSystem::Of(engine).Layout())
      if (Button* b = e.object->GetComponent<Button>(); b && b->isActiveAndEnabled() && e.alpha > 0.0f)
        out.push_back(b->gameObject().name);
    return out;
  }
  GameObject& Obj(const std::string& name) {
    GameObject* o = engine.Find(name, true);
    EXPECT_TRUE(o) << name;
    return *o;
  }
};

}  // namespace ws::test
