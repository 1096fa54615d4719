/*
 * Builds the mission picking screen: a choice between two kinds of work, and for each kind a panel
 * of mission cards that starts hidden. Buttons only call methods of the LevelSelection component,
 * which gets references to the three groups and to the mission buttons. Whatever is kept per
 * mission sits at index number - 1, whichever panel the card is on. The lists in LevelCards must
 * therefore be sized before the panels are built, and the mission buttons are handed over only
 * after both panels exist.
 */
#include <algorithm>
#include <array>
#include <string>

#include "game/flow/LevelCards.h"
#include "game/flow/LevelSelection.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "scenes/Scenes.h"
#include "scenes/ui/Icons.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

// One card. The number is the mission's own, counted from 1, and not its place in the panel: it
// makes the card's label and object name, picks the slot in the per-mission lists and is what a
// click passes on.
struct MissionEntry {
  int number;
  const char* caption;
};

struct LevelSelectionLayout {
  const char* title = "Select Mission";
  const char* modePrompt = "Choose the kind of work";
  const char* repairTitle = "Repair Work";
  const char* repairHint = "Fix leaks and damaged pipes around the site";
  const char* pipelineTitle = "New Pipeline";
  const char* pipelineHint = "Bring in pipes, hydrants and concrete for the new line";
  // Repair jobs mend what is broken; the others lay the new line.
  // A caption says what the mission's job is, in a few words that fit the card.
  std::array<MissionEntry, 4> repair{
      {{1, "Dig up the leak"}, {2, "Pipe on the bridge"}, {3, "Mend the house pipe"}, {6, "Deep dig"}}};
  // Together with the repair list this must use each number from 1 to 10 exactly once. A repeated
  // number would overwrite the other card's slot, a missing one would leave its slot empty, and 11
  // would index past the ten entries.
  std::array<MissionEntry, 6> pipeline{{{4, "Pipe off the loader"},
                                        {5, "Place the hydrant"},
                                        {7, "Pipes in the trench"},
                                        {8, "Park the pipe load"},
                                        {9, "Load the trailer"},
                                        {10, "Pour the new road"}}};
  // At 380 wide and centred 230 to either side, the two buttons leave a gap of 80 between them.
  Vec2 modeButtonSize{380.0f, 200.0f};
  float modeButtonX = 230.0f;
  // The buttons' hints hang below them, and the unlock line below those.
  float modeButtonY = 30.0f;
  // Clears the hints: a button centred at 30 and 200 high ends at -70, its hint reaches down to
  // -140, and this line, 44 high, starts at -163.
  float playOrderY = -185.0f;
  Vec2 missionButtonSize{220.0f, 150.0f};
  // Both steps are 30 more than the card's size, which is the gap between neighbouring cards
  // across and down.
  float missionColumnStep = 250.0f;
  float missionRowStep = 180.0f;
  int missionsPerRow = 4;
  // A badge on the card's top right corner, over its edge: inside it would
  // cover the end of "Mission 10".
  Vec2 lockSize{36.0f, 36.0f};
  // Where the badge's centre lies from the corner. It is 6 inside and half the badge is 18, so 12
  // sticks out past each edge.
  Vec2 lockAt{-6.0f, -6.0f};
  Vec2 backSize{200.0f, 64.0f};
  // Three lines of text share the card's height of 150: the status plate takes 10 to 40 from the
  // bottom, the caption 48 to 78, and the label is lifted by this much to stay above them.
  float labelLift = 28.0f;
  float captionY = 63.0f;
  Vec2 statusSize{0.0f, 30.0f};  // across the card's foot, inside its edge
  float statusInset = 10.0f;
  Vec2 tickSize{30.0f, 30.0f};
  Vec4 statusPlate{0.08f, 0.09f, 0.11f, 0.92f};
  Vec4 tickColor{0.25f, 0.8f, 0.3f, 1.0f};
  // Fixed text: the 10 does not follow the lists above, and neither do the list sizes in the
  // builder.
  const char* orderHint = "Missions unlock in order, 1 to 10";
};
const LevelSelectionLayout kLayout;

// Shared by the three Back buttons, so Back stays in the same bottom left spot when the groups
// switch.
ui::Rect BackRect() { return ui::Rect::Anchored(Vec2(0.0f, 0.0f), Vec2(140.0f, 60.0f), kLayout.backSize); }

}  // namespace

