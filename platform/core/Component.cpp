/*
 * Forwards a component's timing, coroutine and logging calls to the engine reached through its
 * owning object, and keeps the enabled flag in step with OnEnable and OnDisable. Most calls use
 * the owner unchecked, so they need a component already attached to an object and cannot be made
 * from its constructor.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/core/Engine.h"

namespace ws {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const Time& Component::time() const { return owner_->engine().time(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (on && owner_) owner_->engine().MarkStartPending();
  // Without a woken component on an active object only the flag changes; ActivateComponent reads
  // it later and calls OnEnable then.
  if (!owner_ || !owner_->activeInHierarchy() || !awoken_ || destroyed_) return;
  if (on)
    OnEnable();
  else
    OnDisable();
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy(); }

// Returns 0 when the routine was refused.
RoutineId Component::StartCoroutine(Routine routine) {
  // As in any engine: an inactive object cannot run routines.
  if (!owner_ || !owner_->activeInHierarchy() || destroyed_) return 0;
  return engine().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) { engine().routines().Stop(id); }
void Component::StopAllCoroutines() { engine().routines().StopOwner(this); }

void Component::Invoke(std::string_view name, float delay) { engine().invoker().Invoke(this, name, delay); }
void Component::InvokeRepeating(std::string_view name, float delay, float rate) {
  engine().invoker().InvokeRepeating(this, name, delay, rate);
}
void Component::InvokeUnscaled(std::string_view name, float delay) {
  engine().invoker().InvokeUnscaled(this, name, delay);
}
void Component::InvokeRepeatingUnscaled(std::string_view name, float delay, float rate) {
  engine().invoker().InvokeRepeatingUnscaled(this, name, delay, rate);
}
void Component::CancelInvoke() { engine().invoker().CancelAll(this); }
void Component::CancelInvoke(std::string_view name) { engine().invoker().Cancel(this, name); }
bool Component::IsInvoking(std::string_view name) const { return engine().invoker().IsInvoking(this, name); }
// The base knows no names; a class that uses Invoke overrides this to map them to its methods.
bool Component::InvokeByName(std::string_view) { return false; }

std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler allocates with malloc, hence std::free. If it fails, the mangled name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Drops the four characters of the leading namespace: "ws::Door" becomes "Door".
  if (name.starts_with("ws::")) name = name.substr(4);
  return name;
}

void Component::Log(std::string_view line) const { owner_->engine().log().Write(line); }
void Component::Destroy(GameObject& object) const { owner_->engine().Destroy(object); }

}  // namespace ws
