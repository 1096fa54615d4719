#include "game/excavation/GravelPlaceDetector.h"

namespace ws {

void GravelPlaceDetector::OnTriggerEnter(Collider& /*other*/) {}

}  // namespace ws
