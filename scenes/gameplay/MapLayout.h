#pragma once
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "scenes/gameplay/SceneKit.h"

namespace ws {

// The construction map in one place: every site, pose and size the map, the
// rigs' start poses and the mission objects are placed by. World metres,
// +x east, +z north, headings in degrees clockwise from north. Ground top
// y = groundTop; a pose's y is the root height it rests at. See docs/map.md.
struct MapLayout {
  // An axis-aligned patch of ground, in x and z.
  struct Area {
    std::string name;
    Vec2 min;
    Vec2 max;
    Vec2 center() const { return 0.5f * (min + max); }
    Vec2 size() const { return max - min; }
  };
  struct Road {
    std::string name;
    Vec2 from;
    Vec2 to;  // straight along x or z
    float width = 8.0f;
  };
  enum class Look { House, Colonial, Warehouse, Office, Toilet, Shed };
  struct Building {
    std::string name;
    Look look = Look::House;
    Vec2 center;
    Vec2 size;  // footprint across (local x) and deep (local z)
    float height = 5.0f;
    float yaw = 0.0f;  // the front faces this heading
    Vec4 walls{0.9f, 0.86f, 0.78f, 1.0f};
  };
  // A fence line from one point to another; solid, with posts.
  struct Fence {
    Vec2 from;
    Vec2 to;
    float height = 1.8f;
    bool mesh = true;  // site mesh panels; false: a low wooden garden fence
  };
  // A hole in the ground that a mission digs or works in; the ground is cut
  // open there and every other mission fills it.
  struct Pit {
    std::string name;
    Vec2 center;
    Vec2 size;
    float depth = 1.3f;
    int mission = 1;
  };
  enum class PropKind { Tree, Pine, Cone, Barrier, PipeStack, SandPile, Pallet, Lamp, Container, TowerCrane, PipeRack };
  struct Prop {
    PropKind kind;
    Vec2 at;
    float yaw = 0.0f;
    float size = 1.0f;
  };

  float groundTop = -2.55f;
  Area bounds{"Map", {40.0f, 10.0f}, {210.0f, 200.0f}};

  std::vector<Road> roads{
      {"RoadA", {40.0f, 64.0f}, {210.0f, 64.0f}},
      {"RoadC", {40.0f, 136.0f}, {210.0f, 136.0f}},
      {"RoadB", {130.0f, 10.0f}, {130.0f, 132.0f}},
      {"RoadD", {192.0f, 68.0f}, {192.0f, 132.0f}},
  };
  // Worked ground: dirt and gravel over the grass.
  std::vector<Area> dirtAreas{
      {"NorthYard", {100.0f, 141.0f}, {178.0f, 184.0f}},
      {"Site2", {108.0f, 69.0f}, {127.0f, 92.0f}},
      {"PipelineField", {50.0f, 146.0f}, {96.0f, 190.0f}},
  };
  std::vector<Area> gravelAreas{
      {"Depot", {82.0f, 96.0f}, {125.0f, 131.0f}},
      {"EquipmentYard", {135.0f, 110.0f}, {162.0f, 131.0f}},
      {"NewRoad", {174.0f, 74.0f}, {186.0f, 128.0f}},
  };
  Pit pit1{"Pit1", {147.0f, 151.0f}, {3.2f, 3.2f}, 1.3f, 1};
  Pit pit6{"Pit6", {136.3f, 151.0f}, {4.0f, 4.0f}, 1.7f, 6};

