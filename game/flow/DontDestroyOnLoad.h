#pragma once
#include "platform/core/Component.h"

namespace ws {

// Keeps its object across scene loads. Only the first object with this
// component in a run is kept; every later one removes itself.
class DontDestroyOnLoad : public Component {
 public:
  static bool created;
  // Forgets the kept object (tests, and each new run of the game in-process).
  static void ResetCreated() { created = false; }

  void Awake() override;
};

}  // namespace ws
