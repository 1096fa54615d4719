#pragma once
#include <memory>

#include "platform/core/Component.h"

namespace ws {

// Fades the screen in and out through the bools "FadeIN" and "FadeOut" of the
// animator on this object.
class Fader : public Component {
 public:
  // "FadeIN" on now; after `time` seconds of game time, "FadeOut" instead.
  void FadeMe(int time);

  std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }

 private:
  Routine FadeOutAfter(int seconds);
};

}  // namespace ws
