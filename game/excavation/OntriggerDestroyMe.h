#pragma once
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace ws {

// Mission 2's arrival trigger: the crane reaching it gives the pipe instruction.
class OntriggerDestroyMe : public Component {
 public:
  Ref<GameObject> RuntimeInstr;

  void OnTriggerEnter(Collider& other) override;
};

}  // namespace ws
