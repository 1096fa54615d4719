#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "game/flow/RunTimeInst.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace ws::links {

// Scene links are set by the scene builder (every mission layer uses these). A missing one must not take the game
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

// Switches a component of `object` (a renderer, a box collider) on or off; a missing one is reported.
template <class T>
void SetEnabledOrReport(const Component& self, GameObject& object, bool on, std::string_view what) {
  if (T* c = object.GetComponent<T>())
    c->SetEnabled(on);
  else
    ReportMissing(self, std::string(what) + " of " + object.name);
}

inline void ShowInstruction(const Component& self, const Ref<GameObject>& holder, std::string text, int seconds) {
  RunTimeInst* inst = holder ? holder->GetComponent<RunTimeInst>() : nullptr;
  if (inst)
    inst->ShowInst(std::move(text), seconds);
  else
    ReportMissing(self, "RuntimeInstr (RunTimeInst)");
}

}  // namespace ws::links
