// Nothing drawn on the menus covers a text: the level selection's unlock line
// and its cards' padlocks keep off every caption and label, and the statistics
// overlay (F3) keeps off the HUD's buttons. The loading tip holds no label of
// the briefing that follows, which a script's "until" would find too early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneTestFixture.h"
#include "game/common/GameControls.h"
#include "game/flow/MissionRecords.h"
#include "game/flow/MissionUI.h"
#include "platform/ui/ClearSpot.h"
#include "platform/ui/ControlsHelp.h"
#include "platform/ui/Font.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"

namespace ws {
namespace {

using test::GameScenesTest;

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const ScreenRect& r) {
  return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
         std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

bool Above(const GameObject& ancestor, const GameObject& o) {
  for (const Transform* t = o.transform().parent(); t; t = t->parent())
    if (&t->gameObject() == &ancestor) return true;
  return false;
}

// What is drawn on screen now: each text where its glyphs' lines are, each
// picture or plate where its rectangle is.
struct Drawn {
  const GameObject* object;
  ScreenRect rect;
  bool text;
};

std::vector<Drawn> DrawnNow(Engine& engine) {
  UiSystem& ui = UiSystem::Of(engine);
  std::vector<Drawn> out;
  for (const UiElement& e : ui.Layout()) {
    if (e.alpha <= 0.01f) continue;
    if (const Text* t = e.object->GetComponent<Text>(); t && t->enabled() && !t->text.empty()) {
      const Font* font = ui.fonts().Get(t->bold);
      if (!font) continue;
      const TextLayoutResult laid = LayoutText(*font, t->text, static_cast<float>(t->fontSize) * e.pixelsPerUnit.y,
                                               e.rect, t->alignment, t->wrap, t->lineSpacing);
      out.push_back({e.object, laid.bounds, true});
    } else if (const Image* i = e.object->GetComponent<Image>(); i && i->enabled() && i->color.a > 0.01f) {
      out.push_back({e.object, e.rect, false});
    }
  }
  return out;
}

// Pixels between two texts side by side, so that they do not read as one.
constexpr float kTextGap = 6.0f;

bool Within(const ScreenRect& inner, const ScreenRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// Every text against everything else drawn that is neither its backing nor
// drawn on it: no other text comes within a gap of it, nothing drawn later lies over it, and
// what lies under it holds it whole (a text across a plate's edge is half on it).
void ExpectNothingCoversText(Engine& engine, const std::string& screen, const GameObject* within = nullptr) {
  std::vector<Drawn> drawn = DrawnNow(engine);
  if (within) std::erase_if(drawn, [&](const Drawn& d) { return !Above(*within, *d.object); });
  ASSERT_FALSE(drawn.empty()) << screen;
  int texts = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    const Drawn& t = drawn[i];
    if (!t.text) continue;
    ++texts;
    for (size_t j = 0; j < drawn.size(); ++j) {
      const Drawn& o = drawn[j];
      if (i == j || Above(*o.object, *t.object) || Above(*t.object, *o.object)) continue;
      // Two texts need a gap between them to read as two.
      const ScreenRect& r = o.rect;
      const float gap = o.text ? kTextGap : 0.0f;
      if (!Overlap(t.rect, {r.x - gap, r.y, r.width + 2.0f * gap, r.height})) continue;
      const bool covers = o.text || j > i || !Within(t.rect, o.rect);
      EXPECT_FALSE(covers) << screen << ": \"" << t.object->GetComponent<Text>()->text << "\" at " << Describe(t.rect)
                           << " meets " << o.object->name << " at " << Describe(o.rect);
    }
  }
  EXPECT_GE(texts, 3) << screen;
}

TEST_F(GameScenesTest, LevelSelectionDrawsNothingOverItsTexts) {
  // Open, finished and locked cards in both groups: 1 and 2 done, 3 next, 4 to 10 locked.
  prefs().SetLevelUnlock(3);
  for (int m : {1, 2}) records::RecordFinish(*store, m, 80.0);
  Load("LevelSelection");
  ExpectNothingCoversText(engine, "the choice of group");
  for (const char* mode : {ButtonNames::kRepairMode, ButtonNames::kPipelineMode}) {
    ASSERT_TRUE(Press(mode));
    Frames(1);
    ExpectNothingCoversText(engine, mode);
    // The padlocks are there to be seen, each on its own card.
    int locks = 0;
    for (const UiElement& e : UiSystem::Of(engine).Layout())
      if (e.object->name == "lock" && e.object->activeInHierarchy()) ++locks;
    EXPECT_GE(locks, 1) << mode;
    ASSERT_TRUE(
        Press(mode == std::string(ButtonNames::kRepairMode) ? ButtonNames::kRepairBack : ButtonNames::kPipelineBack));
    Frames(1);
  }
}

// The statistics overlay goes where no button, plate or the mini-map is, in
// every mission and window size, so a click on Pause or Briefing always lands.
TEST_F(GameScenesTest, StatisticsOverlayKeepsOffTheHudInEveryMission) {
  struct Size {
    float width, height;
  };
  for (const Size s : {Size{1280.0f, 720.0f}, Size{1920.0f, 1080.0f}, Size{2560.0f, 1080.0f}}) {
    UiSystem::Of(engine).SetScreenSize(Vec2(s.width, s.height));
    const float unit = std::max(1.0f, std::min(s.width, s.height) / 720.0f);
    for (int mission = 1; mission <= 10; ++mission) {
      SCOPED_TRACE("mission " + std::to_string(mission) + " at " + std::to_string(static_cast<int>(s.width)));
      prefs().SetLevelUnlock(10);
      prefs().SetLevel(mission);
      Load("GamePlay");
      engine.FindObjectOfType<MissionUI>()->btnCloseBriefing();
      Frames(2);
      const std::vector<UiElement> layout = UiSystem::Of(engine).Layout();
      std::vector<ScreenRect> keepOut;
      const ScreenRect box = PlaceStatisticsOverlay(engine, layout, Vec2(s.width, s.height), unit, keepOut);
      for (const ScreenRect& r : keepOut) EXPECT_FALSE(Overlap(box, r)) << Describe(box) << " on " << Describe(r);
      for (const UiElement& e : layout) {
        if (!e.object->GetComponent<PointerHandler>()) continue;
        EXPECT_FALSE(Overlap(box, e.rect)) << e.object->name;
      }
    }
  }
}

// The F1 help of every mission, in the briefing (the mission's whole list) and
// in play: no label runs into its keys or another row.
TEST_F(GameScenesTest, ControlsHelpRowsKeepClearOfEachOther) {
  RegisterGameControls(engine);
  for (int mission = 1; mission <= 10; ++mission) {
    prefs().SetLevelUnlock(10);
    prefs().SetLevel(mission);
    Load("GamePlay");
    // The game keeps one made by the first screens; a scene loaded alone has none.
    auto& help = engine.CreateObject("Help").AddComponent<ControlsHelp>();
    for (const char* phase : {"briefing", "in play"}) {
      Frames(1);
      help.Show(true);
      Frames(1);
      ASSERT_TRUE(help.panel());
      ExpectNothingCoversText(engine, "mission " + std::to_string(mission) + ", " + phase, help.panel());
      help.Show(false);
      engine.FindObjectOfType<MissionUI>()->btnCloseBriefing();
    }
  }
}

TEST_F(GameScenesTest, LoadingTipHoldsNoLabelOfTheBriefing) {
  prefs().SetLevelUnlock(10);
  prefs().SetLevel(1);
  Load("LoadingScene");
  std::vector<std::string> loading;
  for (const Text* t : engine.FindObjectsOfType<Text>())
    if (t->isActiveAndEnabled()) loading.push_back(t->text);
  ASSERT_GE(loading.size(), 2u);
  Load("GamePlay");
  GameObject& briefing = Obj("BriefingPanel");
  ASSERT_TRUE(briefing.activeInHierarchy());
  // Its heading and its button's label; the mission's number is on both screens by design.
  int labels = 0;
  for (const Text* t : engine.FindObjectsOfType<Text>()) {
    const GameObject& o = t->gameObject();
    const Transform* parent = o.transform().parent();
    const bool label = o.name == "Title" || (parent && parent->gameObject().GetComponent<Button>());
    if (!t->isActiveAndEnabled() || !Above(briefing, o) || !label) continue;
    ++labels;
    for (const std::string& l : loading) EXPECT_EQ(l.find(t->text), std::string::npos) << l << " holds " << t->text;
  }
  EXPECT_GE(labels, 2);
}

}  // namespace
}  // namespace ws
