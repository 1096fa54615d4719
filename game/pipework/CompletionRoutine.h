#pragma once
#include <functional>

#include "platform/core/Routine.h"

namespace ws {

class Component;

// The end of a task: N seconds of game time after its last movement, the
// mission controller completes the level. Every task script that ends a
// mission starts its completion routine (`CompleteMyLevel` and the like) from
// here, once. `before` runs at once, `after` right after the completion call
// (the mixer's counter switches cameras first and goes away after).
class CompletionRoutine {
 public:
  static Routine Make(Component& owner, float seconds, std::function<void()> before = {},
                      std::function<void()> after = {});

 private:
  static Routine Run(Component& owner, float seconds, std::function<void()> after);
};

}  // namespace ws