void BuildLevelSelectionScene(Engine& engine, Scene&) {
  const LevelSelectionLayout& l = kLayout;
  GameObject& canvas = ui::MakeCanvas(engine, "LevelSelectionCanvas");
  GameObject& backdrop = ui::MakePanel(canvas.transform(), "Backdrop", ui::kTheme.backdrop);
  ui::MakeTitle(backdrop.transform(), l.title);

  GameObject& screen = engine.CreateObject("LevelSelection");
  auto& selection = screen.AddComponent<LevelSelection>();
  auto& cards = screen.AddComponent<LevelCards>();
  // Sized before any card is made, because makeGroup writes into these by index and does not grow
  // them.
  cards.status.resize(10);
  cards.ticks.resize(10);
  cards.groups.assign(10, "");
  // Gives each mission the title of its group. Mission 6 goes to slot 5 and gets the repair title,
  // although its neighbours 5 and 7 belong to the pipeline.
  for (const MissionEntry& m : l.repair) cards.groups[static_cast<size_t>(m.number - 1)] = l.repairTitle;
  for (const MissionEntry& m : l.pipeline) cards.groups[static_cast<size_t>(m.number - 1)] = l.pipelineTitle;
  selection.lockSprite = ui::PadlockSprite();
  // Clicks come after this function has returned, so the handlers copy this Ref instead of
  // capturing the local by reference. They test it first, and an empty one makes the click do
  // nothing.
  Ref<LevelSelection> ref(selection);

  // Choice between the two groups.
  GameObject& modes = ui::MakeElement(canvas.transform(), "ModeSelection", ui::Rect::Full());
  ui::MakeText(modes.transform(), "Prompt", l.modePrompt, ui::Rect::Centered(Vec2(0.0f, 190.0f), Vec2(900.0f, 50.0f)),
               ui::kTheme.bodySize + 4, TextAnchor::MiddleCenter, ui::kTheme.mutedText);
  Button& repair = ui::MakeButton(modes.transform(), ButtonNames::kRepairMode, l.repairTitle,
                                  ui::Rect::Centered(Vec2(-l.modeButtonX, l.modeButtonY), l.modeButtonSize), [ref] {
                                    if (ref) ref->RepairMode();
                                  });
  // Tied to the button's bottom edge over its full width, with the centre 40 below it. Being 60
  // high, the text runs from 10 to 70 under the button.
  ui::MakeText(repair.transform(), "Hint", l.repairHint,
               {Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, -40.0f), Vec2(0.0f, 60.0f)}, ui::kTheme.bodySize - 6,
               TextAnchor::MiddleCenter, ui::kTheme.mutedText);
  Button& pipeline = ui::MakeButton(modes.transform(), ButtonNames::kPipelineMode, l.pipelineTitle,
                                    ui::Rect::Centered(Vec2(l.modeButtonX, l.modeButtonY), l.modeButtonSize), [ref] {
                                      if (ref) ref->NewPipelineMode();
                                    });
  ui::MakeText(pipeline.transform(), "Hint", l.pipelineHint,
               {Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, -40.0f), Vec2(0.0f, 60.0f)}, ui::kTheme.bodySize - 6,
               TextAnchor::MiddleCenter, ui::kTheme.mutedText);
  cards.nextLine = ui::MakeText(modes.transform(), "PlayOrder", "",
                                ui::Rect::Centered(Vec2(0.0f, l.playOrderY), Vec2(1000.0f, 44.0f)), ui::kTheme.bodySize,
                                TextAnchor::MiddleCenter, ui::kTheme.accent);
  ui::MakeButton(
      modes.transform(), "BackButton", "Back", BackRect(),
      [ref] {
        if (ref) ref->btn_back();
      },
      ui::kTheme.secondaryButton);

  // Gathers the buttons of both makeGroup calls by mission number, since the cards are built group
  // by group and not in mission order.
  std::array<Ref<Button>, 10> byMission;
  // Builds one panel and returns it hidden. The entries parameter is generic because the two lists
  // are arrays of different length, and so of different types.
  const auto makeGroup = [&](const char* objectName, const char* heading, const char* backName, const auto& entries) {
    GameObject& panel = ui::MakeElement(canvas.transform(), objectName, ui::Rect::Full());
    ui::MakeText(panel.transform(), "Heading", heading,
                 ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -140.0f), Vec2(900.0f, 50.0f)), ui::kTheme.headingSize,
                 TextAnchor::MiddleCenter, ui::kTheme.text);
    ui::MakeText(panel.transform(), "OrderHint", l.orderHint,
                 ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -185.0f), Vec2(900.0f, 34.0f)),
                 ui::kTheme.bodySize - 4, TextAnchor::MiddleCenter, ui::kTheme.mutedText);
    // Rounds up: 4 missions give 7 / 4 = 1 row, 6 give 9 / 4 = 2.
    const int rows = (static_cast<int>(entries.size()) + l.missionsPerRow - 1) / l.missionsPerRow;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
      const MissionEntry& m = entries[static_cast<size_t>(i)];
      const int row = i / l.missionsPerRow;
      // The last row may be short: with 6 missions, row 1 holds min(4, 6 - 4) = 2 cards.
      const int inRow = std::min(l.missionsPerRow, static_cast<int>(entries.size()) - row * l.missionsPerRow);
      // Centres each row on its own count of cards. Four stand at -375, -125, 125 and 375, two at
      // -125 and 125.
      const float x =
          (static_cast<float>(i % l.missionsPerRow) - static_cast<float>(inRow - 1) / 2.0f) * l.missionColumnStep;
      const float y = (static_cast<float>(rows - 1) / 2.0f - static_cast<float>(row)) * l.missionRowStep - 20.0f;
      const int number = m.number;
      Button& button =
          ui::MakeButton(panel.transform(), ButtonNames::Mission(number), "Mission " + std::to_string(number),
                         ui::Rect::Centered(Vec2(x, y), l.missionButtonSize), [ref, number] {
                           if (ref) ref->btnSelectLevel(number);
                         });
      // Title, caption and status stacked from the top; the label is moved up to make room.
      if (Transform* label = button.transform().Find("Label"))
        if (auto* rt = label->gameObject().GetComponent<RectTransform>()) rt->anchoredPosition.y += l.labelLift;
      ui::MakeText(button.transform(), "Caption", m.caption,
                   {Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, l.captionY), Vec2(-16.0f, 30.0f)}, ui::kTheme.bodySize - 8,
                   TextAnchor::MiddleCenter, ui::kTheme.buttonText);
      // The picture is set at start for locked missions.
      ui::MakeImage(button.transform(), "lock", nullptr, ui::Rect::Anchored(Vec2(1.0f, 1.0f), l.lockAt, l.lockSize));
      // Light text on a dark plate: readable on an open card and on a dimmed locked one.
      GameObject& plate =
          ui::MakePanel(button.transform(), "Status", l.statusPlate,
                        {Vec2(0.0f), Vec2(1.0f, 0.0f), Vec2(0.0f, l.statusInset + 0.5f * l.statusSize.y),
                         Vec2(-2.0f * l.statusInset, l.statusSize.y)});
      // The plate lies over the button, so it must not be a target for the pointer, or it could
      // take clicks meant for the card.
      plate.GetComponent<Image>()->raycastTarget = false;
      Text& status = ui::MakeText(plate.transform(), "StatusText", "", ui::Rect::Full(), ui::kTheme.bodySize - 10,
                                  TextAnchor::MiddleCenter, ui::kTheme.text);
      Image& tick = ui::MakeImage(button.transform(), "Tick", icons::Check(),
                                  ui::Rect::Anchored(Vec2(0.0f, 1.0f), Vec2(20.0f, -20.0f), l.tickSize));
      tick.color = l.tickColor;
      tick.raycastTarget = false;
      // Hidden at first; cards.ticks keeps the object so that it can be switched on for this
      // mission.
      tick.gameObject().SetActive(false);
      cards.status[static_cast<size_t>(number - 1)] = status;
      cards.ticks[static_cast<size_t>(number - 1)] = tick.gameObject();
      byMission[static_cast<size_t>(number - 1)] = button;
    }
    ui::MakeButton(
        panel.transform(), backName, "Back", BackRect(),
        [ref] {
          if (ref) ref->ModeBack();
        },
        ui::kTheme.secondaryButton);
    panel.SetActive(false);
    return Ref<GameObject>(panel);
  };
  selection.RepairModePanel = makeGroup("RepairModePanel", l.repairTitle, ButtonNames::kRepairBack, l.repair);
  selection.NewPipelineModePanel =
      makeGroup("NewPipelineModePanel", l.pipelineTitle, ButtonNames::kPipelineBack, l.pipeline);
  selection.ModeSelection = modes;
  // Has to follow both makeGroup calls, which fill the ten slots between them. Index 5 is Mission
  // 6, although its button is the fourth on the repair panel.
  selection.levels.assign(byMission.begin(), byMission.end());
}

}  // namespace ws
