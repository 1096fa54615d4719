#include "game/flow/PrivacyPolicyController.h"

#include "game/flow/ProgressStore.h"
#include "platform/core/Engine.h"

namespace ws {

void PrivacyPolicyController::Start() {
  if (ProgressStore::Of(engine()).store().GetInt(kAgreedKey, 0) == 1) {
    gameObject().SetActive(false);
    LoadNextScene();
  }
}

void PrivacyPolicyController::LoadNextScene() { engine().LoadScene(gameObject().scene().buildIndex + 1); }

void PrivacyPolicyController::OnClickContinueButton() {
  LoadNextScene();
  KeyValueStore& store = ProgressStore::Of(engine()).store();
  store.SetInt(kAgreedKey, 1);
  // Made durable now: a crash before the next save must not ask the player again.
  store.Flush();
  gameObject().SetActive(false);
}

void PrivacyPolicyController::OnClickQuitButton() { engine().application().Quit(); }

void PrivacyPolicyController::OnClickPrivayButton() { engine().application().OpenURL(PrivacyPolicyLink); }

}  // namespace ws