  std::vector<Building> buildings{
      {"ColonialHouse", Look::Colonial, {143.0f, 45.0f}, {14.0f, 10.0f}, 7.0f, 0.0f, {0.95f, 0.94f, 0.9f, 1.0f}},
      {"WarehouseA", Look::Warehouse, {96.0f, 47.0f}, {12.0f, 16.0f}, 7.5f, 0.0f, {0.62f, 0.66f, 0.7f, 1.0f}},
      {"WarehouseB", Look::Warehouse, {112.0f, 47.0f}, {12.0f, 16.0f}, 7.5f, 0.0f, {0.7f, 0.62f, 0.52f, 1.0f}},
      {"HouseSW1", Look::House, {60.0f, 48.0f}, {9.0f, 8.0f}, 5.5f, 0.0f, {0.88f, 0.82f, 0.68f, 1.0f}},
      {"HouseSW2", Look::House, {74.0f, 48.0f}, {9.0f, 8.0f}, 5.5f, 0.0f, {0.82f, 0.86f, 0.9f, 1.0f}},
      {"HouseSE1", Look::House, {164.0f, 48.0f}, {9.0f, 8.0f}, 5.5f, 0.0f, {0.9f, 0.8f, 0.8f, 1.0f}},
      {"HouseSE2", Look::House, {178.0f, 48.0f}, {9.0f, 8.0f}, 5.5f, 0.0f, {0.85f, 0.88f, 0.78f, 1.0f}},
      {"HouseSE3", Look::House, {193.0f, 48.0f}, {9.0f, 8.0f}, 5.5f, 0.0f, {0.92f, 0.88f, 0.72f, 1.0f}},
      {"HouseNW1", Look::House, {60.0f, 82.0f}, {9.0f, 8.0f}, 5.5f, 180.0f, {0.86f, 0.78f, 0.66f, 1.0f}},
      {"HouseNW2", Look::House, {74.0f, 82.0f}, {9.0f, 8.0f}, 5.5f, 180.0f, {0.8f, 0.84f, 0.86f, 1.0f}},
      {"HouseNW3", Look::House, {88.0f, 82.0f}, {9.0f, 8.0f}, 5.5f, 180.0f, {0.9f, 0.85f, 0.75f, 1.0f}},
      {"HouseNE1", Look::House, {146.0f, 82.0f}, {9.0f, 8.0f}, 5.5f, 180.0f, {0.84f, 0.8f, 0.9f, 1.0f}},
      {"HouseNE2", Look::House, {159.0f, 82.0f}, {9.0f, 8.0f}, 5.5f, 180.0f, {0.9f, 0.9f, 0.82f, 1.0f}},
      {"SiteOffice", Look::Office, {152.0f, 115.0f}, {6.0f, 2.5f}, 2.6f, 0.0f, {0.2f, 0.42f, 0.7f, 1.0f}},
      {"SiteOffice2", Look::Office, {152.0f, 112.0f}, {6.0f, 2.5f}, 2.6f, 0.0f, {0.85f, 0.85f, 0.82f, 1.0f}},
      {"Toilet1", Look::Toilet, {158.5f, 114.0f}, {1.2f, 1.2f}, 2.3f, 270.0f, {0.2f, 0.5f, 0.3f, 1.0f}},
      {"Toilet2", Look::Toilet, {158.5f, 112.4f}, {1.2f, 1.2f}, 2.3f, 270.0f, {0.2f, 0.5f, 0.3f, 1.0f}},
      {"DepotShed", Look::Shed, {90.0f, 125.0f}, {12.0f, 7.0f}, 5.0f, 180.0f, {0.72f, 0.3f, 0.22f, 1.0f}},
  };
  std::vector<Fence> fences{
      // Around the map.
      {{40.0f, 10.0f}, {210.0f, 10.0f}},
      {{40.0f, 200.0f}, {210.0f, 200.0f}},
      {{40.0f, 10.0f}, {40.0f, 59.0f}},
      {{40.0f, 69.0f}, {40.0f, 131.0f}},
      {{40.0f, 141.0f}, {40.0f, 200.0f}},
      {{210.0f, 10.0f}, {210.0f, 59.0f}},
      {{210.0f, 69.0f}, {210.0f, 131.0f}},
      {{210.0f, 141.0f}, {210.0f, 200.0f}},
      // North yard: open to road C between x 106 and 158; mission 8's bay has
      // its own gate at the west end, centred on the bay, so a loader driven
      // straight in through it stands on the bay.
      {{100.0f, 141.0f}, {106.0f, 141.0f}},
      {{106.0f, 141.0f}, {111.2f, 141.0f}},
      {{118.35f, 141.0f}, {121.0f, 141.0f}},
      {{158.0f, 141.0f}, {178.0f, 141.0f}},
      {{100.0f, 141.0f}, {100.0f, 184.0f}},
      {{178.0f, 141.0f}, {178.0f, 184.0f}},
      {{100.0f, 184.0f}, {178.0f, 184.0f}},
      // Depot: open north onto road C and east onto road B.
      {{82.0f, 96.0f}, {125.0f, 96.0f}},
      {{82.0f, 96.0f}, {82.0f, 131.0f}},
      {{125.0f, 96.0f}, {125.0f, 104.0f}},
      // The colonial house's garden, with its gate towards road A.
      {{134.0f, 38.0f}, {152.0f, 38.0f}, 1.0f, false},
      {{134.0f, 38.0f}, {134.0f, 55.0f}, 1.0f, false},
      {{152.0f, 38.0f}, {152.0f, 55.0f}, 1.0f, false},
      {{134.0f, 55.0f}, {140.5f, 55.0f}, 1.0f, false},
      {{145.5f, 55.0f}, {152.0f, 55.0f}, 1.0f, false},
  };
  std::vector<Prop> props{
      // Along the roads.
      {PropKind::Lamp, {52.0f, 59.0f}},
      {PropKind::Lamp, {82.0f, 59.0f}},
      {PropKind::Lamp, {124.0f, 59.0f}},
      {PropKind::Lamp, {158.0f, 59.0f}},
      {PropKind::Lamp, {188.0f, 59.0f}},
      {PropKind::Lamp, {62.0f, 131.0f}, 180.0f},
      {PropKind::Lamp, {98.0f, 141.0f}, 180.0f},
      {PropKind::Lamp, {160.0f, 131.0f}, 180.0f},  // clear of the turn from road C onto the new road
      {PropKind::Lamp, {135.0f, 100.0f}, 90.0f},
      {PropKind::Lamp, {125.0f, 30.0f}, 270.0f},
      // Trees: the park in the south-west, the verges and the gardens.
      {PropKind::Tree, {50.0f, 22.0f}, 0.0f, 1.2f},
      {PropKind::Tree, {58.0f, 30.0f}},
      {PropKind::Pine, {66.0f, 20.0f}},
      {PropKind::Tree, {76.0f, 28.0f}, 0.0f, 1.3f},
      {PropKind::Pine, {86.0f, 18.0f}, 0.0f, 1.2f},
      {PropKind::Tree, {96.0f, 26.0f}},
      {PropKind::Pine, {108.0f, 20.0f}},
      {PropKind::Tree, {118.0f, 28.0f}, 0.0f, 1.1f},
      {PropKind::Pine, {160.0f, 22.0f}, 0.0f, 1.3f},
      {PropKind::Tree, {172.0f, 30.0f}},
      {PropKind::Pine, {186.0f, 20.0f}},
      {PropKind::Tree, {200.0f, 28.0f}, 0.0f, 1.2f},
      {PropKind::Tree, {137.0f, 40.0f}, 0.0f, 0.8f},
      {PropKind::Tree, {149.5f, 40.0f}, 0.0f, 0.8f},
      {PropKind::Pine, {54.0f, 100.0f}},
      {PropKind::Tree, {64.0f, 110.0f}},
      {PropKind::Pine, {70.0f, 122.0f}, 0.0f, 1.2f},
      {PropKind::Tree, {52.0f, 120.0f}, 0.0f, 1.1f},
      {PropKind::Tree, {140.0f, 100.0f}},
      {PropKind::Pine, {165.0f, 100.0f}},
      {PropKind::Tree, {200.0f, 100.0f}},
      {PropKind::Pine, {202.0f, 150.0f}, 0.0f, 1.3f},
      {PropKind::Tree, {190.0f, 170.0f}, 0.0f, 1.2f},
      {PropKind::Pine, {196.0f, 190.0f}},
      {PropKind::Tree, {110.0f, 192.0f}},
      {PropKind::Pine, {140.0f, 192.0f}},
      {PropKind::Tree, {170.0f, 192.0f}, 0.0f, 1.1f},
      {PropKind::Tree, {46.0f, 140.0f}},
      // North yard: spoil heaps, the tower crane, materials.
      {PropKind::TowerCrane, {168.0f, 174.0f}, 200.0f},
      {PropKind::SandPile, {110.0f, 176.0f}, 0.0f, 1.4f},
      {PropKind::SandPile, {118.0f, 178.0f}, 30.0f, 1.0f},
      {PropKind::Pallet, {160.0f, 158.0f}},
      {PropKind::Pallet, {162.5f, 158.0f}, 10.0f},
      {PropKind::PipeStack, {170.0f, 150.0f}, 90.0f},
      {PropKind::Container, {106.0f, 160.0f}, 90.0f},
      // Cones and barriers at the works.
      {PropKind::Cone, {144.5f, 148.5f}},
      {PropKind::Cone, {149.5f, 148.5f}},
      {PropKind::Cone, {149.5f, 153.5f}},
      {PropKind::Cone, {144.5f, 153.5f}},
      {PropKind::Barrier, {130.0f, 141.8f}},
      {PropKind::Barrier, {160.5f, 141.8f}},
      {PropKind::Cone, {121.0f, 62.0f}},
      {PropKind::Cone, {124.0f, 62.0f}},
      {PropKind::Cone, {146.0f, 58.5f}},
      // Depot: pipes and materials.
      {PropKind::PipeStack, {87.0f, 101.0f}},
      {PropKind::PipeStack, {94.0f, 101.0f}},
      {PropKind::Pallet, {100.0f, 100.0f}},
      {PropKind::SandPile, {118.0f, 126.0f}, 0.0f, 0.9f},
      {PropKind::Container, {85.0f, 112.0f}, 0.0f},
      // Mission 2's pipe bridge north of its site.
      {PropKind::PipeRack, {122.5f, 82.2f}, 90.0f},
      // The new road: heaps of gravel waiting for the roller.
      {PropKind::SandPile, {201.0f, 112.0f}, 0.0f, 0.8f},  // beyond road D, off the way onto the new road
      // The new road's south end: the barrier closes the east lane only, so a
      // roller rolling the heaps in the west lane runs on out past the row.
      {PropKind::Cone, {173.0f, 76.0f}},
      {PropKind::Cone, {186.0f, 76.0f}},
      {PropKind::Barrier, {184.0f, 72.5f}},
  };

