#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class Transform;

// The pipes of the crane's chains (missions 7 and 9). A chain pipe's origin is
// where the magnet's hold puts it (`ChainPipe::kMagnetPosition` under the
// magnet's hanger), so its looks sit above and beside its origin, right under
// the magnet's disc while carried; `PipeRestPosition` turns a point on a
// surface into the origin that lays the pipe's looks on it.
struct ChainPipeLooks {
  Vec3 offset;  // the looks' centre from the pipe's origin
  float radius;
};
const ChainPipeLooks& PipeLooks();
Vec3 PipeRestPosition(Vec3 surfacePoint);

// The stock of the chain: the pipes lying side by side on sleepers in the
// pipeline field (kMap.pipeChains), lengths along x, each with its trigger;
// only the first one's is enabled, as later pipes wait for the earlier ones.
std::vector<Ref<GameObject>> BuildPipeStock(Engine& engine, Transform& missionRoot, const std::string& prefix,
                                            int count);

// For the chains' objective steps: the pipe has left its stock (it hangs on
// the magnet or lies in its place), and "first", "second", ... by index.
std::function<bool()> PipeTaken(Ref<GameObject> pipe, Transform& stockParent);
std::string ChainOrdinal(std::size_t index);

}  // namespace ws
