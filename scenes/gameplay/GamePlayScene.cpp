#include "scenes/gameplay/GamePlayScene.h"

#include <array>
#include <functional>
#include <string>
#include <utility>

#include "game/common/ControlAxes.h"
#include "game/common/RouteGuide.h"
#include "game/common/SpeedReadout.h"
#include "game/flow/ControlHighlight.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/MissionClock.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/MissionUI.h"
#include "game/flow/ObjectiveBeacons.h"
#include "game/flow/PlayerMarker.h"
#include "game/flow/Preferences.h"
#include "game/flow/RunTimeInst.h"
#include "game/flow/SettingsMenu.h"
#include "game/sound/SiteAmbience.h"
#include "platform/core/Engine.h"
#include "platform/physics/VehicleController.h"
#include "platform/physics/WalkingCharacter.h"
#include "platform/render/MiniMap.h"
#include "platform/replay/InputRecorder.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlsHelp.h"
#include "platform/ui/OnScreenControls.h"
#include "scenes/Scenes.h"
#include "scenes/SettingsPanel.h"
#include "scenes/gameplay/MissionContent.h"
#include "scenes/gameplay/RigParts.h"
#include "scenes/gameplay/RouteGuideKit.h"
#include "scenes/gameplay/SceneKit.h"
#include "scenes/ui/HelpForPanels.h"
#include "scenes/ui/HideUnderPanels.h"
#include "scenes/ui/Icons.h"
#include "scenes/ui/KeyShortcut.h"
#include "scenes/ui/UiKit.h"

