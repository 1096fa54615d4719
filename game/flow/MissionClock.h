#pragma once
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace ws {

class GameManager;
class Text;

// Times the mission in play on game time (the briefing and pauses hold it) and,
// when the mission controller completes it, records the finish and writes
// "Time 1:23.4   Best 1:10.2" (or "New best!") on the result panel.
class MissionClock : public Component {
 public:
  Ref<GameManager> manager;
  Ref<Text> resultLine;

  double seconds() const { return seconds_; }
  bool recorded() const { return recorded_; }
  bool newBest() const { return newBest_; }

  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  double seconds_ = 0.0;
  bool recorded_ = false;
  bool newBest_ = false;
};

}  // namespace ws
