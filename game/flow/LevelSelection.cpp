/*
 * Sets up the mission buttons from the saved progress and moves between the group panels. A choice
 * travels to the gameplay scene through Preferences: btnSelectLevel stores the mission number,
 * then a coroutine loads the loading scene.
 */
#include "game/flow/LevelSelection.h"

#include "ads/TarvexSdk.h"
#include "game/flow/Preferences.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"

namespace ws {

namespace {
void SetActive(const Ref<GameObject>& object, bool on) {
  if (object) object->SetActive(on);
}
}  // namespace

void LevelSelection::Start() {
  srcBtnClick = &gameObject().AddComponent<AudioSource>();
  // A time scale changed during a mission, such as the 0 of a pause, must not carry over into this
  // screen.
  engine().time().timeScale = 1.0f;

  const int unlocked = Preferences::Instance().SelectableUpTo();
  for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
    Button* button = levels[i].get();
    if (!button) continue;
    Transform* lock = button->transform().Find("lock");
    // Indices are one below mission numbers: with 3 unlocked, indices 0 to 2 are enabled and index
    // 3, mission 4, is locked.
    if (i > unlocked - 1) {
      button->SetEnabled(false);
      if (lock)
        if (auto* image = lock->gameObject().GetComponent<Image>()) {
          // A button beyond the end of the per-button list falls back to the shared sprite.
          const bool perButton = multipleLocks && i < static_cast<int>(multipleLockSprite.size());
          image->sprite = perButton ? multipleLockSprite[i] : lockSprite;
        }
    } else {
      button->SetEnabled(true);
      if (lock) lock->gameObject().SetActive(false);
    }
  }

  if (TarvexSdk* sdk = TarvexSdk::Instance()) sdk->ShowSequence(0);
}

void LevelSelection::btnSelectLevel(int levelNum) {
  Preferences::Instance().SetLevel(levelNum);
  StartCoroutine(LoadMission());
}

Routine LevelSelection::LoadMission() {
  co_await Wait(0.0f);
  engine().LoadScene("LoadingScene");
}

// This and the next two methods each set all three panels, so the result does not depend on which
// was open before.
void LevelSelection::RepairMode() {
  SetActive(ModeSelection, false);
  SetActive(RepairModePanel, true);
  SetActive(NewPipelineModePanel, false);
}

void LevelSelection::NewPipelineMode() {
  SetActive(ModeSelection, false);
  SetActive(RepairModePanel, false);
  SetActive(NewPipelineModePanel, true);
}

void LevelSelection::ModeBack() {
  SetActive(ModeSelection, true);
  SetActive(RepairModePanel, false);
  SetActive(NewPipelineModePanel, false);
}

void LevelSelection::btn_back() { engine().LoadScene("MainMenu"); }

}  // namespace ws
