#pragma once
#include <array>
#include <string>
#include <vector>

#include "platform/backend/sdl_gl/GlHandles.h"
#include "platform/core/Math.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ScreenRect.h"

namespace ws {

class Engine;
class Light;
class MiniMap;
class RenderSettings;

namespace gl {

// The 3D passes: two shadow cascades of the main light (a sharp one near the
// camera, a coarse one out to the shadow distance), opaque meshes (instanced, one
// draw per shape), the sky behind them, transparent meshes back to front; and
// the mini-map's top-down view into its corner.
class SceneRenderer {
 public:
  bool Init(std::string* error);
  // Draws the current camera's view into the bound framebuffer of this size;
  // clears it to a neutral colour when no camera is active.
  void Render(Engine& engine, int width, int height, RenderStats& stats);
  // The top-down view into `viewRect` (window pixels, y down) of a framebuffer of this size.
  void RenderMiniMap(Engine& engine, const MiniMap& map, const ScreenRect& viewRect, int width, int height,
                     RenderStats& stats);

 private:
  struct Item {
    Mat4 model;
    Vec4 color;
    Vec3 emission;
    Vec3 center;
    float radius;
    PrimitiveMesh mesh;
    bool mirrored;
    bool transparent;
    bool caster;
  };
  struct Instance {
    float model[16];
    float color[4];
    float emission[4];  // the fourth is padding
  };
  struct Run {
    PrimitiveMesh mesh;
    int first;
    int count;
    bool mirrored;
  };
  struct Frame {
    Mat4 viewProj;
    Vec3 cameraPos;
    Vec3 cameraForward;
    bool fog;
    bool shadows;
    bool orthographic;
  };
  struct MeshGpu {
    VertexArray vao;
    Buffer positions;
    Buffer indices;
    int indexCount = 0;
  };

  void Collect(Engine& engine);
  // Builds instance runs for the items visible to `viewProj`; transparent ones
  // sorted far to near along `forward` after the opaque ones.
  void BuildRuns(const Mat4& viewProj, Vec3 eye, Vec3 forward, bool includeTransparent, std::vector<Run>& opaque,
                 std::vector<Run>& transparent, RenderStats* stats);
  void Upload();
  void DrawRuns(const std::vector<Run>& runs, RenderStats& stats);
  bool RenderShadowMaps(const Light& light, const RenderSettings& settings, const Frame& view, float fovY, float aspect,
                        float nearClip, RenderStats& stats);
  void SetMeshUniforms(Engine& engine, const Frame& frame, const Light* light);

  std::array<MeshGpu, 5> meshes_;
  Buffer instanceBuffer_;
  size_t instanceCapacity_ = 0;
  Program meshProgram_, shadowProgram_, skyProgram_;
  VertexArray emptyVao_;
  static constexpr int kCascades = 2;
  TextureHandle shadowMap_;  // one depth layer per cascade
  std::array<Framebuffer, kCascades> shadowFbo_;
  int shadowSize_ = 0;
  std::array<Mat4, kCascades> lightViewProj_{Mat4(1.0f), Mat4(1.0f)};
  std::array<float, kCascades> shadowWorldTexel_{};
  std::array<float, kCascades> shadowDepthBias_{};
  float cascadeSplit_ = 0.0f;  // metres from the camera where the coarse cascade takes over

  std::vector<Item> items_;
  std::vector<Instance> instances_;
  std::vector<int> order_;
};

}  // namespace gl
}  // namespace ws
