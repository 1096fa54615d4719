#pragma once

namespace ws {

// What one rendered frame cost, for benchmarks and the debug overlay.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshInstances = 0;  // mesh renderers drawn in the main view
  int culled = 0;         // mesh renderers outside the view
  int uiQuads = 0;
  int shadowRedraws = 0;  // cascades whose still casters were drawn again
  float renderScale = 1.0f;
  float frameMs = 0.0f;  // the frame's work, from polling input to the drawing done (no waiting for the cap)  // of the
                         // 3D view against the drawable size
};

}  // namespace ws
