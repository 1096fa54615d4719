#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl_gl/GlHandles.h"
#include "platform/core/Math.h"
#include "platform/render/DisplaySettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderStats.h"
#include "platform/render/ScreenRect.h"

namespace ws {

class Engine;
class Light;
class MiniMap;
class RenderSettings;

namespace gl {

// The 3D passes: the main light's shadow cascades (as the quality preset asks:
// one, or a sharp one near the camera and a coarse one out to the shadow
// distance), opaque meshes (instanced, one draw per shape), the sky behind
// them, transparent meshes back to front; and the mini-map's top-down view into
// its corner. Shadows of casters that stand still are kept in a map of their
// own, redrawn only when the light, the covered area or the set of still
// casters changes; each frame starts from a copy of it and adds the moving ones.
class SceneRenderer {
 public:
  bool Init(std::string* error);
  void SetQuality(const QualityPreset& quality) { quality_ = quality; }
  // Called in Render between the shadow maps and the view (to time them apart).
  void SetAfterShadows(std::function<void()> hook) { afterShadows_ = std::move(hook); }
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
    bool still;  // a caster that has not moved for a while: drawn into the cached shadows
  };
  // Which items a pass draws.
  enum class Pass { View, StillCasters, MovingCasters };
  // What the shadow cache knows of a caster between frames.
  struct CasterTrack {
    Mat4 model;
    PrimitiveMesh mesh;
    int stillFrames = 0;
    bool still = false;
    std::uint64_t seen = 0;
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

  // Once a frame: the engine's mesh renderers, and which casters stand still.
  void Collect(Engine& engine);
  void TrackCaster(const MeshRenderer& renderer, Item& item);
  // Builds instance runs (into opaque_ and transparent_) for the pass's items
  // visible to `viewProj`; transparent ones sorted far to near along `forward`.
  void BuildRuns(const Mat4& viewProj, Vec3 eye, Vec3 forward, Pass pass, RenderStats* stats);
  void Upload();
  void DrawRuns(const std::vector<Run>& runs, RenderStats& stats);
  bool EnsureShadowMaps(int size, int layers);
  bool RenderShadowMaps(const Light& light, const RenderSettings& settings, const Frame& view, float fovY, float aspect,
                        float nearClip, RenderStats& stats);
  // Draws the runs built last into a shadow layer.
  void DrawShadowPass(const Framebuffer& target, const Mat4& viewProj, bool clear, RenderStats& stats);
  // Texels [x0, x1) x [y0, y1) of a shadow layer; empty when x0 >= x1.
  struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
  };
  // Where the moving casters fall in a cascade of this view-projection.
  TexelRect MoversRect(const Mat4& viewProj, float half) const;
  void CopyStillShadows(int cascade, const TexelRect& rect);
  void SetMeshUniforms(Engine& engine, const Frame& frame, const Light* light);

  std::array<MeshGpu, 5> meshes_;
  Buffer instanceBuffer_;
  size_t instanceCapacity_ = 0;
  // The mesh shader without shadows, then with 1 lookup and 1 or 2 cascades, then 4 lookups and 1 or 2.
  std::array<Program, 5> meshPrograms_;
  const Program* meshProgram_ = &meshPrograms_[0];  // the one the last SetMeshUniforms chose
  Program shadowProgram_, skyProgram_;
  VertexArray emptyVao_;
  static constexpr int kCascades = 2;
  QualityPreset quality_ = QualityPreset::For(DisplaySettings::kDefaultQuality);
  int cascades_ = kCascades;
  TextureHandle shadowMap_;  // one depth layer per cascade: still and moving casters
  TextureHandle stillMap_;   // the same, still casters only, kept between frames
  std::array<Framebuffer, kCascades> shadowFbo_, stillFbo_;
  std::array<Mat4, kCascades> stillViewProj_{Mat4(0.0f), Mat4(0.0f)};
  std::array<bool, kCascades> stillValid_{};
  // Where the live layer differs from the kept one: the moving casters drawn last
  // frame. Only that is copied back before this frame's are drawn.
  std::array<TexelRect, kCascades> liveDirty_{};
  bool copyImage_ = false;
  int shadowSize_ = 0;
  int shadowLayers_ = 0;
  std::array<Mat4, kCascades> lightViewProj_{Mat4(1.0f), Mat4(1.0f)};
  std::array<float, kCascades> shadowWorldTexel_{};
  std::array<float, kCascades> shadowDepthBias_{};
  float cascadeSplit_ = 0.0f;
  float shadowDistance_ = 60.0f;  // metres from the camera where the coarse cascade takes over

  std::function<void()> afterShadows_;
  std::vector<Item> items_;
  std::uint64_t collectedFrame_ = 0;
  std::vector<Instance> instances_;
  std::vector<int> order_, see_;
  std::vector<Run> opaque_, transparent_;
  std::unordered_map<const MeshRenderer*, CasterTrack> tracks_;
  std::uint64_t trackFrame_ = 0;
  bool stillChanged_ = true;
};

}  // namespace gl
}  // namespace ws