namespace ws {

namespace {

// Sizes the briefing and help tables, the loop that makes the mission roots and the range check on
// the saved level. Raising it without adding table rows still compiles: the new briefing entries
// would be null pointers, from which MissionBriefings cannot build strings, and the new help
// entries would be empty lists.
constexpr int kMissionCount = 10;

struct GamePlayLayout {
  const char* briefingHeading = "Mission Briefing";
  const char* briefingClose = "Start Mission";
  const char* pauseTitle = "Paused";
  const char* completeTitle = "Mission Complete";
  const char* completeText = "Great work! The site boss is happy.";
  const char* failedTitle = "Mission Failed";
  const char* failedText = "Time ran out before the job was done.";
  const char* pleaseWait = "Please wait...";
  const char* pauseKey = "Escape";
  Vec2 windowSize{720.0f, 500.0f};
  Vec2 briefingSize{860.0f, 520.0f};
  Vec2 dialogButtonSize{300.0f, 70.0f};
  Vec2 pauseSideButtonSize{300.0f, 60.0f};
  float pauseSideButtonX = 160.0f;
  const char* saveReplay = "Save Replay";
  const char* settings = "Settings";
  const char* replaySaved = "Replay Saved";
  float dialogButtonStep = 86.0f;
  Vec2 hudButtonSize{120.0f, 64.0f};
  Vec2 instructionSize{620.0f, 84.0f};
  // The objective line sits under the instruction banner's place, so the two never overlap.
  Vec2 objectiveAt{0.0f, -132.0f};
  Vec2 objectiveSize{780.0f, 44.0f};
  int objectiveFontSize = 24;
  Vec2 missionLabelAt{130.0f, -110.0f};
  Vec2 missionLabelSize{200.0f, 36.0f};
  // Beacons: as many as a step has targets at most (mission 10's seven gravel heaps).
  int beaconCount = 8;
  // Edge arrows, to the nearest targets off screen: more than one piles up on one edge.
  int edgeArrowCount = 1;
  Vec2 edgeArrowSize{64.0f, 48.0f};
  Vec2 distanceSize{110.0f, 34.0f};
  // A beacon something stands in front of is marked over the scene where it is.
  Vec2 hiddenMarkSize{48.0f, 36.0f};
  Vec4 beaconColor{0.2f, 1.0f, 0.3f, 0.9f};
  Vec3 beaconGlow{0.25f, 0.9f, 0.3f};
  Vec3 beaconConeSize{1.1f, 1.4f, 1.1f};
  float beaconBob = 0.35f;
  float mapPulsePeriod = 1.2f;
  float mapRingScale = 2.4f;
  Vec4 playerColor{1.0f, 1.0f, 1.0f, 1.0f};
  float playerArrowScale = 1.9f;
  // The legend under the mini-map (1280 x 720: the map's square is 202 px from the top).
  Vec2 legendAt{-130.0f, -234.0f};
  Vec2 legendSize{232.0f, 32.0f};
  float miniMapScreenFraction = 0.28f;
  float miniMapViewMetres = 80.0f;
  float stickSize = 220.0f;
  Vec2 stickOffset{170.0f, 160.0f};
  Vec2 armButtonSize{120.0f, 84.0f};
  float armColumnX = 80.0f;
  float armColumnStep = 132.0f;
  float armFirstRowY = 70.0f;
  float armRowStep = 96.0f;
  // The speed, on a plate just above the Brake button, clear of the stick and the arm rows.
  Vec2 speedPlateSize{120.0f, 40.0f};
  float speedPlateGap = 10.0f;
  int speedFontSize = 22;
};
// Shared by the builder and by the save handler, which reads it after the build has finished.
const GamePlayLayout kLayout;

// What each mission asks, in the order the player does it, with the names the
// objective line uses for the machines and places.
const std::array<const char*, kMissionCount> kBriefings{
    "A water main under the site has burst. Drive the excavator to the broken ground, dig out the mud and dump "
    "it on the yellow place. Then park the excavator, walk the worker into the bulldozer's hand, drive the "
    "bulldozer onto its place and press Work to repair the leak.",
    "The pipe at the pipe bridge leaks. Drive the magnet crane to the new pipe, lift it with the magnet, lay it "
    "on the pipe bridge and park the magnet crane. Then walk the worker into the bulldozer's hand, drive the "
    "bulldozer under the bridge and press Work to repair the leak.",
    "The colonial house has a broken supply pipe. Drive the van to the house, walk the worker through the "
    "garden gate and break out the old pipe with his hammer, then take the new pipe from the back of the van "
    "and lay it in the gap.",
    "Drive the loader with its pipe to the colonial house and park it. Then the magnet picker takes over: lift "
    "the pipe off the loader with its magnet and lay it between the warehouses.",
    "The new line needs a fire hydrant. Lift the red hydrant with the magnet picker's magnet and carry it to "
    "the green place.",
    "Something is wrong deep under the yard. Drive the excavator to the dig spot, dig out all five layers one "
    "under the other and dump every load on the yellow place.",
    "Time to lay the pipe chain. Lift the pipes from the stack with the magnet crane, one at a time, and lay "
    "each in the trench at its marked place.",
    "The loader is stacked with pipes for the new line. Drive it carefully onto the marked place at the "
    "north yard's gate.",
    "The pipes for the next stretch of the line go out by trailer. Lift them from the stack with the magnet "
    "crane, one at a time, and set each down on the green trailer bed.",
    "Finish the job: drive the concrete mixer onto each green place and hold still while it pours. Then "
    "flatten every gravel heap beside the new road with the road roller.",
};

// Control groups of the controls help per mission, in the order the machines
// come, and the group the arm panel ("ExcCtrl") stands for: the excavator's
// arm or the magnet crane's, which share its buttons.
struct MissionHelp {
  std::vector<std::string> groups;
  std::string armPanel;
};
const std::array<MissionHelp, kMissionCount> kHelp{{
    {{"Driving", "Excavator arm", "Walking", "Bulldozer arm", "Site work"}, "Excavator arm"},
    {{"Driving", "Magnet crane arm", "Walking", "Bulldozer arm", "Site work"}, "Magnet crane arm"},
    {{"Driving", "Walking", "Site work"}, "Excavator arm"},
    {{"Driving", "Magnet picker arm"}, "Excavator arm"},
    {{"Driving", "Magnet picker arm"}, "Excavator arm"},
    {{"Driving", "Excavator arm"}, "Excavator arm"},
    {{"Driving", "Magnet crane arm"}, "Magnet crane arm"},
    {{"Driving"}, "Excavator arm"},
    {{"Driving", "Magnet crane arm"}, "Magnet crane arm"},
    {{"Driving"}, "Excavator arm"},
}};

// A pictogram on a control: a picture turned to show the motion.
struct Pictogram {
  // A function rather than a sprite, so that a row can be described without making the picture;
  // AddPictogram calls it when the button exists. Null means a button with a label alone.
  std::shared_ptr<Sprite> (*sprite)();
  float degrees = 0.0f;
};

// One arm axis on two hold buttons.
struct ArmRow {
  // Both buttons drive this one axis, the minus button with -1 and the plus button with +1. It is
  // a plain string, so the compiler does not notice a name that differs from the one an arm reads;
  // keep the spelling as it stands.
  const char* axis;
  const char* minusName;
  const char* minusLabel;
  const char* plusName;
  const char* plusLabel;
  Pictogram minusIcon;
  Pictogram plusIcon;
};

// The label moves to the foot of the button and the pictogram sits above it.
void AddPictogram(HoldButton& button, const Pictogram& icon) {
  // A button without a "Label" child, or whose label has no RectTransform, keeps its look and can
  // still get its picture.
  if (Transform* label = button.transform().Find("Label"))
    if (auto* rt = label->gameObject().GetComponent<RectTransform>()) {
      // Anchors at both lower corners with a width delta of 0 stretch the label over the full
      // button width. It then takes up 6 to 32 above the button's foot, whatever the button's
      // height.
      rt->anchorMin = Vec2(0.0f);
      rt->anchorMax = Vec2(1.0f, 0.0f);
      rt->pivot = Vec2(0.5f, 0.0f);
      rt->anchoredPosition = Vec2(0.0f, 6.0f);
      rt->sizeDelta = Vec2(0.0f, 26.0f);
      if (Text* t = label->gameObject().GetComponent<Text>()) t->fontSize = 17;
    }
  // Checked only after the label has moved, so a button without a picture still has its label at
  // the foot, in line with its neighbours.
  if (!icon.sprite) return;
  // The picture is 38 high with its centre 27 below the top edge. On a button 84 high it covers 38
  // to 76 above the foot, 6 clear of the label's upper edge at 32.
  Image& picture = ui::MakeImage(button.transform(), "Pictogram", icon.sprite(),
                                 ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -27.0f), Vec2(38.0f)));
  // The picture lies on top of the button; as a raycast target it could take the press meant for
  // the button.
  picture.raycastTarget = false;
  picture.transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, icon.degrees));
}

}  // namespace