  // Start poses of the vehicles as the scene places them (y: resting root height).
  struct VehiclePoses {
    scene::Pose excavator{{124.0f, -2.2f, 151.35f}, 90.0f};
    scene::Pose buldozer{{98.0f, -2.205663f, 106.0f}, 0.0f};
    scene::Pose magnetCrane{{112.0f, -2.1f, 119.0f}, 0.0f};
    scene::Pose magnetPicker{{104.0f, -2.159f, 119.0f}, 0.0f};
    scene::Pose van{{100.0f, -2.15f, 112.5f}, 90.0f};    // facing the depot's east gate
    scene::Pose loader{{100.0f, -2.22f, 119.0f}, 0.0f};  // clear of the shed, facing road C
    scene::Pose mixture{{120.0f, -2.1f, 106.0f}, 0.0f};
    scene::Pose roller{{110.0f, -2.1f, 106.0f}, 90.0f};  // facing the way out east, past where the mixer stood
  } vehicles;

  // Poses other parts of the game put things at (the start-up and later task scripts).
  struct FixedPoses {
    scene::Pose buldozerMission1{{146.6385f, -2.205663f, 129.071f}, 1.83f};
    scene::Pose buldozerMission2{{122.546f, -2.206f, 69.748f}, 0.0f};
    scene::Pose workerMission2{{118.58f, -2.52736f, 75.412f}, 0.0f};
    scene::Pose workerMission3{{141.0726f, -2.52736f, 60.12688f}, 0.0f};
    scene::Pose magnetPickerMission4{{110.0259f, -2.159f, 60.759f}, -90.0f};
    scene::Pose loaderMission8{{114.77f, -2.22f, 141.51f}, 0.0f};
    // Mission 2's pipe lies where its parent frame puts local (-23.58, 2.66, 0.65).
    Vec3 lev2PipeFrame{135.58f, -4.76f, 83.35f};
    Vec3 lev2IndicatorAt{122.5f, -2.5f, 82.2f};
    Vec3 lev7IndicatorAt{76.0f, -2.5f, 162.0f};  // over mission 7's first place
  } fixed;

