#pragma once
#include <array>

namespace ws {

// The parts of a frame, in the order they run. `Update` is everything before
// the drawing (input, physics, the game's updates); `Present` is the copy to the
// window and the swap.
enum class RenderPass { Update, Shadows, View, Stretch, MiniMap, Canvases, Overlay, Present, Count };
inline constexpr int kRenderPassCount = static_cast<int>(RenderPass::Count);
inline const char* RenderPassName(RenderPass pass) {
  constexpr const char* kNames[] = {"update",  "shadows",  "view",    "stretch",
                                    "minimap", "canvases", "overlay", "present"};
  const auto i = static_cast<int>(pass);
  return i >= 0 && i < kRenderPassCount ? kNames[i] : "?";
}

// What one rendered frame cost, for benchmarks and the debug overlay.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshInstances = 0;  // mesh renderers drawn in the main view
  int culled = 0;         // mesh renderers outside the view
  int uiQuads = 0;
  int shadowRedraws = 0;     // cascades whose still casters were drawn again
  float renderScale = 1.0f;  // of the 3D view against the drawable size
  float frameMs = 0.0f;      // the frame's work, from polling input to the drawing done (no waiting for the cap)
  // Each pass's time, with a finish after each (BackendOptions::timePasses).
  // Otherwise zero, but for the update, shadows, view and stretch while the
  // automatic render scale measures them.
  std::array<float, kRenderPassCount> passMs{};
  float& pass(RenderPass p) { return passMs[static_cast<size_t>(p)]; }
  float pass(RenderPass p) const { return passMs[static_cast<size_t>(p)]; }
};

}  // namespace ws
