#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/ScreenRect.h"
#include "platform/ui/UiLayout.h"

namespace ws {

class Button;
class Engine;
class FontLibrary;
class GameObject;
class InputState;
class OnScreenControl;
class PointerHandler;

// The engine's UI input: the window size the UI is laid out for, and the
// pointers (mouse, fingers, scripts) pressing UI elements. Backends feed it
// from the window's events; tests and the autoplay call it directly, so a
// scripted press goes through the same hit testing as a player's.
class UiSystem : public EngineSubsystem {
 public:
  explicit UiSystem(Engine& engine);
  ~UiSystem() override;
  static UiSystem& Of(Engine& engine);

  // After the device pump, before the touch-control layer polls the controls.
  int priority() const override { return -150; }
  void BeginFrame(Engine&) override;

  void SetScreenSize(Vec2 size);
  Vec2 screenSize() const { return screenSize_; }
  std::vector<UiElement> Layout() const;
  // Where a UI object is on screen; empty when it is not laid out (inactive,
  // not under an enabled canvas).
  std::optional<ScreenRect> RectOf(const GameObject& object) const;
  PointerHandler* HandlerAt(Vec2 point) const;

  // Pointer ids: the mouse is kMousePointer; fingers and scripts use others.
  static constexpr int kMousePointer = 0;
  void PointerDown(int pointer, Vec2 point);
  void PointerMove(int pointer, Vec2 point);
  void PointerUp(int pointer, Vec2 point);
  void PointerCancel(int pointer);
  void CancelAllPointers();
  bool isPointerDown(int pointer) const;
  int pointersDown() const { return static_cast<int>(captures_.size()); }

  // A press and release at one point, as a quick tap; true when a button clicked.
  bool Click(Vec2 point);
  // A tap on the centre of a UI object; clicks only what is on top there.
  bool ClickObject(const GameObject& object);

  // Called after every button's click handlers (the click sound, the replay
  // recorder), in the order added.
  void AddClickListener(std::function<void(Button&)> listener) { clickListeners_.push_back(std::move(listener)); }
  void NotifyClick(Button& button);

  // Hold buttons and joysticks report to the touch-control layer.
  void PollControls(InputState& state);
  FontLibrary& fonts();

 private:
  struct Capture {
    int pointer;
    Ref<PointerHandler> handler;
    bool over;
  };
  Capture* Find(int pointer);
  void Release(int pointer, std::optional<Vec2> point);
  void RefreshPressed();

  Engine& engine_;
  Vec2 screenSize_{1280.0f, 720.0f};
  std::vector<Capture> captures_;
  // Working space for the layouts looked at every frame, kept to allocate nothing.
  mutable std::vector<UiElement> scratch_;
  mutable std::vector<const Canvas*> scratchRoots_;
  std::vector<int> lost_;
  std::vector<Ref<Button>> pressed_;
  std::vector<Ref<OnScreenControl>> controls_;
  std::unique_ptr<FontLibrary> fonts_;
  std::vector<std::function<void(Button&)>> clickListeners_;
  int nextScriptPointer_ = 1 << 20;
};

}  // namespace ws
