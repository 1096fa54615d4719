/*
 * Checks what a mission number switches on when the gameplay scene starts. Build makes a reduced
 * scene in which the switchable objects begin inactive, and StartMission stores a number, loads
 * the scene and runs the frame in which the level manager and the start-up table act. The results
 * are then compared with kRows, which lists for each mission its active objects, driven vehicle
 * and instruction. Further tests cover numbers outside the missions, the forced test mission and
 * the placing of the player. The raw pointers in the fixture are set anew by each Build.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FlowFixture.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LevelStartingMechanism.h"
#include "game/flow/RunTimeInst.h"
#include "platform/physics/Collider.h"
#include "platform/physics/VehicleController.h"
#include "platform/render/MiniMap.h"
#include "platform/ui/Graphics.h"

namespace ws {
namespace {

using test::FlowTest;

// These are object names in the built scene as well as keys of the field map in Build and values
// in kRows, so a spelling has to change in all of them together.
const std::vector<std::string> kVehicles{"Excavator", "Buldozer", "MobileMagnetCrane", "MagnetPicker", "Van",
                                         "Loader",    "Mixture"};
// Everything the table may activate; all inactive as the scene is loaded.
const std::vector<std::string> kSwitchable{
    "ExcavatorCam", "BuldozerCam",   "MobileMagnetCraneCam", "MagnetPickerCam", "VanCam",    "LoaderCam",
    "MixtureCam",   "Lev2Indicator", "Lev7Indicator",        "Lev4Pipe",        "Lev8Pipes", "VehicleCtrl",
    "ExcCtrl",      "PickerCtrl"};
// The two scene positions differ from each position in the mission checks, so both a move and a
// vehicle left where it was can be told apart.
const Vec3 kBuldozerScenePos{10.0f, 0.0f, 20.0f};
const Vec3 kPickerScenePos{-5.0f, 0.0f, 3.0f};

// A gameplay scene reduced to what the start-up touches.
class StartUpTest : public FlowTest {
 protected:
  StartUpTest() {
    AddScene("GamePlay", [this](Engine& e, ws::Scene&) { Build(e); });
  }

  // Objects are created first, then looked up by name to receive their components and starting
  // states. A name missing from the field map would make the lookups below dereference nothing.
  void Build(Engine& e) {
    GameObject& lm = e.CreateObject("LevelManager");
    levelManager = &lm.AddComponent<LevelManager>();
    for (int n = 1; n <= 10; ++n) {
      GameObject& root = e.CreateObject("Level" + std::to_string(n));
      root.SetActive(false);
      levelManager->Levels.emplace_back(root);
    }
    startUp = &e.CreateObject("LevelStartingMechanism").AddComponent<LevelStartingMechanism>();
    LevelStartingMechanism& s = *startUp;

    GameObject& mapObject = e.CreateObject("MiniMap");
    // A target that is no vehicle, so a mini-map left alone can be told from one handed to a
    // vehicle.
    sceneTarget = &e.CreateObject("SceneTarget");
    mapObject.AddComponent<MiniMap>().SetTarget(sceneTarget);
    s.map = mapObject;

    std::map<std::string, Ref<GameObject>*> fields{{"Excavator", &s.Excavator},
                                                   {"Buldozer", &s.Buldozer},
                                                   {"MobileMagnetCrane", &s.MobileMagnetCrane},
                                                   {"MagnetPicker", &s.MagnetPicker},
                                                   {"Van", &s.Van},
                                                   {"Loader", &s.Loader},
                                                   {"Mixture", &s.Mixture},
                                                   {"ExcavatorCam", &s.ExcavatorCam},
                                                   {"BuldozerCam", &s.BuldozerCam},
                                                   {"MobileMagnetCraneCam", &s.MobileMagnetCraneCam},
                                                   {"MagnetPickerCam", &s.MagnetPickerCam},
                                                   {"VanCam", &s.VanCam},
                                                   {"LoaderCam", &s.LoaderCam},
                                                   {"MixtureCam", &s.MixtureCam},
                                                   {"Lev2Indicator", &s.Lev2Indicator},
                                                   {"Lev7Indicator", &s.Lev7Indicator},
                                                   {"Lev2Pipe", &s.Lev2Pipe},
                                                   {"Lev4Pipe", &s.Lev4Pipe},
                                                   {"Lev8Pipes", &s.Lev8Pipes},
                                                   {"VehicleCtrl", &s.VehicleCtrl},
                                                   {"ExcCtrl", &s.ExcCtrl},
                                                   {"PickerCtrl", &s.PickerCtrl}};
    // Creates one object per key and assigns it to the field of the same name, so the test can
    // reach by name what the start-up reaches through its fields.
    for (auto& [name, field] : fields) *field = e.CreateObject(name);
    for (const auto& v : kVehicles) e.Find(v)->AddComponent<VehicleController>();
    for (const auto& n : kSwitchable) e.Find(n)->SetActive(false);
    // Lev2Pipe stays active and is therefore not in kSwitchable. Its collider starts off, so that
    // mission 2 can be seen turning it on.
    e.Find("Lev2Pipe", true)->AddComponent<BoxCollider>().SetEnabled(false);
    s.Buldozer->transform().SetLocalPosition(kBuldozerScenePos);
    s.MagnetPicker->transform().SetLocalPosition(kPickerScenePos);

    // The instruction begins hidden in both its parts, the picture disabled and the text child
    // inactive, and both exist before RunTimeInst is added.
    GameObject& inst = e.CreateObject("RuntimeInstruct");
    inst.AddComponent<Image>().SetEnabled(false);
    GameObject& line = e.CreateObject("InstructionText", &inst.transform());
    line.AddComponent<Text>();
    line.SetActive(false);
    inst.AddComponent<RunTimeInst>();
    s.RuntimeInstruct = inst;
  }

  // The number has to be stored before the load, and the one frame lets the new objects start.
  // Each call builds a fresh scene, so nothing switched by one mission reaches the next.
  void StartMission(int level) {
    prefs().SetLevel(level);
    engine.LoadSceneNow("GamePlay");
    Frames(1);
  }

  // Inactive objects are included, since most checks ask about objects that should be off. The
  // name must exist, as the result is dereferenced.
  GameObject& Obj(const std::string& name) { return *engine.Find(name, true); }
  bool Driven(const std::string& vehicle) { return Obj(vehicle).GetComponent<VehicleController>()->driverControl(); }
  GameObject* MapTarget() { return Obj("MiniMap").GetComponent<MiniMap>()->target(); }
  // Counts as shown only when picture and text are both on, so EXPECT_FALSE alone would pass with
  // one of them left on.
  bool InstructionShown() {
    return Obj("RuntimeInstruct").GetComponent<Image>()->enabled() && Obj("InstructionText").activeSelf();
  }
  std::string InstructionText() { return Obj("InstructionText").GetComponent<Text>()->text; }

  LevelManager* levelManager = nullptr;
  LevelStartingMechanism* startUp = nullptr;
  GameObject* sceneTarget = nullptr;
};

// One mission's expected result. An empty instruction means none is shown, and seconds is then not
// read.
struct Row {
  int level;
  std::set<std::string> activated;
  std::string vehicle;  // driven, followed by the mini-map
  std::string instruction;
  int seconds;
};

// Each activated set is complete: a name in kSwitchable that the row leaves out must stay
// inactive. Missions 2 and 7 differ only in their indicator, and 9 has the same set with no
// indicator, so a mix-up between these rows shows there.
const std::vector<Row> kRows{
    {1,
     {"ExcCtrl", "VehicleCtrl", "ExcavatorCam"},
     "Excavator",
     "Drive the excavator to the site and dig the defected place",
     8},
    {2,
     {"VehicleCtrl", "ExcCtrl", "MobileMagnetCraneCam", "Lev2Indicator"},
     "MobileMagnetCrane",
     "Drive the magnet excavator to the site",
     4},
    {3, {"VehicleCtrl", "VanCam"}, "Van", "Drive the Van to the colonial house", 4},
    {4, {"VehicleCtrl", "LoaderCam", "Lev4Pipe"}, "Loader", "Drive the Loader to the colonial house", 4},
    {5, {"VehicleCtrl", "PickerCtrl", "MagnetPickerCam"}, "MagnetPicker", "Pick the hydrant and drive to the place", 6},
    {6, {"ExcCtrl", "VehicleCtrl", "ExcavatorCam"}, "Excavator", "", 0},
    {7, {"VehicleCtrl", "ExcCtrl", "MobileMagnetCraneCam", "Lev7Indicator"}, "MobileMagnetCrane", "", 0},
    {8, {"VehicleCtrl", "LoaderCam", "Lev8Pipes"}, "Loader", "", 0},
    {9, {"VehicleCtrl", "ExcCtrl", "MobileMagnetCraneCam"}, "MobileMagnetCrane", "", 0},
    {10, {"VehicleCtrl", "MixtureCam"}, "Mixture", "", 0},
};

void ExpectNear(Vec3 actual, Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(StartUpTest, EachMissionRowActivatesItsObjectsAndHandsOverItsVehicle) {
  for (const Row& row : kRows) {
    SCOPED_TRACE("mission " + std::to_string(row.level));
    StartMission(row.level);
    // Membership in the row's set gives the expected flag, so missing and surplus activations both
    // fail, with the object's name in the message.
    for (const auto& name : kSwitchable) EXPECT_EQ(Obj(name).activeSelf(), row.activated.count(name) == 1) << name;
    // Exactly the row's vehicle may take the driver's input. The others are checked too, since two
    // driven vehicles would answer the same controls.
    for (const auto& v : kVehicles) EXPECT_EQ(Driven(v), v == row.vehicle) << v;
    EXPECT_EQ(MapTarget(), &Obj(row.vehicle));
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(Obj("Level" + std::to_string(n)).activeSelf(), n == row.level);
    EXPECT_TRUE(engine.log().Contains("level " + std::to_string(row.level)));
    EXPECT_EQ(Obj("Lev2Pipe").GetComponent<BoxCollider>()->enabled(), row.level == 2);

    // The bulldozer moves only in missions 1 and 2, the magnet picker only in 4.
    const Transform& dozer = Obj("Buldozer").transform();
    if (row.level == 1) {
      ExpectNear(dozer.localPosition(), {146.6385f, -2.205663f, 129.071f});
      // ExpectNear compares plain numbers, so a pitch of -0.001 would not match the same angle
      // written near 360. Normalising the expected value puts both in one form.
      ExpectNear(dozer.localEulerAngles(), NormalizeEuler({-0.001f, 1.83f, 0.0f}));
    } else if (row.level == 2) {
      ExpectNear(dozer.localPosition(), {122.546f, -2.206f, 69.748f});
      ExpectNear(dozer.localEulerAngles(), {0.0f, 0.0f, 0.0f});
      ExpectNear(Obj("Lev2Pipe").transform().localPosition(), {-23.58f, 2.66f, 0.65f});
      ExpectNear(Obj("Lev2Pipe").transform().localEulerAngles(), {0.0f, 43.36f, 0.0f});
    } else {
      ExpectNear(dozer.localPosition(), kBuldozerScenePos);
    }
    if (row.level == 4) {
      ExpectNear(Obj("MagnetPicker").transform().localPosition(), {110.0259f, -2.159f, 60.759f});
      ExpectNear(Obj("MagnetPicker").transform().localEulerAngles(), {0.0f, 270.0f, 0.0f});
    } else {
      ExpectNear(Obj("MagnetPicker").transform().localPosition(), kPickerScenePos);
    }

    // Missions 6 to 10 have no instruction, so there is no time to wait out and the loop goes on
    // to the next row.
    if (row.instruction.empty()) {
      EXPECT_FALSE(InstructionShown());
      continue;
    }
    EXPECT_TRUE(InstructionShown());
    EXPECT_EQ(InstructionText(), row.instruction);
    // Mission 1 is checked 7.98 s and 8.02 s after its first frame, one on either side of its 8
    // seconds.
    Seconds(row.seconds - 0.02);
    EXPECT_TRUE(InstructionShown()) << "hidden before its " << row.seconds << " s";
    Seconds(0.04);
    EXPECT_FALSE(InstructionShown());
  }
}

TEST_F(StartUpTest, NumbersOutsideTheMissionsChangeNothing) {
  // The numbers just below and just above the missions, and a negative one.
  for (int level : {0, 11, -3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    StartMission(level);
    for (const auto& name : kSwitchable) EXPECT_FALSE(Obj(name).activeSelf()) << name;
    for (const auto& v : kVehicles) EXPECT_FALSE(Driven(v)) << v;
    for (int n = 1; n <= 10; ++n) EXPECT_FALSE(Obj("Level" + std::to_string(n)).activeSelf());
    // With no vehicle handed over, the map still follows the target the scene gave it.
    EXPECT_EQ(MapTarget(), &Obj("SceneTarget"));
    EXPECT_FALSE(InstructionShown());
    // The number is logged even though no row belongs to it.
    EXPECT_TRUE(engine.log().Contains("level " + std::to_string(level)));
  }
}

TEST_F(StartUpTest, TestSwitchForcesTheMissionAndStoresIt) {
  // The switch is set inside the scene's builder, after Build has made the level manager and
  // before the first frame, so it is in place when the mission is chosen.
  AddScene("ForcedGamePlay", [this](Engine& e, ws::Scene&) {
    Build(e);
    levelManager->testLevel = true;
    levelManager->testLevelNum = 7;
  });
  prefs().SetLevel(2);
  engine.LoadSceneNow("ForcedGamePlay");
  Frames(1);
  EXPECT_EQ(levelManager->curLevel, 7);
  // The forced 7 replaces the stored 2, so later scenes that read the mission number follow it as
  // well.
  EXPECT_EQ(store->GetInt("level", 0), 7);
  EXPECT_TRUE(Obj("Level7").activeSelf());
  EXPECT_FALSE(Obj("Level2").activeSelf());
  // The level manager starts first, so the table follows the forced mission.
  EXPECT_TRUE(Obj("Lev7Indicator").activeSelf());
  // Mission 2 hands over the same crane, so this check alone would not tell the two missions
  // apart. The indicator and level root above do.
  EXPECT_TRUE(Driven("MobileMagnetCrane"));
  EXPECT_TRUE(engine.log().Contains("level 7"));
}

TEST_F(StartUpTest, PlayerIsPlacedAtTheMissionSpawnOnlyWhenAsked) {
  const Vec3 start{1.0f, 2.0f, 3.0f};
  for (bool respawn : {true, false}) {
    SCOPED_TRACE(respawn ? "respawn on" : "respawn off");
    // respawn and start are captured by value because the registered builder outlives this round
    // of the loop. Each round also uses its own scene name.
    AddScene(respawn ? "Respawn" : "NoRespawn", [this, respawn, start](Engine& e, ws::Scene&) {
      Build(e);
      GameObject& player = e.CreateObject("Player");
      player.transform().SetPosition(start);
      levelManager->Player = player;
      levelManager->respawnPlayer = respawn;
      if (!respawn) return;  // and no spawns at all: they must not be read
      for (int n = 1; n <= 10; ++n) {
        GameObject& spawn = e.CreateObject("Spawn" + std::to_string(n));
        // Spawn n stands at x = 10n and is turned by 9n degrees, so each one can be recognised by
        // its numbers.
        spawn.transform().SetPosition(Vec3(10.0f * static_cast<float>(n), 0.0f, 0.0f));
        spawn.transform().SetEulerAngles(Vec3(0.0f, 9.0f * static_cast<float>(n), 0.0f));
        levelManager->playerSpawns.emplace_back(spawn);
      }
    });
    prefs().SetLevel(3);
    engine.LoadSceneNow(respawn ? "Respawn" : "NoRespawn");
    Frames(1);
    const Transform& player = Obj("Player").transform();
    if (respawn) {
      // Mission 3 takes the third spawn, at x = 30 and 27 degrees. An index off by one would give
      // 20 and 18, or 40 and 36.
      ExpectNear(player.position(), {30.0f, 0.0f, 0.0f});
      EXPECT_NEAR(player.eulerAngles().y, 27.0f, 1e-3f);
    } else {
      ExpectNear(player.position(), start);
    }
  }
}

}  // namespace
}  // namespace ws
