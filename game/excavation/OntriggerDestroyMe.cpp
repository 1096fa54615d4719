#include "game/excavation/OntriggerDestroyMe.h"

#include "game/common/SceneLinks.h"
#include "game/flow/Preferences.h"
#include "platform/physics/Collider.h"

namespace ws {

void OntriggerDestroyMe::OnTriggerEnter(Collider& other) {
  // Already on its way out: further entries in the same frame must not repeat
  // the instruction.
  if (gameObject().destroyRequested()) return;
  if (Preferences::Instance().Level() != 2 || !other.gameObject().CompareTag("Excavator")) return;
  links::ShowInstruction(*this, RuntimeInstr, "Pick the Pipe and place it on it's place", 4);
  Destroy(gameObject());
}

}  // namespace ws
