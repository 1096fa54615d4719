/*
 * Fills in the mission cards once, at Start, by combining the saved completion records with the
 * highest selectable mission. The same pass finds the mission to recommend, which the summary line
 * then uses.
 */
#include "game/flow/LevelCards.h"

#include <string>

#include "game/flow/MissionRecords.h"
#include "game/flow/Preferences.h"
#include "game/flow/ProgressStore.h"
#include "platform/ui/Graphics.h"

namespace ws {

void LevelCards::Start() {
  const KeyValueStore& store = ProgressStore::Of(engine()).store();
  const int open = Preferences::Instance().SelectableUpTo();
  int next = 0;
  for (size_t i = 0; i < status.size(); ++i) {
    const int mission = static_cast<int>(i) + 1;
    const bool done = records::Completed(store, mission);
    // Keeps the first open mission not yet done; 0 means none was found. With 1 and 2 done and 3
    // open, next is 3.
    if (!done && mission <= open && next == 0) next = mission;
    if (i < ticks.size() && ticks[i]) ticks[i]->SetActive(done);
    Text* line = status[i].get();
    if (!line) continue;
    if (mission > open) {
      line->text = "Unlocks after Mission " + std::to_string(mission - 1);
    } else if (done) {
      const int best = records::BestTenths(store, mission);
      // Times are stored in tenths, so 754 is formatted as 75.4 seconds; without a positive time
      // only "Done" shows.
      line->text = best > 0 ? "Done  -  best " + records::FormatTime(best / 10.0) : "Done";
    } else {
      line->text = mission == next ? "Play next" : "Not done yet";
    }
  }
  if (Text* t = nextLine.get()) {
    const std::string group =
        next >= 1 && next <= static_cast<int>(groups.size()) ? " (" + groups[static_cast<size_t>(next - 1)] + ")" : "";
    t->text = next > 0 ? "Missions unlock in order, 1 to 10.  Next: Mission " + std::to_string(next) + group
                       : "Missions unlock in order, 1 to 10.  Every open mission is done!";
  }
}

}  // namespace ws
