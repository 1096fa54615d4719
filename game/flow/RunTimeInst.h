#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"

namespace ws {

// The instruction panel: the UI image on this object is the background, the UI
// text on its first child the instruction line.
class RunTimeInst : public Component {
 public:
  // Shows `Inst` and hides the panel `time` seconds of game time later. Each
  // call hides the panel when its own time is up, whatever shows by then.
  void ShowInst(const std::string& Inst, int time);

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  Routine HideAfter(int seconds);
};

}  // namespace ws
