#include "game/excavation/GravelToRoller.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tweener.h"

namespace ws {

void GravelToRoller::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Roller")) return;
  rolled_ = true;
  Ref<GameObject> piece(gameObject());
  // A second touch starts a second tween; whichever ends first removes the piece,
  // and a tween on a removed piece ends without calling back.
  Tweener::Of(engine()).ScaleLocal(transform(), Vec3(0.2289635f, 0.2466105f, 0.2466105f), kFlattenSeconds, [piece] {
    if (piece) piece->engine().Destroy(*piece);
  });
}

}  // namespace ws
