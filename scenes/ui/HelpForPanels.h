#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

class ControlsHelp;

// Keeps the F1 help to the machine in hand: lists the control groups of the
// control panels that are showing now (the driving panel: "Driving", the arm
// panel: "Excavator arm", ...), or `fallback` while none is, then `always`.
class HelpForPanels : public Component {
 public:
  struct Entry {
    Ref<GameObject> panel;
    std::string group;
  };
  Ref<ControlsHelp> help;
  std::vector<Entry> entries;
  std::vector<std::string> fallback;
  // Listed after the others whatever shows (the mission's own keys).
  std::vector<std::string> always;

  std::vector<std::string> Groups() const;
  void Update() override;
  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  // The groups showing now, in order, without copies: Update compares them
  // every frame and makes strings only when they change.
  const std::vector<const std::string*>& Showing() const;

  mutable std::vector<const std::string*> showing_;
  std::vector<std::string> shown_;
  bool set_ = false;
};

}  // namespace ws
