/*
 * Adds up frame time while the mission runs, then on the first completed frame stores the total
 * and fills the result line.
 */
#include "game/flow/MissionClock.h"

#include "game/flow/GameManager.h"
#include "game/flow/MissionRecords.h"
#include "game/flow/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphics.h"

namespace ws {

void MissionClock::Update() {
  const GameManager* gm = manager.get();
  if (!gm || recorded_) return;
  if (gm->isOver) return;  // a failed run records nothing
  if (!gm->isCompleted) {
    seconds_ += time().deltaTime;
    return;
  }
  // Later frames return at the top because of this, so one finish is recorded once.
  recorded_ = true;
  const int mission = Preferences::Instance().Level();
  KeyValueStore& store = ProgressStore::Of(engine()).store();
  newBest_ = records::RecordFinish(store, mission, seconds_);
  if (Text* t = resultLine.get()) {
    const std::string time = "Time " + records::FormatTime(seconds_);
    // Dividing by 10.0 keeps the tenth: a stored 702 becomes 70.2 and reads 1:10.2.
    t->text = newBest_ ? time + "   New best!"
                       : time + "   Best " + records::FormatTime(records::BestTenths(store, mission) / 10.0);
  }
}

}  // namespace ws
