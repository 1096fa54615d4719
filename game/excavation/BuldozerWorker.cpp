#include "game/excavation/BuldozerWorker.h"

#include "game/common/SceneLinks.h"
#include "game/flow/GameManager.h"

namespace ws {

void BuldozerWorker::Start() { anim = Ref<Animator>(gameObject().GetComponent<Animator>()); }

void BuldozerWorker::work() {
  pressed_ = true;
  // The button may come before this object's first start.
  if (!anim) anim = Ref<Animator>(gameObject().GetComponent<Animator>());
  if (anim)
    anim->SetTrigger("HitHammer");
  else
    links::ReportMissing(*this, "Animator");
  // Each press runs its own routine; the mission controller ignores the second completion.
  if (StartCoroutine(Work()) == 0) links::Report(*this, "inactive, the work routine did not start");
}

Routine BuldozerWorker::Work() {
  co_await Wait(kWaterOffAfter);
  links::SetActiveLink(*this, Water, "Water", false);
  co_await Wait(kCompleteAfterWater);
  if (GameManager* manager = GameManager::Instance())
    manager->LevelComplete();
  else
    links::ReportMissing(*this, "GameManager");
}

}  // namespace ws
