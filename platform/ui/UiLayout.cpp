/*
 * Flattens the UI trees into one back-to-front list and answers hit tests from it. ComputeUiLayout
 * picks and sorts the root canvases, then LayoutWalker descends each tree, handing every child its
 * parent's frame, alpha and group flags. HitTestUi reads the finished list backwards, so its order
 * decides both what is drawn on top and what is pressed first. Hits point into the list, which
 * must outlive them unchanged.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiSystem.h"

namespace ws {
namespace {

// Rectangles are worked out with y up from the bottom-left corner, as the
// anchors are given, and turned into window rectangles at the end.
struct Frame {
  Vec2 min;
  Vec2 size;
  Vec2 unit;  // window pixels per reference pixel
};

class LayoutWalker {
 public:
  LayoutWalker(std::vector<UiElement>& out, Vec2 screen) : out_(out), screen_(screen) {}

  void Walk(GameObject& object, const Canvas& canvas, const Frame& parent, float alpha, bool interactable, bool blocks,
            bool isRoot) {
    // Returning here leaves out the children as well.
    if (!object.activeInHierarchy()) return;
    if (!isRoot)
      if (const Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
      // The parameters are this call's own copies, so a group affects its object and descendants
      // but not its siblings. Nested alphas of 0.5 give 0.25, and a flag turned off above cannot
      // be turned on again below.
      alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
      interactable = interactable && group->interactable;
      blocks = blocks && group->blocksRaycasts;
    }
    Frame frame = parent;
    if (!isRoot)
      if (const auto* rt = object.GetComponent<RectTransform>()) frame = Place(*rt, object.transform(), parent);
    UiElement e;
    e.object = &object;
    e.canvas = &canvas;
    // Flips y: in a window 720 high, a frame from y = 100 with height 50 starts 570 pixels from
    // the top.
    e.rect = {frame.min.x, screen_.y - (frame.min.y + frame.size.y), frame.size.x, frame.size.y};
    e.pixelsPerUnit = frame.unit;
    e.alpha = alpha;
    e.interactable = interactable;
    e.blocksRaycasts = blocks;
    if (!isRoot) e.rotation = object.transform().localEulerAngles().z;
    out_.push_back(e);
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i)
      Walk(t.GetChild(i)->gameObject(), canvas, frame, alpha, interactable, blocks, false);
  }

 private:
  static Frame Place(const RectTransform& rt, const Transform& t, const Frame& parent) {
    const Vec2 aMin = parent.min + rt.anchorMin * parent.size;
    const Vec2 aMax = parent.min + rt.anchorMax * parent.size;
    const Vec2 local(t.localPosition().x, t.localPosition().y);
    const Vec2 scale(t.localScale().x, t.localScale().y);
    // `sizeDelta` adds to the span between the anchors: with anchors 0 and 1 in a parent 400 wide,
    // -20 at 2 pixels per unit gives 360.
    const Vec2 size = (aMax - aMin) + rt.sizeDelta * parent.unit;
    const Vec2 pivotAt = aMin + (aMax - aMin) * rt.pivot + (rt.anchoredPosition + local) * parent.unit;
    Frame f;
    f.size = size * scale;
    // Measured back from the pivot with the scaled size, which keeps the pivot in place while the
    // scale changes.
    f.min = pivotAt - f.size * rt.pivot;
    // Passes the scale on to the children's offsets and sizes; their anchors get it through
    // `f.size`.
    f.unit = parent.unit * scale;
    return f;
  }

  std::vector<UiElement>& out_;
  Vec2 screen_;
};

}  // namespace

void ComputeUiLayout(const Engine& engine, Vec2 screenSize, std::vector<UiElement>& out,
                     std::vector<const Canvas*>& roots) {
  roots.clear();
  out.clear();
  for (Component* c : engine.ComponentsOfType<Canvas>()) {
    const auto* canvas = static_cast<const Canvas*>(c);
    if (!canvas->isActiveAndEnabled()) continue;
    const Transform* parent = canvas->transform().parent();
    // The search starts at the parent so that a canvas does not find itself.
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;  // nested: drawn with its root
    // By sorting order, ties in the engine's order: an insertion sort, stable
    // and in place, for the handful of canvases a scene has.
    roots.push_back(canvas);
    for (size_t i = roots.size() - 1; i > 0 && roots[i - 1]->sortingOrder > canvas->sortingOrder; --i)
      std::swap(roots[i - 1], roots[i]);
  }
  LayoutWalker walker(out, screenSize);
  for (const Canvas* canvas : roots) {
    // The root's frame is the whole window, whatever its own RectTransform says; only the unit
    // depends on the scale. A 2560x1440 window with the default reference gives 2.
    const float s = canvas->ScaleFactor(screenSize);
    walker.Walk(canvas->gameObject(), *canvas, Frame{Vec2(0.0f), screenSize, Vec2(s)}, 1.0f, true, true, true);
  }
}

std::vector<UiElement> ComputeUiLayout(const Engine& engine, Vec2 screenSize) {
  std::vector<UiElement> out;
  std::vector<const Canvas*> roots;
  ComputeUiLayout(engine, screenSize, out, roots);
  return out;
}

UiHit HitTestUi(const std::vector<UiElement>& layout, Vec2 point) {
  for (auto it = layout.rbegin(); it != layout.rend(); ++it) {
    const UiElement& e = *it;
    // Fully faded elements let presses through, even if their group still blocks raycasts.
    if (!e.blocksRaycasts || e.alpha <= 0.0f || !e.rect.Contains(point)) continue;
    const bool catches = e.object->GetComponent<PointerHandler>() != nullptr ||
                         std::ranges::any_of(e.object->components(), [](const auto& c) {
                           const auto* g = dynamic_cast<const Graphic*>(c.get());
                           return g && g->enabled() && g->raycastTarget;
                         });
    if (!catches) continue;
    // The press goes to the nearest handler up the tree, within this canvas.
    for (const Transform* t = &e.object->transform(); t; t = t->parent()) {
      GameObject& o = t->gameObject();
      if (auto* h = o.GetComponent<PointerHandler>()) {
        // Returns instead of searching on, so the press is used up here. The flag is the hit
        // element's, so a group between it and the handler can also refuse the press.
        if (!h->isActiveAndEnabled() || !e.interactable) return {};
        const auto owner =
            std::find_if(layout.begin(), layout.end(), [&](const UiElement& x) { return x.object == &o; });
        return {h, owner != layout.end() ? &*owner : &e};
      }
      // Checked after the handler test, so a handler on the root canvas object itself can still
      // take the press.
      if (&o == &e.canvas->gameObject()) break;
    }
    return {};
  }
  return {};
}

Button* HitTest(Engine& engine, Vec2 screenPoint) {
  const auto layout = ComputeUiLayout(engine, UiSystem::Of(engine).screenSize());
  // The cast gives null for other handlers, such as a joystick. Only the handler is returned,
  // since the hit's element points into the local layout.
  return dynamic_cast<Button*>(HitTestUi(layout, screenPoint).handler);
}

}  // namespace ws
