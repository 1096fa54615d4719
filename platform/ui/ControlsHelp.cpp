/*
 * Builds and shows a panel of text listing the controls bound to each action of the chosen groups.
 * Update watches the toggle control, Show sets the visible state, and Refresh picks the bindings
 * and hands them to Build, which discards the old panel and lays out a new one. SetGroups also
 * ends in Refresh, so an open panel follows a changed list while a hidden one waits for the next
 * Show. Build relies on SetGroups having taken General out of the list.
 */
#include "platform/ui/ControlsHelp.h"

#include <algorithm>

#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"
#include "platform/input/Bindings.h"
#include "platform/input/ControlRegistry.h"
#include "platform/input/DeviceBindingsSource.h"
#include "platform/input/TouchControls.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

// Layout in reference pixels (1280 x 720).
struct HelpLayout {
  float width = 820.0f;
  float margin = 24.0f;
  float titleHeight = 44.0f;
  float headingHeight = 34.0f;
  float rowHeight = 26.0f;
  float labelX = 44.0f;
  float controlsX = 300.0f;
  int titleSize = 30;
  int headingSize = 22;
  int rowSize = 19;
  Vec4 background{0.05f, 0.06f, 0.08f, 1.0f};  // opaque: the game behind must not read through
  float screenHeight = 720.0f;                 // the panel fits this with `screenMargin` to spare
  float screenMargin = 24.0f;
  Vec4 heading{1.0f, 0.8f, 0.25f, 1.0f};
  Vec4 text{0.95f, 0.95f, 0.95f, 1.0f};
  Vec4 dim{0.7f, 0.72f, 0.76f, 1.0f};
};
constexpr HelpLayout kLayout;

// An action without controls still gets visible text, so its row does not look broken.
std::string Join(const std::vector<std::string>& names) {
  if (names.empty()) return "(not bound)";
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

void AddText(Engine& engine, Transform& parent, std::string name, std::string text, float x, float y, float w, float h,
             int size, bool bold, Vec4 color, TextAnchor align = TextAnchor::MiddleLeft) {
  GameObject& o = engine.CreateObject(std::move(name), &parent);
  auto& rt = o.AddComponent<RectTransform>();
  // Anchors and pivot sit at the parent's top left corner. Callers measure y downwards from there,
  // hence the minus sign in the position.
  rt.anchorMin = rt.anchorMax = rt.pivot = Vec2(0.0f, 1.0f);
  rt.anchoredPosition = Vec2(x, -y);
  rt.sizeDelta = Vec2(w, h);
  auto& t = o.AddComponent<Text>();
  t.text = std::move(text);
  t.fontSize = size;
  t.bold = bold;
  t.color = color;
  t.alignment = align;
}

}  // namespace

void ControlsHelp::SetGroups(std::vector<std::string> groups) {
  // Build appends General itself, without a duplicate check, so leaving it here would list it
  // twice. {"General", "Driving"} is kept as {"Driving"} and shown as Driving, then General.
  std::erase_if(groups, [](const std::string& g) { return g == ControlRegistry::kGeneral; });
  groups_ = std::move(groups);
  Refresh();
}

void ControlsHelp::Show(bool on) {
  visible_ = on;
  if (on) {
    Refresh();
  } else if (panel_) {
    // Hiding only deactivates the objects; they stay until the next Build destroys them.
    panel_->SetActive(false);
  }
}

void ControlsHelp::Refresh() {
  if (!visible_) return;
  // Without a device source there are no live bindings to read, so the registry's defaults are
  // listed instead.
  const auto* source = TouchControls::Of(engine()).FindSource<DeviceBindingsSource>();
  Build(source ? source->bindings() : ControlRegistry::Of(engine()).defaults());
}

void ControlsHelp::Update() {
  // An empty toggleKey turns the toggle off; Show still works from code.
  if (!toggleKey.empty() && TouchControls::Of(engine()).GetKeyDown(toggleKey)) Toggle();
}

// A copied component starts out referring to the original's panel. Without the remap, Build on the
// copy would hide and destroy the panel of the original.
void ControlsHelp::RemapReferences(const CloneMap& map) { map.Remap(panel_); }