  // Mission 1: dig the burst main at pit1, dump on the place north of the
  // excavator, reverse onto its parking place, walk the worker into the basket,
  // drive the bulldozer north over the pit.
  struct Mission1 {
    // Where the excavator stands to dig (heading east; the pit is 5.9 m ahead).
    scene::Pose digStand{{141.1f, -2.2f, 151.35f}, 90.0f};
    // The dig volume spans the pit from below its floor to this far above the ground.
    float digVolumeAboveGround = 0.3f;
    // The dump place, a column reached by swinging the body 90 degrees left.
    Vec2 dumpAt{141.45f, 156.85f};
    Vec3 dumpSize{3.0f, 1.6f, 3.0f};
    float heapStartScale = 0.12f;
    // The excavator's parking place: straight back west from the dig stand.
    scene::Pose excavatorParking{{129.0f, -2.2f, 151.35f}, 90.0f};
    scene::Pose workerStart{{140.0f, -2.55f, 141.0f}, 135.0f};
    // The bulldozer's parking place: its lowered basket then hangs in pit1.
    scene::Pose buldozerParking{{147.0f, -2.205663f, 144.9f}, 0.0f};
    Vec3 animCamAt{153.5f, 2.2f, 141.5f};
    Vec3 animCamLookAt{147.0f, -2.6f, 150.0f};
  } mission1;

