/*
 * Awake claims a static flag shared by all instances: the first object is kept, later ones destroy
 * themselves.
 */
#include "game/flow/DontDestroyOnLoad.h"

#include "platform/core/Engine.h"

namespace ws {

bool DontDestroyOnLoad::created = false;

void DontDestroyOnLoad::Awake() {
  Log("Dont destroy : " + gameObject().name);
  if (!created) {
    engine().DontDestroyOnLoad(gameObject());
    created = true;
  } else {
    Destroy(gameObject());
  }
}

}  // namespace ws