void ControlsHelp::Build(const Bindings& bindings) {
  // The old panel goes at the end of the frame; hide it now so only one shows.
  if (panel_) {
    panel_->SetActive(false);
    engine().Destroy(*panel_);
  }
  const HelpLayout& L = kLayout;
  const ControlRegistry& registry = ControlRegistry::Of(engine());
  std::vector<const ControlGroup*> shown;
  // Unregistered names are skipped, and a name given twice is listed once, at its first place.
  for (const auto& name : groups_)
    if (const ControlGroup* g = registry.FindGroup(name); g && std::find(shown.begin(), shown.end(), g) == shown.end())
      shown.push_back(g);
  if (const ControlGroup* general = registry.FindGroup(ControlRegistry::kGeneral)) shown.push_back(general);

  // One column, shrunk (rows, headings and text alike) when it would not fit the screen.
  float rows = 0.0f, headings = 0.0f;
  for (const ControlGroup* g : shown) {
    headings += 1.0f;
    rows += static_cast<float>(g->actions.size());
  }
  // Title height counts twice: once for the title row and once for the closing hint at the foot.
  // Three groups with 12 actions need 48 + 88 + 102 + 312 = 550, which is under 672, so fit stays
  // 1.
  const float natural = L.margin * 2 + L.titleHeight * 2 + L.headingHeight * headings + L.rowHeight * rows;
  const float fit = std::min(1.0f, (L.screenHeight - 2.0f * L.screenMargin) / natural);
  const float rowHeight = L.rowHeight * fit, headingHeight = L.headingHeight * fit;
  // Sizes are cut to whole numbers, with a floor to keep the text readable: at a fit of 0.8, rows
  // go from 19 to 15 and headings from 22 to 17.
  const int rowSize = std::max(12, static_cast<int>(static_cast<float>(L.rowSize) * fit));
  const int headingSize = std::max(13, static_cast<int>(static_cast<float>(L.headingSize) * fit));
  const float height = L.margin * 2 + L.titleHeight * 2 + headingHeight * headings + rowHeight * rows;

  Engine& e = engine();
  GameObject& root = e.CreateObject("ControlsHelpPanel", &transform());
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  auto& rootRect = root.AddComponent<RectTransform>();
  rootRect.anchorMin = Vec2(0.0f);
  rootRect.anchorMax = Vec2(1.0f);
  rootRect.sizeDelta = Vec2(0.0f);

  GameObject& box = e.CreateObject("Background", &root.transform());
  auto& boxRect = box.AddComponent<RectTransform>();
  boxRect.sizeDelta = Vec2(L.width, height);
  box.AddComponent<Image>().color = L.background;

  Transform& parent = box.transform();
  // Running distance from the top of the box. Each row must add the same height that was counted
  // into `height`, or the foot of the list drifts away from the box's edge.
  float y = L.margin;
  AddText(e, parent, "Title", "Controls", L.margin, y, L.width * 0.5f, L.titleHeight, L.titleSize, true, L.text);
  // Taken from the bindings rather than from toggleKey itself, so the hint names the controls that
  // really close the panel after a remap.
  const std::string closeHint = "Press " + Join(bindings.ControlsForPress(toggleKey)) + " to close";
  AddText(e, parent, "Hint", closeHint, L.width * 0.5f, y, L.width * 0.5f - L.margin, L.titleHeight, L.rowSize, true,
          L.heading, TextAnchor::MiddleRight);
  y += L.titleHeight;
  for (const ControlGroup* g : shown) {
    AddText(e, parent, g->name, g->name, L.margin, y, L.width - 2 * L.margin, headingHeight, headingSize, true,
            L.heading);
    y += headingHeight;
    for (const ControlAction& a : g->actions) {
      // An action with no press name is one direction of an axis, so it is looked up by axis and
      // direction.
      const auto controls =
          a.press.empty() ? bindings.ControlsForAxis(a.axis, a.direction) : bindings.ControlsForPress(a.press);
      AddText(e, parent, a.label, a.label, L.labelX, y, L.controlsX - L.labelX, rowHeight, rowSize, false, L.text);
      AddText(e, parent, a.label + " keys", Join(controls), L.controlsX, y, L.width - L.controlsX - L.margin, rowHeight,
              rowSize, false, L.text);
      y += rowHeight;
    }
  }
  // Said again at the foot, where the eye ends.
  AddText(e, parent, "CloseHint", closeHint, L.margin, y, L.width - 2 * L.margin, L.titleHeight, L.rowSize, false,
          L.dim, TextAnchor::MiddleCenter);
  panel_ = &root;
}

}  // namespace ws