  // Mission 6: five layers in pit6, dumped on a place north of the excavator.
  struct Mission6 {
    scene::Pose digStand{{131.0f, -2.2f, 151.35f}, 90.0f};
    Vec2 dumpAt{131.35f, 156.85f};
    Vec3 dumpSize{3.0f, 1.6f, 3.0f};
    // The heap starts half buried, local to the dump place (its scale applies).
    Vec3 heapStartLocal{0.0f, -0.8f, 0.0f};
    // Layer n's top, below the ground, and its footprint (each inside the last).
    float firstLayerTop = 0.05f;
    float layerStep = 0.35f;
    float footprintStep = 0.5f;
  } mission6;

  // How a bot (or a person) works the excavator from a dig stand, through the
  // touch axes at full deflection. Angles are the folded readings of the joints.
  struct ExcavatorWork {
    // Dig: from the start pose lower the boom ("ExcvatorArm" -1) until the bucket
    // enters the dig volume; in mission 1 that happens near boom 25.
    float digBoomLowest = -15.0f;  // deep enough for mission 6's fifth layer
    // Carry: raise the boom to this ("ExcvatorArm" +1; the bucket then clears the
    // dump place), swing left ("ExcvatorBody" -1) to the dump heading, then lower
    // the boom until the bucket enters the dump place.
    float carryBoom = 45.0f;
    float dumpSwing = -90.0f;
    float digSwing = 0.0f;
  } excavatorWork;

  // The walk and the drive of the hand-over (mission 1).
  struct HandOver {
    // Walk the worker from workerStart to the basket's centre at the bulldozer's
    // mission 1 pose; the camera looks along WorkerRigValues::cameraYaw.
    Vec2 basketAtMission1{146.84f, 135.03f};
  } handOver;

  // Mission 3: the van parks on road A's south lane before the colonial house;
  // the worker (put at fixed.workerMission3, just ahead of the van) walks through
  // the garden gate to the water line that runs from the garden fence into the
  // house's east wing, breaks out its old piece, then fetches the new pipe from
  // behind the van and lays it in the gap.
  struct Mission3 {
    scene::Pose vanParking{{136.5f, -2.15f, 61.8f}, 90.0f};
    // The garden water line: along z at x, on low supports, from the house wall to the fence.
    float lineX = 147.5f;
    float lineFromZ = 50.2f, lineToZ = 54.8f;
    float lineHeight = 0.35f;  // its axis above the ground
    float gapFromZ = 51.5f, gapToZ = 53.5f;
    // Where the worker stands to hammer, facing the line (east).
    scene::Pose workSpot{{146.3f, -2.55f, 52.5f}, 90.0f};
    // Posts in the garden gate: a person passes, the van does not.
    std::vector<float> gatePostsX{142.2f, 143.8f};
    float gateZ = 55.0f;
    Vec3 animCamAt{143.2f, -0.2f, 56.6f};
    Vec3 animCamLookAt{147.2f, -2.1f, 52.4f};
    // Behind the parked van, where the worker takes the pipe.
    Vec2 pipePickUp{133.0f, 61.8f};
  } mission3;

