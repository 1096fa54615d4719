#pragma once
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "game/flow/RunTimeInst.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws::excavation {

// Scene links are set by the scene builder. A missing one must not take the game
// down: the step that needs it is skipped and the developer log says which link.
inline void Report(const Component& self, std::string_view text) {
  self.engine().log().Write(self.typeName() + " on " + self.gameObject().name + ": " + std::string(text));
}

inline void ReportMissing(const Component& self, std::string_view what) {
  Report(self, std::string(what) + " is missing");
}

inline void SetActiveLink(const Component& self, const Ref<GameObject>& link, std::string_view field, bool on) {
  if (GameObject* o = link.get())
    o->SetActive(on);
  else
    ReportMissing(self, field);
}

inline Transform* ChildOrReport(const Component& self, const Transform& parent, int index, std::string_view what) {
  if (index < parent.childCount()) return parent.GetChild(index);
  ReportMissing(self, what);
  return nullptr;
}

inline void ShowInstruction(const Component& self, const Ref<GameObject>& holder, std::string text, int seconds) {
  RunTimeInst* inst = holder ? holder->GetComponent<RunTimeInst>() : nullptr;
  if (inst)
    inst->ShowInst(std::move(text), seconds);
  else
    ReportMissing(self, "RuntimeInstr (RunTimeInst)");
}

// Only a full deflection commands a joint; anything short of it truncates to 0.
inline int AxisCommand(float axis) { return std::isfinite(axis) ? static_cast<int>(axis) : 0; }

// Joint limits are given in (-180, 180]; the transform reports [0, 360).
inline float FoldAngle(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

}  // namespace ws::excavation
