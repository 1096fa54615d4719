/*
 * Lays out a chain's pipe stock and answers the questions its objective steps ask. PipeLooks works
 * out once where a pipe's visible body sits relative to its origin, and both the resting position
 * and the stock's parts are derived from that offset, so a pipe looks right on a surface and under
 * the magnet alike. Pipes must start as direct children of the mission's root, because PipeTaken
 * recognises a taken pipe by its changed parent.
 */
#include "scenes/gameplay/PipeChainKit.h"

#include <iterator>

#include "game/pipework/ChainPipe.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "scenes/gameplay/MapLayout.h"
#include "scenes/gameplay/SceneKit.h"
#include "scenes/gameplay/VehicleRigs.h"

namespace ws {

namespace {

struct PipeChainValues {
  float magnetUnderside = 0.3f;  // the crane's disc below the magnet's origin
  float sleeperHeight = 0.12f;
  float triggerAbove = 0.6f;  // the trigger reaches this far over the pipe, for the magnet
  float triggerDepth = 1.0f;
};
const PipeChainValues kValues;

}  // namespace

const ChainPipeLooks& PipeLooks() {
  static const ChainPipeLooks looks = [] {
    const float r = 0.5f * kMap.pipeChains.pipeDiameter;
    const Vec3 hold = ChainPipe::kMagnetPosition;
    // Centred under the magnet's disc, touching it.
    const float centreBelowHanger = kMagnetCraneRig.chainLength + kValues.magnetUnderside + r;
    // Adding the hold position to this offset cancels the hold and leaves the centre straight
    // below the hanger. With a hold y of -2 and a centre 3 below, the offset is -3 + 2 = -1.
    return ChainPipeLooks{Vec3(-hold.x, -centreBelowHanger - hold.y, -hold.z), r};
  }();
  return looks;
}

Vec3 PipeRestPosition(Vec3 surfacePoint) {
  const ChainPipeLooks& l = PipeLooks();
  // The centre belongs one radius above the surface; taking the offset away turns that centre into
  // the origin.
  return surfacePoint + Vec3(0.0f, l.radius, 0.0f) - l.offset;
}

std::vector<Ref<GameObject>> BuildPipeStock(Engine& engine, Transform& missionRoot, const std::string& prefix,
                                            int count) {
  const PipeChainValues& v = kValues;
  const MapLayout::PipeChains& c = kMap.pipeChains;
  const scene::Palette& p = scene::kPalette;
  const ChainPipeLooks& looks = PipeLooks();
  // Distance between the first and last pipe's centres: three pipes span two spacings, a single
  // pipe none. The sleepers add 0.8, which is 0.4 beyond each end.
  const float spread = c.stockSpacing * static_cast<float>(count - 1);

  GameObject& stock = scene::Node(engine, prefix + "Stock", &missionRoot, c.stockAt);
  for (float x : {-0.36f * c.pipeLength, 0.0f, 0.36f * c.pipeLength})
    scene::Block(stock.transform(), "Sleeper", Vec3(x, 0.5f * v.sleeperHeight, 0.5f * spread),
                 Vec3(0.2f, v.sleeperHeight, spread + 0.8f), p.wood);

  std::vector<Ref<GameObject>> pipes;
  for (int i = 0; i < count; ++i) {
    const Vec3 surface = c.stockAt + Vec3(0.0f, v.sleeperHeight, c.stockSpacing * static_cast<float>(i));
    GameObject& pipe =
        scene::Node(engine, prefix + "Pipe" + std::to_string(i + 1), &missionRoot, PipeRestPosition(surface));
    scene::Rod(pipe.transform(), "PipeBody", looks.offset, c.pipeDiameter, c.pipeLength, 0, p.pipe);
    for (float end : {-0.5f, 0.5f})
      scene::Rod(pipe.transform(), "Socket", looks.offset + Vec3(end * (c.pipeLength - 0.2f), 0.0f, 0.0f),
                 c.pipeDiameter + 0.08f, 0.2f, 0, p.steel);
    const Vec3 size(c.pipeLength, c.pipeDiameter + v.triggerAbove, v.triggerDepth);
    // Raising the centre by half the extra height keeps the trigger's bottom at the pipe's
    // underside, so all the extra reach is above.
    scene::Trigger(pipe, size, looks.offset + Vec3(0.0f, 0.5f * v.triggerAbove, 0.0f)).SetEnabled(i == 0);
    pipes.push_back(pipe);
  }
  return pipes;
}

std::function<bool()> PipeTaken(Ref<GameObject> pipe, Transform& stockParent) {
  Ref<Transform> stock(stockParent);
  // The references are captured by value, so the condition can outlive this call. An empty pipe
  // reference counts as taken.
  return [pipe, stock] { return !pipe || pipe->transform().parent() != stock.get(); };
}

std::string ChainOrdinal(std::size_t index) {
  static const char* const names[] = {"first", "second", "third", "fourth", "fifth", "sixth"};
  // The index counts from zero; from 6 on the text falls back to "next".
  return index < std::size(names) ? names[index] : "next";
}

}  // namespace ws
