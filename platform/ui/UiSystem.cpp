/*
 * Turns pointer events at screen points into calls on UI handlers. A down hit-tests the current
 * layout and captures the handler it finds; later moves and the release go to that handler
 * wherever the pointer is, until an up or a cancel drops the capture. The capture list is the
 * shared state: button pressed flags are rebuilt from it, and the start of a frame cancels
 * captures whose element can no longer be pressed. On-screen controls are also remembered on a
 * down, so polling can report them until they disengage.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/OnScreenControls.h"

namespace ws {

UiSystem::UiSystem(Engine& engine) : engine_(engine) {
  TouchControls::Of(engine).AddSource<OnScreenControlsSource>(engine);
}

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Of(Engine& engine) { return engine.GetSubsystem<UiSystem>(); }

// Clamped per axis: 0 x 720 becomes 1 x 720, so the layout is not given a zero or negative side.
void UiSystem::SetScreenSize(Vec2 size) { screenSize_ = glm::max(size, Vec2(1.0f)); }

std::vector<UiElement> UiSystem::Layout() const { return ComputeUiLayout(engine_, screenSize_); }

std::optional<ScreenRect> UiSystem::RectOf(const GameObject& object) const {
  for (const UiElement& e : Layout())
    if (e.object == &object) return e.rect;
  return std::nullopt;
}

PointerHandler* UiSystem::HandlerAt(Vec2 point) const {
  // Only the handler leaves here, so the kept working space serves: a held
  // finger's moves allocate nothing.
  ComputeUiLayout(engine_, screenSize_, scratch_, scratchRoots_);
  return HitTestUi(scratch_, point).handler;
}

// The result points into captures_, so adding or erasing a capture invalidates it.
UiSystem::Capture* UiSystem::Find(int pointer) {
  auto it = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == pointer; });
  return it == captures_.end() ? nullptr : &*it;
}

bool UiSystem::isPointerDown(int pointer) const {
  return std::any_of(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == pointer; });
}

void UiSystem::PointerDown(int pointer, Vec2 point) {
  // A second down without an up (a lost release event) ends the first press.
  if (Find(pointer)) PointerCancel(pointer);
  // A local layout, not the scratch one: hit.element is read after the hit test, and a handler
  // calling HandlerAt() would overwrite the scratch.
  const auto layout = Layout();
  const UiHit hit = HitTestUi(layout, point);
  if (!hit.handler) return;
  // Captured before the handler is told, so isPointerDown() already holds inside OnPointerDown.
  captures_.push_back({pointer, hit.handler, true});
  if (auto* control = dynamic_cast<OnScreenControl*>(hit.handler)) {
    // Kept once per control, or two fingers on one control would make it report twice per poll.
    if (std::none_of(controls_.begin(), controls_.end(), [&](const auto& r) { return r.get() == control; }))
      controls_.emplace_back(control);
  }
  // At 2 pixels per unit this gives 0.5; a scale of zero or less falls back to 1.
  const float unitsPerPixel = hit.element->pixelsPerUnit.x > 0.0f ? 1.0f / hit.element->pixelsPerUnit.x : 1.0f;
  hit.handler->OnPointerDown(point, hit.element->rect, unitsPerPixel);
  RefreshPressed();
}

void UiSystem::PointerMove(int pointer, Vec2 point) {
  Capture* c = Find(pointer);
  if (!c) return;
  PointerHandler* h = c->handler.get();
  if (!h) {
    PointerCancel(pointer);
    return;
  }
  c->over = HandlerAt(point) == h;
  // The capture is not read after this call, because a handler that starts or ends a press would
  // leave c dangling.
  h->OnPointerMove(point, c->over);
  RefreshPressed();
}

void UiSystem::PointerUp(int pointer, Vec2 point) { Release(pointer, point); }
void UiSystem::PointerCancel(int pointer) { Release(pointer, std::nullopt); }

void UiSystem::Release(int pointer, std::optional<Vec2> point) {
  auto it = std::find_if(captures_.begin(), captures_.end(), [&](const Capture& c) { return c.pointer == pointer; });
  if (it == captures_.end()) return;
  // Copied out first, since the erase destroys the capture that holds it.
  Ref<PointerHandler> handler = it->handler;
  captures_.erase(it);
  RefreshPressed();
  // The handler runs last: a click may load a scene or press other UI.
  if (PointerHandler* h = handler.get()) {
    if (point)
      h->OnPointerUp(*point, HandlerAt(*point) == h);
    else
      h->OnPointerCancel();
  }
}

// Release erases the capture before its handler runs, so every pass makes progress.
void UiSystem::CancelAllPointers() {
  while (!captures_.empty()) PointerCancel(captures_.back().pointer);
}

// Success is read from the button's click count before and after, through a Ref because the click
// may destroy the button.
bool UiSystem::Click(Vec2 point) {
  const int pointer = nextScriptPointer_++;
  auto* button = dynamic_cast<Button*>(HandlerAt(point));
  const int before = button ? button->clickCount() : 0;
  Ref<Button> ref(button);
  PointerDown(pointer, point);
  PointerUp(pointer, point);
  return ref && ref->clickCount() > before;
}

bool UiSystem::ClickObject(const GameObject& object) {
  const auto rect = RectOf(object);
  return rect && Click(rect->center());
}

// Rebuilt from scratch, so a button under two pointers stays pressed when one of them leaves.
void UiSystem::RefreshPressed() {
  for (auto& r : pressed_)
    if (Button* b = r.get()) b->pressed = false;
  pressed_.clear();
  for (const Capture& c : captures_)
    if (auto* b = dynamic_cast<Button*>(c.handler.get()); b && c.over) {
      b->pressed = true;
      pressed_.emplace_back(b);
    }
}

void UiSystem::BeginFrame(Engine&) {
  if (captures_.empty()) return;
  // A press ends when its element is hidden, disabled or stops taking input.
  ComputeUiLayout(engine_, screenSize_, scratch_, scratchRoots_);
  // Collected first, as cancelling erases from captures_ while the loop walks it.
  lost_.clear();
  for (const Capture& c : captures_) {
    PointerHandler* h = c.handler.get();
    bool keep = h && h->isActiveAndEnabled();
    if (keep) {
      const auto e = std::find_if(scratch_.begin(), scratch_.end(),
                                  [&](const UiElement& x) { return x.object == &h->gameObject(); });
      keep = e != scratch_.end() && e->interactable && e->blocksRaycasts && e->alpha > 0.0f;
    }
    if (!keep) lost_.push_back(c.pointer);
  }
  for (int p : lost_) PointerCancel(p);
}

// Reporting comes before dropping, so a control pressed and released between two polls still
// reports once.
void UiSystem::PollControls(InputState& state) {
  for (auto& r : controls_)
    if (OnScreenControl* c = r.get(); c && c->isActiveAndEnabled()) c->Report(state);
  std::erase_if(controls_, [](const Ref<OnScreenControl>& r) { return !r || !r->engaged(); });
}

FontLibrary& UiSystem::fonts() {
  if (!fonts_) fonts_ = std::make_unique<FontLibrary>(&engine_.log());
  return *fonts_;
}

void UiSystem::NotifyClick(Button& button) {
  // A copy: a listener may add another.
  const auto listeners = clickListeners_;
  for (const auto& l : listeners) l(button);
}

}  // namespace ws
