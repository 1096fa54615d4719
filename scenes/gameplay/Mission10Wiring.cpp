// Mission 10: the mixer pours at the chain of places on the new road, then the
// roller flattens the gravel and the closing camera shows the road.
#include <string>
#include <vector>

#include "game/excavation/GravelToRoller.h"
#include "game/excavation/HeapLineUp.h"
#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "game/pipework/ChildCounter.h"
#include "game/pipework/MixtureParking.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Mission10Objects.h"
#include "scenes/gameplay/MissionWiring.h"

namespace ws {

namespace {

std::vector<ObjectiveStep> Mission10Steps(const Mission10Objects& m10) {
  using namespace steps;
  std::vector<ObjectiveStep> out;
  const size_t n = m10.places.size();
  for (size_t i = 0; i < n; ++i) {
    const std::string count = " (" + std::to_string(i + 1) + "/" + std::to_string(n) + ")";
    out.push_back({"Drive the concrete mixer onto the green place" + count,
                   ColliderOff(m10.places[i]),
                   {m10.places[i]},
                   {"Throttle"}});
    // The pour ends by showing the next place, or after the last by the gravel.
    const Ref<GameObject> after = i + 1 < n ? m10.places[i + 1] : m10.gravelGroup;
    out.push_back({"Hold still while the concrete pours" + count, Active(after), {}, {}});
  }
  std::vector<Ref<GameObject>> heaps(m10.gravel.begin(), m10.gravel.end());
  // A heap counts as done from the roller's touch, not 2 s later when it goes.
  auto open = [](const GameObject& heap) {
    const GravelToRoller* gravel = heap.GetComponent<GravelToRoller>();
    return !gravel || !gravel->rolled();
  };
  auto left = [heaps, open] {
    int n = 0;
    for (const Ref<GameObject>& h : heaps)
      if (const GameObject* heap = h.get(); heap && open(*heap)) ++n;
    return n;
  };
  out.push_back({"Drive the road roller over every gravel heap",
                 Active(m10.animCam),
                 heaps,
                 {"Throttle", "Steering"},
                 std::move(left),
                 std::move(open)});
  return out;
}

}  // namespace

void WireMission10(MissionSite& site) {
  MissionRigs& rigs = site.rigs;
  GamePlayFrame& frame = site.frame;
  const Mission10Objects m10 = BuildMission10Objects(site.engine, site.root, rigs.mixer);
  for (size_t i = 0; i < m10.placeTasks.size(); ++i) {
    MixtureParking& task = *m10.placeTasks[i];
    task.Particles = m10.pouring;
    task.Next = i + 1 < m10.places.size() ? m10.places[i + 1] : Ref<GameObject>();
    task.GravelParent = m10.gravelGroup;
    task.Surface = m10.surface;
    task.Roller = rigs.roller.shell.root;
    task.RollerCam = rigs.roller.shell.camera;
    task.Mixture = rigs.mixer.shell.root;
    task.MixtureCam = rigs.mixer.shell.camera;
    task.vehicleCtrls = frame.VehicleCtrl;
    task.RollerCtrls = frame.RollerCtrl;
    task.isLast = i + 1 == m10.placeTasks.size();
  }
  for (const Ref<HeapLineUp>& lineUp : m10.lineUps) lineUp->roller = rigs.roller.shell.root;
  ChildCounter& counter = *m10.counter;
  counter.AnimCam = m10.animCam;
  counter.RollerCam = rigs.roller.shell.camera;
  counter.Roller = rigs.roller.shell.root;
  if (frame.objective) frame.objective->Declare(10, Mission10Steps(m10));
}

}  // namespace ws
