// Mission 6, the layered dig: the excavator's Digging reacts to the volumes it
// enters by their tags, so the unit builds the layers and the dump place and
// declares the steps.
#include <iterator>
#include <string>
#include <vector>

#include "game/flow/MissionObjective.h"
#include "game/flow/StepConditions.h"
#include "scenes/gameplay/GamePlayScene.h"
#include "scenes/gameplay/Mission6Objects.h"
#include "scenes/gameplay/MissionWiring.h"

namespace ws {

namespace {

// Mission 6: drive up, then dig and dump each of the five layers.
std::vector<ObjectiveStep> Mission6Steps(const ExcavatorRig& excavator, const Mission6Objects& m6) {
  using namespace steps;
  static const char* const kOrdinal[] = {"first", "second", "third", "fourth", "last"};
  std::vector<ObjectiveStep> out;
  const Ref<GameObject> first = m6.layers.empty() ? Ref<GameObject>() : m6.layers.front();
  out.push_back({"Drive the excavator to the dig spot",
                 AnyOf({Near(excavator.shell.root, m6.holder, kDigApproachMetres), Deactivated(first)}),
                 {m6.holder},
                 {"Throttle", "Steering"}});
  for (size_t i = 0; i < m6.layers.size(); ++i) {
    const Ref<GameObject> layer = m6.layers[i];
    const std::string which = i < std::size(kOrdinal) ? kOrdinal[i] : "next";
    // A layer is hidden when it is dug and destroyed once its load is dumped;
    // the dump begins by freezing the excavator.
    out.push_back({"Dig the " + which + " layer with the bucket",
                   Deactivated(layer),
                   {m6.holder},
                   {"ExcvatorArm", "ExcvatorForeArm"}});
    out.push_back(
        {"Dump the load on the yellow place (" + std::to_string(i + 1) + "/" + std::to_string(m6.layers.size()) + ")",
         AnyOf({Frozen(excavator.shell.root), Gone(layer)}),
         {m6.gravelPlace},
         {"ExcvatorBody", "ExcvatorArm"}});
  }
  return out;
}

}  // namespace

void WireMission6(MissionSite& site) {
  const Mission6Objects m6 = BuildMission6Objects(site.engine, site.root);
  ReachWith(site, m6.holder, kBucketReach);
  ReachWith(site, m6.gravelPlace, kBucketReach);
  if (site.frame.objective) site.frame.objective->Declare(6, Mission6Steps(site.rigs.excavator, m6));
}

}  // namespace ws
