/*
 * Turns the driven vehicle's speed into a label: Start settles which vehicles to search, then
 * Update asks Driven for the one in use and compares rounded figures before Format builds a
 * string.
 */
#include "game/common/SpeedReadout.h"

#include <cmath>
#include <string>

#include "game/common/Driving.h"
#include "platform/core/Engine.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Graphics.h"

namespace ws {

namespace {
constexpr float kKmhPerMs = 3.6f;
constexpr int kNone = -1000;
}  // namespace

std::string SpeedReadout::Format(float metresPerSecond) {
  if (!std::isfinite(metresPerSecond)) metresPerSecond = 0.0f;
  // Rounding comes before the sign test: -0.1 m/s gives -0.36, so 0, while -0.5 m/s gives -1.8, so
  // "R 2 km/h".
  const int kmh = static_cast<int>(std::lround(metresPerSecond * kKmhPerMs));
  // A creep either way reads 0, without flickering between R 0 and 0.
  if (kmh < 0) return "R " + std::to_string(-kmh) + " km/h";
  return std::to_string(kmh) + " km/h";
}

void SpeedReadout::Start() {
  if (!vehicles.empty()) return;
  for (VehicleController* v : engine().FindObjectsOfType<VehicleController>(true)) vehicles.emplace_back(*v);
}

const VehicleController* SpeedReadout::Driven() {
  // The last match is kept while it is still driven, so the list is searched again only once it is
  // not.
  if (driven_ && driving::IsDriven(driven_.get())) return driven_.get();
  driven_ = {};
  for (const Ref<VehicleController>& v : vehicles)
    if (v && driving::IsDriven(v.get())) {
      driven_ = v;
      break;
    }
  return driven_.get();
}

void SpeedReadout::Update() {
  Text* t = text.get();
  if (!t) return;
  const VehicleController* v = Driven();
  const float speed = v ? v->speed() : 0.0f;
  // A non-finite speed blanks the text here, so Format's own 0 fallback serves direct callers.
  const int kmh = v && std::isfinite(speed) ? static_cast<int>(std::lround(speed * kKmhPerMs)) : kNone;
  if (kmh == shown_) return;
  shown_ = kmh;
  t->text = kmh == kNone ? std::string() : Format(speed);
}

}  // namespace ws