  // Mission 4: the loader parks across road A facing the colonial house's gate,
  // its pipe across the forks over the south verge; the picker (from
  // fixed.magnetPickerMission4) turns round, comes east along the verge with its
  // magnet along the pipe, lifts it and lays it in the gap between the two
  // warehouses.
  struct Mission4 {
    scene::Pose loaderParking{{143.0f, -2.22f, 63.6f}, 180.0f};
    // The place between the buildings, where the pipe comes to rest: along z, on the ground.
    Vec3 pipePlaceAt{104.0f, -2.2f, 52.5f};
    float pipePlaceYaw = 90.0f;  // the pipe's length (its local x) along z
    Vec3 animCamAt{109.0f, 3.0f, 63.0f};
    Vec3 animCamLookAt{104.0f, -2.2f, 51.5f};
  } mission4;

  // Mission 5: the hydrant lies on a pallet in the depot ahead of the picker; its
  // place is a stand pipe on road C's far kerb by the north yard's fence.
  struct Mission5 {
    Vec3 hydrantAt{104.0f, -2.55f, 126.8f};
    Vec3 placeAt{104.0f, -2.55f, 140.2f};
  } mission5;

  // Mission 8: the loader brings its pipes to the north yard's south-west entry
  // (the parking place stands where Lev8Parking's fixed pose puts the loader).
  struct Mission8 {
    scene::Pose loaderParking{{114.77f, -2.22f, 141.51f}, 0.0f};
  } mission8;

  // Missions 7 and 9, the crane's pipe chains in the pipeline field: three
  // pipes lie side by side on sleepers north of road C, lengths east-west, the
  // first (southernmost) nearest the road. The crane takes each heading north
  // with the magnet 7.5 m ahead of its root, so it stands on road C's north
  // verge and drives straight on to the places north of the stock.
  struct PipeChains {
    float pipeLength = 5.6f;
    float pipeDiameter = 0.56f;
    Vec3 stockAt{76.0f, -2.55f, 148.5f};  // the first pipe; the others further north
    float stockSpacing = 0.8f;            // along z
  } pipeChains;

  // Mission 7 unloads the stock one pipe per place into a trench laid east-west
  // at z 162, the pipeline end to end: first the middle place, then east, then
  // west, so a carried pipe never passes over a place still open.
  struct Mission7 {
    std::vector<Vec3> placesAt{{76.0f, -2.55f, 162.0f}, {82.0f, -2.55f, 162.0f}, {70.0f, -2.55f, 162.0f}};
    Vec2 trenchX{66.5f, 85.5f};
  } mission7;

  // Mission 9 loads the stock onto one flatbed trailer north of it, lengths
  // east-west like the stock, its tractor at the east end.
  struct Mission9 {
    scene::Pose trailer{{76.0f, -2.55f, 164.0f}, 0.0f};
    std::vector<float> bedZ{-0.7f, 0.0f, 0.7f};  // where each pipe lies across the bed, first to last
  } mission9;

  // Mission 10: the mixer comes along road C and turns south into the new road,
  // pouring at three places one after another (it stops on each heading south,
  // its chute pouring behind it); then the roller, from the depot, flattens the
  // gravel heaps laid along the road's centre line, and a camera above the
  // road's south end shows the finished road. The pours stand in the east lane
  // and the heaps lie in the west lane, so the mixer, which stays where its
  // last pour left it, leaves the roller a clear lane.
  struct Mission10 {
    float roadX = 180.0f;
    float placesX = 182.6f;
    float gravelX = 176.0f;
    std::vector<float> placesZ{122.0f, 108.0f, 94.0f};
    float placesHeading = 180.0f;
    std::vector<float> gravelZ{124.0f, 117.0f, 110.0f, 103.0f, 96.0f, 89.0f, 82.0f};
    Vec2 surfaceSize{10.0f, 50.0f};
    float surfaceCentreZ = 101.0f;
    Vec3 animCamAt{192.0f, 9.0f, 70.0f};
    Vec3 animCamLookAt{180.0f, -2.5f, 104.0f};
  } mission10;
};

inline const MapLayout kMap;

}  // namespace ws
