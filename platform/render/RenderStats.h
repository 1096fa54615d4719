#pragma once

namespace ws {

// What one rendered frame cost, for benchmarks and the debug overlay.
struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int meshInstances = 0;  // mesh renderers drawn in the main view
  int culled = 0;         // mesh renderers outside the view
  int uiQuads = 0;
  float renderScale = 1.0f;  // of the 3D view against the drawable size
};

}  // namespace ws
