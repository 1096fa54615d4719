#pragma once
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class Text;

// What each mission card of the level selection says beside the design's lock:
// the next mission to play, what unlocks a locked one ("Unlocks after Mission
// 3"), and a tick with the best time on finished ones. Reads the saved
// progress when the screen starts.
class LevelCards : public Component {
 public:
  // Element i for mission i + 1.
  std::vector<Ref<Text>> status;       // a line on a plate across the card
  std::vector<Ref<GameObject>> ticks;  // shown on finished missions
  Ref<Text> nextLine;                  // "Next: Mission 4 (New Pipeline)" on the mode screen
  // Group name per mission, element i for mission i + 1, for `nextLine`.
  std::vector<std::string> groups;

  void Start() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace ws