// Turns the C string table into std::strings on the first call and returns the same vector from
// then on, so the reference stays good for the rest of the run.
const std::vector<std::string>& MissionBriefings() {
  static const std::vector<std::string> texts(kBriefings.begin(), kBriefings.end());
  return texts;
}

void BuildGamePlayScene(Engine& engine, Scene&) {
  const GamePlayLayout& l = kLayout;
  GamePlayFrame frame;

  // Component order is start order: the level manager must start before the start-up
  // (its test switch rewrites the saved mission), and the briefing last.
  GameObject& managers = engine.CreateObject("LevelManager");
  auto& levelManager = managers.AddComponent<LevelManager>();
  GameObject& startUpObject = engine.CreateObject("LevelStartingMechanism");
  auto& startUp = startUpObject.AddComponent<LevelStartingMechanism>();
  GameObject& gmObject = engine.CreateObject("GameManager");
  auto& gm = gmObject.AddComponent<GameManager>();
  frame.levelManager = levelManager;
  frame.startUp = startUp;
  frame.gameManager = gm;
  Ref<GameManager> gmRef(gm);

  GameObject& missions = engine.CreateObject("Missions");
  for (int n = 1; n <= kMissionCount; ++n) {
    GameObject& root = engine.CreateObject("Level" + std::to_string(n), &missions.transform());
    root.SetActive(false);
    frame.missionRoots.emplace_back(root);
    levelManager.Levels.emplace_back(root);
  }
  levelManager.curLevel = 0;

  engine.CreateObject("SiteAmbience").AddComponent<SiteAmbience>();

  GameObject& mapObject = engine.CreateObject("MiniMap");
  auto& miniMap = mapObject.AddComponent<MiniMap>();
  miniMap.viewSize = l.miniMapViewMetres;
  miniMap.corner = ScreenCorner::TopRight;
  miniMap.screenFraction = l.miniMapScreenFraction;
  frame.map = mapObject;
  startUp.map = mapObject;
  // The player's arrow: on whatever the current camera follows, turned with it.
  GameObject& playerArrow = engine.CreateObject("PlayerArrow");
  playerArrow.AddComponent<PlayerMarker>().map = mapObject;
  auto& arrowMark = playerArrow.AddComponent<MiniMapMarker>();
  arrowMark.icon = icons::Chevron();
  arrowMark.color = l.playerColor;
  arrowMark.turnsWithObject = true;
  arrowMark.sizeScale = l.playerArrowScale;
  arrowMark.onTop = true;

  // In-play HUD.
  GameObject& hud = ui::MakeCanvas(engine, "HudCanvas", 0);
  GameObject& pnGamePlay = ui::MakeElement(hud.transform(), "pnGamePlay", ui::Rect::Full());
  frame.pnGamePlay = pnGamePlay;
  gm.pnGamePlay = pnGamePlay;
  Button& pauseButton = ui::MakeButton(
      pnGamePlay.transform(), ButtonNames::kPause, "Pause",
      ui::Rect::Anchored(Vec2(0.0f, 1.0f), Vec2(80.0f, -50.0f), l.hudButtonSize),
      [gmRef] {
        if (gmRef) gmRef->btn_pause();
      },
      ui::kTheme.secondaryButton);
  // Labels sit on plates so the machines behind them never cross the text.
  GameObject& missionPlate = ui::MakePanel(pnGamePlay.transform(), "MissionLabelPlate", ui::kTheme.panel,
                                           ui::Rect::Anchored(Vec2(0.0f, 1.0f), l.missionLabelAt, l.missionLabelSize));
  ui::MakeText(missionPlate.transform(), "MissionLabel", "Mission " + std::to_string(Preferences::Instance().Level()),
               ui::Rect::Full(), ui::kTheme.bodySize - 2, TextAnchor::MiddleCenter, ui::kTheme.accent);

  // What the mini-map's marks mean.
  GameObject& legend = ui::MakePanel(pnGamePlay.transform(), "MiniMapLegend", ui::kTheme.panel,
                                     ui::Rect::Anchored(Vec2(1.0f, 1.0f), l.legendAt, l.legendSize));
  legend.GetComponent<Image>()->raycastTarget = false;
  {
    struct Entry {
      std::shared_ptr<Sprite> icon;
      Vec4 color;
      const char* label;
    };
    const Entry entries[] = {{icons::Chevron(), l.playerColor, "You"},
                             {icons::Machine(), scene::kPalette.machineYellow, "Machine"},
                             {icons::Ring(), l.beaconColor, "Goal"}};
    float x = 6.0f;
    for (const Entry& e : entries) {
      Image& icon = ui::MakeImage(legend.transform(), std::string("Legend") + e.label, e.icon,
                                  ui::Rect::Anchored(Vec2(0.0f, 0.5f), Vec2(x + 11.0f, 0.0f), Vec2(22.0f)));
      icon.color = e.color;
      icon.raycastTarget = false;
      const float w = 4.0f + 9.0f * static_cast<float>(std::string(e.label).size());
      ui::MakeText(legend.transform(), std::string("LegendText") + e.label, e.label,
                   ui::Rect::Anchored(Vec2(0.0f, 0.5f), Vec2(x + 24.0f + 0.5f * w, 0.0f), Vec2(w, 30.0f)), 16,
                   TextAnchor::MiddleLeft, ui::kTheme.text);
      x += 24.0f + w;
    }
  }

  GameObject& objectivePlate = ui::MakePanel(pnGamePlay.transform(), "ObjectivePlate", ui::kTheme.panel,
                                             ui::Rect::Anchored(Vec2(0.5f, 1.0f), l.objectiveAt, l.objectiveSize));
  // A margin inside the plate, so a long step shrunk to fit keeps clear of its edges.
  const ui::Rect inset{Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(-24.0f, 0.0f)};
  Text& objectiveText = ui::MakeText(objectivePlate.transform(), "ObjectiveText", "", inset, l.objectiveFontSize,
                                     TextAnchor::MiddleCenter, ui::kTheme.text);
  objectiveText.wrap = false;
  objectiveText.shrinkToFit = true;
  objectiveText.bold = true;
  GameObject& objectiveObject = engine.CreateObject("MissionObjective");
  auto& objective = objectiveObject.AddComponent<MissionObjective>();
  objective.line = objectiveText;
  objective.plate = objectivePlate.GetComponent<Image>();
  objective.plateColor = ui::kTheme.panel;
  objectivePlate.SetActive(false);
  frame.objective = objective;

  // The controls the current step needs glow.
  objectiveObject.AddComponent<ControlHighlight>().objective = objective;

  // Beacons over the current step's targets, and an arrow at the edge to the nearest one off screen.
  auto& beacons = objectiveObject.AddComponent<ObjectiveBeacons>();
  beacons.objective = objective;
  beacons.canvas = hud.GetComponent<Canvas>();
  beacons.miniMap = miniMap;
  for (int i = 0; i < l.beaconCount; ++i) {
    const std::string n = std::to_string(i + 1);
    GameObject& beacon = scene::Node(engine, "Beacon" + n, nullptr);
    GameObject& bob = scene::Node(engine, "Bob", &beacon.transform());
    scene::Glow(bob.transform(), "Cone", PrimitiveMesh::Cone, Vec3(0.0f), l.beaconConeSize, l.beaconColor, l.beaconGlow,
                Vec3(180.0f, 0.0f, 0.0f));
    auto& pulse = bob.AddComponent<Pulse>();
    pulse.bobHeight = l.beaconBob;
    pulse.scaleAmplitude = Vec3(0.12f);
    auto& mark = beacon.AddComponent<MiniMapMarker>();
    mark.icon = icons::Ring();
    mark.color = l.beaconColor;
    mark.clampToEdge = true;
    mark.pulsePeriod = l.mapPulsePeriod;
    mark.sizeScale = l.mapRingScale;
    mark.onTop = true;
    beacon.SetActive(false);
    beacons.beacons.emplace_back(beacon);
  }
  // An arrow (its image points right) and a distance plate, neither catching clicks.
  const auto arrowWithDistance = [&](const std::string& arrowName, const std::string& plateName, Vec2 size,
                                     float degrees) {
    Image& arrow = ui::MakeImage(pnGamePlay.transform(), arrowName, icons::Arrow(),
                                 ui::Rect::Anchored(Vec2(0.0f), Vec2(0.0f), size));
    arrow.color = l.beaconColor;
    arrow.raycastTarget = false;
    arrow.transform().SetLocalEulerAngles(Vec3(0.0f, 0.0f, degrees));
    arrow.gameObject().SetActive(false);
    GameObject& labelPlate = ui::MakePanel(pnGamePlay.transform(), plateName, ui::kTheme.panel,
                                           ui::Rect::Anchored(Vec2(0.0f), Vec2(0.0f), l.distanceSize));
    labelPlate.GetComponent<Image>()->raycastTarget = false;
    // The text on the plate's own object, so the two move and hide as one.
    Text& distance = labelPlate.AddComponent<Text>();
    distance.fontSize = ui::kTheme.bodySize - 4;
    distance.color = ui::kTheme.text;
    distance.bold = true;
    labelPlate.SetActive(false);
    return std::pair<Ref<RectTransform>, Ref<Text>>(*arrow.gameObject().GetComponent<RectTransform>(), distance);
  };
  for (int i = 0; i < l.beaconCount; ++i) {
    const std::string n = std::to_string(i + 1);
    auto [mark, distance] = arrowWithDistance("HiddenMark" + n, "HiddenDistance" + n, l.hiddenMarkSize, -90.0f);
    beacons.hiddenMarks.push_back(mark);
    beacons.hiddenDistances.push_back(distance);
  }
  for (int i = 0; i < l.edgeArrowCount; ++i) {
    const std::string n = std::to_string(i + 1);
    auto [arrow, distance] = arrowWithDistance("EdgeArrow" + n, "EdgeDistance" + n, l.edgeArrowSize, 0.0f);
    beacons.arrows.push_back(arrow);
    beacons.distances.push_back(distance);
  }
  // The way there round what stands in it; the edge arrow follows it.
  frame.route = BuildRouteGuide(engine, objectiveObject, objective, beacons, miniMap);

  // Control panels: on-screen controls feeding the same touch axes as keys and pads.
  // The machines' panels share a holder that goes while no machine is driven
  // (ShowWhileDriving); the missions switch the panels inside it.
  GameObject& machineControls = ui::MakeElement(pnGamePlay.transform(), "MachineControls", ui::Rect::Full());
  frame.MachineControls = machineControls;
  const auto makePanel = [&](const char* name, Transform* parent = nullptr) -> GameObject& {
    GameObject& panel = ui::MakeElement(parent ? *parent : machineControls.transform(), name, ui::Rect::Full());
    panel.SetActive(false);
    return panel;
  };
  const auto leftStick = [&](Vec2 offset) {
    return ui::Rect::Anchored(Vec2(0.0f), l.stickOffset + offset, Vec2(l.stickSize));
  };
  // Rows of -/+ hold buttons up the right edge, one row per arm axis.
  const auto armRows = [&](GameObject& panel, const std::vector<ArmRow>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) {
      const float y = l.armFirstRowY + l.armRowStep * static_cast<float>(r);
      AddPictogram(ui::MakeHoldButton(
                       panel.transform(), rows[r].minusName, rows[r].minusLabel,
                       ui::Rect::Anchored(Vec2(1.0f, 0.0f), Vec2(-l.armColumnX - l.armColumnStep, y), l.armButtonSize),
                       rows[r].axis, -1.0f),
                   rows[r].minusIcon);
      AddPictogram(ui::MakeHoldButton(panel.transform(), rows[r].plusName, rows[r].plusLabel,
                                      ui::Rect::Anchored(Vec2(1.0f, 0.0f), Vec2(-l.armColumnX, y), l.armButtonSize),
                                      rows[r].axis, 1.0f),
                   rows[r].plusIcon);
    }
  };

  // Driving: a stick and a brake. The roller has a panel of its own, which its
  // mission switches with the mixer's.
  const auto drivePanel = [&](const char* name, const std::string& prefix) -> GameObject& {
    GameObject& panel = makePanel(name);
    ui::MakeJoystick(panel.transform(), prefix + "DriveStick", leftStick(Vec2(0.0f)), DriveAxis::kSteering,
                     DriveAxis::kThrottle);
    ui::MakeHoldButton(
        panel.transform(), prefix + "HandbrakeButton", "Brake",
        ui::Rect::Anchored(Vec2(0.0f), l.stickOffset + Vec2(l.stickSize * 0.5f + 90.0f, -40.0f), l.armButtonSize),
        DriveAxis::kHandbrake, 1.0f);
    const Vec2 brakeAt = l.stickOffset + Vec2(l.stickSize * 0.5f + 90.0f, -40.0f);
    const Vec2 speedAt = brakeAt + Vec2(0.0f, 0.5f * (l.armButtonSize.y + l.speedPlateSize.y) + l.speedPlateGap);
    GameObject& plate = ui::MakePanel(panel.transform(), prefix + "SpeedPlate", ui::kTheme.panel,
                                      ui::Rect::Anchored(Vec2(0.0f), speedAt, l.speedPlateSize));
    plate.GetComponent<Image>()->raycastTarget = false;
    Text& speed = ui::MakeText(plate.transform(), prefix + "SpeedText", "", ui::Rect::Full(), l.speedFontSize,
                               TextAnchor::MiddleCenter, ui::kTheme.text);
    speed.bold = true;
    speed.wrap = false;
    plate.AddComponent<SpeedReadout>().text = speed;
    return panel;
  };
  GameObject& vehicleCtrl = drivePanel("VehicleCtrl", "");
  GameObject& rollerCtrl = drivePanel("RollerCtrl", "Roller");
  GameObject& excCtrl = makePanel("ExcCtrl");
  // No bucket row: the bucket curls and tips by itself (Digging), and no arm
  // lets the player work its tool, so such buttons would move nothing.
  armRows(excCtrl, {{"ExcvatorBody",
                     "SwingLeftButton",
                     "Swing left",
                     "SwingRightButton",
                     "Swing right",
                     {icons::Turn},
                     {icons::TurnRight}},
                    {"ExcvatorArm",
                     "BoomDownButton",
                     "Boom down",
                     "BoomUpButton",
                     "Boom up",
                     {icons::Triangle, -90.0f},
                     {icons::Triangle, 90.0f}},
                    {"ExcvatorForeArm",
                     "ArmInButton",
                     "Arm in",
                     "ArmOutButton",
                     "Arm out",
                     {icons::Triangle, 180.0f},
                     {icons::Triangle, 0.0f}}});
  GameObject& pickerCtrl = makePanel("PickerCtrl");
  armRows(pickerCtrl, {{"ExcvatorArm",
                        "PickerArmDownButton",
                        "Arm down",
                        "PickerArmUpButton",
                        "Arm up",
                        {icons::Triangle, -90.0f},
                        {icons::Triangle, 90.0f}}});
  // The walking stick's holder goes while the worker's camera is not on show.
  GameObject& walkingControls = ui::MakeElement(pnGamePlay.transform(), "WalkingControls", ui::Rect::Full());
  frame.WalkingControls = walkingControls;
  GameObject& workerCtrl = makePanel("WorkerCtrl", &walkingControls.transform());
  ui::MakeJoystick(workerCtrl.transform(), "WalkStick", leftStick(Vec2(0.0f)), WalkAxis::kX, WalkAxis::kY);
  frame.VehicleCtrl = vehicleCtrl;
  frame.ExcCtrl = excCtrl;
  frame.PickerCtrl = pickerCtrl;
  frame.WorkerCtrl = workerCtrl;
  frame.RollerCtrl = rollerCtrl;
  startUp.VehicleCtrl = frame.VehicleCtrl;
  startUp.ExcCtrl = frame.ExcCtrl;
  startUp.PickerCtrl = frame.PickerCtrl;

  // Countdown panel, shown by a Timer when a mission has one.
  GameObject& timerPanel =
      ui::MakePanel(pnGamePlay.transform(), "TimerPanel", ui::kTheme.panel,
                    ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -110.0f), Vec2(160.0f, 60.0f)));
  frame.timerText = ui::MakeText(timerPanel.transform(), "TimeText", "", ui::Rect::Full(), ui::kTheme.headingSize);
  timerPanel.SetActive(false);
  frame.timerPanel = timerPanel;

  // Instruction line: hidden until an instruction is shown.
  GameObject& instruct = ui::MakePanel(hud.transform(), "RuntimeInstruct", ui::kTheme.panel,
                                       ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -60.0f), l.instructionSize));
  instruct.GetComponent<Image>()->SetEnabled(false);
  GameObject& instructText =
      ui::MakeText(instruct.transform(), "InstructionText", "", ui::Rect::Full(), ui::kTheme.bodySize).gameObject();
  instructText.SetActive(false);
  instruct.AddComponent<RunTimeInst>();
  frame.RuntimeInstruct = instruct;
  startUp.RuntimeInstruct = instruct;

  // Dialogs over the HUD.
  GameObject& dialogs = ui::MakeCanvas(engine, "DialogCanvas", 10);
  const auto dialog = [&](const char* name, const char* title, const char* body) -> GameObject& {
    GameObject& panel = ui::MakePanel(dialogs.transform(), name, ui::kTheme.dim);
    GameObject& window =
        ui::MakePanel(panel.transform(), "Window", ui::kTheme.panel, ui::Rect::Centered(Vec2(0.0f), l.windowSize));
    ui::MakeTitle(window.transform(), title, 60.0f);
    if (body)
      ui::MakeText(window.transform(), "Message", body,
                   ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -130.0f), Vec2(620.0f, 50.0f)), ui::kTheme.bodySize,
                   TextAnchor::MiddleCenter, ui::kTheme.mutedText);
    panel.SetActive(false);
    return window;
  };
  const auto dialogButton = [&](GameObject& window, int row, const char* name, const char* label, auto handler,
                                bool primary) {
    return &ui::MakeButton(
        window.transform(), name, label,
        ui::Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(0.0f, 60.0f + l.dialogButtonStep * static_cast<float>(row)),
                           l.dialogButtonSize),
        handler, primary ? ui::kTheme.button : ui::kTheme.secondaryButton);
  };

  GameObject& pauseWindow = dialog("pnPause", l.pauseTitle, nullptr);
  Button* resumeButton = dialogButton(
      pauseWindow, 2, "ResumeButton", "Resume",
      [gmRef] {
        if (gmRef) gmRef->btn_resume();
      },
      true);
  dialogButton(
      pauseWindow, 1, "PauseReplayButton", "Restart",
      [gmRef] {
        if (gmRef) gmRef->btn_Replay();
      },
      false);
  dialogButton(
      pauseWindow, 0, ButtonNames::kPauseMainMenu, "Main Menu",
      [gmRef] {
        if (gmRef) gmRef->btn_MainMenu();
      },
      false);
  // Side by side above the other three: two smaller buttons.
  const auto pauseSide = [&](float side, const char* name, const char* label, std::function<void()> handler) {
    return &ui::MakeButton(
        pauseWindow.transform(), name, label,
        ui::Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(side * l.pauseSideButtonX, 60.0f + l.dialogButtonStep * 3.0f),
                           l.pauseSideButtonSize),
        std::move(handler), ui::kTheme.secondaryButton);
  };
  Engine* e = &engine;
  SettingsMenu& settings = BuildSettingsPanel(engine, dialogs.transform());
  Ref<SettingsMenu> settingsRef(settings);
  pauseSide(-1.0f, ButtonNames::kPauseSettings, l.settings, [settingsRef] {
    if (settingsRef) settingsRef->Open();
  });
  Button* saveReplay = pauseSide(1.0f, ButtonNames::kSaveReplay, l.saveReplay, {});
  Ref<Button> saveRef(*saveReplay);
  saveReplay->AddListener([e, saveRef] {
    InputRecorder* recorder = InputRecorder::Find(*e);
    if (!recorder) {
      e->log().Write("Replay not saved: nothing is recording this run");
      return;
    }
    if (recorder->SaveReplay() && saveRef)
      if (Transform* label = saveRef->transform().Find("Label"))
        if (auto* text = label->gameObject().GetComponent<Text>()) text->text = kLayout.replaySaved;
  });
  gm.pnPause = pauseWindow.transform().parent()->gameObject();

  GameObject& completeWindow = dialog("pnLevelComplete", l.completeTitle, l.completeText);
  Button* next = dialogButton(
      completeWindow, 2, ButtonNames::kNext, "Next Mission",
      [gmRef] {
        if (gmRef) gmRef->btn_Next();
      },
      true);
  dialogButton(
      completeWindow, 1, ButtonNames::kCompleteReplay, "Replay",
      [gmRef] {
        if (gmRef) gmRef->btn_Replay();
      },
      false);
  dialogButton(
      completeWindow, 0, ButtonNames::kCompleteMainMenu, "Main Menu",
      [gmRef] {
        if (gmRef) gmRef->btn_MainMenu();
      },
      false);
  gm.pnLevelComplete = completeWindow.transform().parent()->gameObject();
  // The mission's time and the best, written by the clock as the mission completes.
  Text& resultTime = ui::MakeText(completeWindow.transform(), "ResultTime", "",
                                  ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -185.0f), Vec2(620.0f, 44.0f)),
                                  ui::kTheme.bodySize + 2, TextAnchor::MiddleCenter, ui::kTheme.accent);
  resultTime.bold = true;
  auto& clock = gmObject.AddComponent<MissionClock>();
  clock.manager = gm;
  clock.resultLine = resultTime;
  gm.nextButton = next->gameObject();

  GameObject& failedWindow = dialog("pnGameOver", l.failedTitle, l.failedText);
  dialogButton(
      failedWindow, 1, "RetryButton", "Try Again",
      [gmRef] {
        if (gmRef) gmRef->btn_Replay();
      },
      true);
  dialogButton(
      failedWindow, 0, ButtonNames::kFailedMainMenu, "Main Menu",
      [gmRef] {
        if (gmRef) gmRef->btn_MainMenu();
      },
      false);
  gm.pnGameOver = failedWindow.transform().parent()->gameObject();

  // The briefing: open as the mission begins, with the game held until it is closed.
  GameObject& briefing = ui::MakePanel(dialogs.transform(), "BriefingPanel", ui::kTheme.dim);
  GameObject& briefWindow =
      ui::MakePanel(briefing.transform(), "Window", ui::kTheme.panel, ui::Rect::Centered(Vec2(0.0f), l.briefingSize));
  ui::MakeTitle(briefWindow.transform(), l.briefingHeading, 55.0f);
  ui::MakeText(briefWindow.transform(), "MissionNumber", "Mission " + std::to_string(Preferences::Instance().Level()),
               ui::Rect::Anchored(Vec2(0.5f, 1.0f), Vec2(0.0f, -115.0f), Vec2(600.0f, 40.0f)), ui::kTheme.bodySize + 4,
               TextAnchor::MiddleCenter, ui::kTheme.text);
  Text& briefingText = ui::MakeText(briefWindow.transform(), "BriefingText", "",
                                    {Vec2(0.0f), Vec2(1.0f), Vec2(0.0f, -20.0f), Vec2(-90.0f, -260.0f)},
                                    ui::kTheme.bodySize, TextAnchor::UpperLeft);
  GameObject& missionUIObject = engine.CreateObject("MissionUI");
  auto& missionUI = missionUIObject.AddComponent<MissionUI>();
  missionUI.panelMission = briefing;
  missionUI.txtMission = briefingText;
  missionUI.missions = MissionBriefings();
  Ref<MissionUI> briefRef(missionUI);
  Button& closeBriefing =
      ui::MakeButton(briefWindow.transform(), ButtonNames::kCloseBriefing, l.briefingClose,
                     ui::Rect::Anchored(Vec2(0.5f, 0.0f), Vec2(0.0f, 60.0f), l.dialogButtonSize), [briefRef] {
                       if (briefRef) briefRef->btnCloseBriefing();
                     });
  Button& briefingButton = ui::MakeButton(
      pnGamePlay.transform(), ButtonNames::kBriefing, "Briefing",
      ui::Rect::Anchored(Vec2(0.0f, 1.0f), Vec2(230.0f, -50.0f), Vec2(150.0f, 64.0f)),
      [briefRef] {
        if (briefRef) briefRef->btnOpenBriefing();
      },
      ui::kTheme.secondaryButton);
  briefing.SetActive(false);
  frame.missionUI = missionUI;

  // The mini-map is drawn outside the canvases: it goes while a dialog is open.
  auto& cover = engine.CreateObject("HideUnderPanels").AddComponent<HideUnderPanels>();
  cover.panels = {gm.pnPause, gm.pnLevelComplete, gm.pnGameOver, Ref<GameObject>(briefing), gm.pnPleaseWait};
  cover.components = {Ref<Component>(&miniMap)};
  cover.objects = {Ref<GameObject>(legend)};

  // Keyboard and gamepad reach the same buttons: Escape (or Start) pauses and
  // resumes, Return starts the mission from the briefing.
  GameObject& shortcuts = engine.CreateObject("KeyShortcuts");
  auto& pauseKey = shortcuts.AddComponent<KeyShortcut>();
  pauseKey.key = l.pauseKey;
  pauseKey.buttons = {Ref<Button>(resumeButton), Ref<Button>(pauseButton)};
  // Escape on the settings screen closes that screen, not the pause.
  pauseKey.blockers = {Ref<GameObject>(briefing), Ref<GameObject>(settings.gameObject())};
  auto& startKey = shortcuts.AddComponent<KeyShortcut>();
  startKey.key = ControlKey::kStart;
  startKey.buttons = {Ref<Button>(closeBriefing)};
  // Keys for the HUD's other buttons, which nothing reaches under a dialog.
  const std::vector<Ref<GameObject>> dialogsOpen{Ref<GameObject>(briefing), gm.pnPause, gm.pnLevelComplete,
                                                 gm.pnGameOver, Ref<GameObject>(settings.gameObject())};
  auto& briefingKey = shortcuts.AddComponent<KeyShortcut>();
  briefingKey.key = ControlKey::kBriefing;
  briefingKey.buttons = {Ref<Button>(briefingButton)};
  briefingKey.blockers = dialogsOpen;

  // Over everything while a scene is being left.
  GameObject& wait = ui::MakePanel(dialogs.transform(), "pnPleaseWait", ui::kTheme.backdrop);
  ui::MakeText(wait.transform(), "PleaseWaitText", l.pleaseWait, ui::Rect::Full(), ui::kTheme.headingSize);
  gm.pnPleaseWait = wait;
  gm.levelManager = levelManager;

  // The controls help lists what this mission's machines use.
  // ... and, once a panel shows, only what the machine in hand uses.
  const int level = Preferences::Instance().Level();
  const MissionHelp& help = level >= 1 && level <= kMissionCount ? kHelp[static_cast<size_t>(level - 1)] : kHelp[0];
  auto& follow = engine.CreateObject("HelpForPanels").AddComponent<HelpForPanels>();
  if (level >= 1 && level <= kMissionCount) follow.fallback = help.groups;
  follow.always = {"Mission"};
  follow.entries = {{vehicleCtrl, "Driving"},
                    {rollerCtrl, "Driving"},
                    {excCtrl, help.armPanel},
                    {pickerCtrl, "Magnet picker arm"},
                    {workerCtrl, "Walking"}};

  BuildMissionContent(engine, frame);

  // The worker's tool buttons are the missions' own: one key for whichever shows.
  auto& workKey = shortcuts.AddComponent<KeyShortcut>();
  workKey.key = ControlKey::kWork;
  workKey.blockers = dialogsOpen;
  for (const char* name : {ButtonNames::kWork, ButtonNames::kHammer})
    if (GameObject* o = engine.Find(name, true); o && o->GetComponent<Button>()) {
      workKey.buttons.push_back(Ref<Button>(*o->GetComponent<Button>()));
      follow.entries.push_back({Ref<GameObject>(*o), "Site work"});
    }
  if (auto* controlsHelp = engine.FindObjectOfType<ControlsHelp>(true)) {
    controlsHelp->SetGroups(follow.Groups());
    follow.help = controlsHelp;
  }
}

}  // namespace ws
