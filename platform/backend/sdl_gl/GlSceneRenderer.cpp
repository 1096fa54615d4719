/*
 * Draws the engine's mesh renderers with instanced OpenGL calls, for the main camera and for the
 * mini-map. Collect turns the components into items once per frame; BuildRuns then culls, sorts
 * and groups them for one view, Upload sends the instances to the GPU and DrawRuns issues the
 * draws. Shadows are kept in two layered depth maps: one caches casters that have come to rest,
 * the other receives a copy of it plus the moving casters. Every pass shares the same instance and
 * run lists, so a pass must be uploaded and drawn before BuildRuns is called for the next. Init
 * has to succeed, with a GL context current, before anything else runs.
 */
#include "platform/backend/sdl_gl/GlSceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MiniMap.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/RenderSettings.h"

namespace ws::gl {
namespace {

// The vertex and instance inputs of both instanced passes, in the slots the
// instance buffer is bound to.
constexpr const char* kInstancedVsHead = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
invariant gl_Position;  // the depth pre-pass and the colour pass meet exactly
)";

// Flat shading: the face normal comes from how the world position changes
// across the pixels of the triangle, so corners are shared between faces and
// any scale or mirroring of the object is taken into account for free.
const std::string kMeshVs = std::string(kInstancedVsHead) + R"(layout(location = 6) in vec4 iColor;
layout(location = 7) in vec3 iEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vColor = iColor;
  vEmission = iEmission;
  gl_Position = uViewProj * world;
}
)";

// Compiled once per shadow setup (SHADOW_TAPS 0, 1 or 4; CASCADES 1 or 2):
// llvmpipe runs both sides of every branch, so a setting read from a uniform
// would pay for the lookups of every preset on every pixel.
const char* kMeshFsBody = R"(
in vec3 vWorld;
flat in vec4 vColor;
flat in vec3 vEmission;
uniform vec3 uLightDir;
// Towards the eye is uEye - vWorld * uEyeFromWorld: the camera's position and 1
// in perspective, the reversed view direction and 0 in an orthographic view.
uniform vec3 uEye;
uniform float uEyeFromWorld;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;  // the share of fog is dist * x + y; 0 and 0 without fog
uniform sampler2DArrayShadow uShadowMap;
uniform mat4 uLightViewProj[2];
uniform float uNormalOffset[2];
uniform float uDepthBias[2];
uniform float uCascadeSplit;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform float uShadowDistance;
out vec4 fragColor;

// Bright faces roll off towards white instead of clipping to flat patches.
vec3 Knee(vec3 c) {
  const float k = 0.8;
  vec3 over = max(c - k, 0.0);
  return min(c, vec3(k)) + over / (1.0 + over / (1.0 - k));
}

#if SHADOW_TAPS > 0
float Shadow(vec3 n, float dist) {
  float fade = smoothstep(0.85 * uShadowDistance, uShadowDistance, dist);
  if (fade >= 1.0) return 1.0;
#if CASCADES > 1
  int i = dist >= uCascadeSplit ? 1 : 0;
#else
  const int i = 0;
#endif
  vec4 lp = uLightViewProj[i] * vec4(vWorld + n * uNormalOffset[i], 1.0);
  vec3 p = lp.xyz * 0.5 + 0.5;  // orthographic: w is 1
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float z = p.z - uDepthBias[i];
  float layer = float(i);
  // One lookup is already a 2x2 filtered comparison; four give a softer edge.
#if SHADOW_TAPS >= 4
  float s = texture(uShadowMap, vec4(p.xy + vec2(-0.5, -0.5) * uShadowTexel, layer, z));
  s += texture(uShadowMap, vec4(p.xy + vec2(0.5, -0.5) * uShadowTexel, layer, z));
  s += texture(uShadowMap, vec4(p.xy + vec2(-0.5, 0.5) * uShadowTexel, layer, z));
  s += texture(uShadowMap, vec4(p.xy + vec2(0.5, 0.5) * uShadowTexel, layer, z));
  s *= 0.25;
#else
  float s = texture(uShadowMap, vec4(p.xy, layer, z));
#endif
  float lit = mix(1.0 - uShadowStrength, 1.0, s);
  return mix(lit, 1.0, fade);
}
#endif

void main() {
  vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  // Only faces turned to the viewer are drawn: point the normal at the viewer.
  vec3 toEye = uEye - vWorld * uEyeFromWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  float ndl = max(dot(n, -uLightDir), 0.0);
  vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
  float dist = length(vWorld - uCameraPos);
#if SHADOW_TAPS > 0
  float shadow = ndl > 0.0 ? Shadow(n, dist) : 1.0;
#else
  const float shadow = 1.0;
#endif
  vec3 c = Knee(vColor.rgb * (ambient + uLightColor * (ndl * shadow)) + vEmission);
  c = mix(c, uFogColor, clamp(dist * uFog.x + uFog.y, 0.0, 1.0));
  fragColor = vec4(c, vColor.a);
}
)";

// Serves the shadow maps and also the depth pre-pass of the main view. The position must be
// computed with the same products as in kMeshVs, or the colour pass would miss the depths laid
// down before it.
const std::string kShadowVs = std::string(kInstancedVsHead) + R"(uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

// Nothing to output: the depth is written by the rasteriser itself.
const char* kShadowFs = R"(#version 330 core
void main() {}
)";

// One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole screen without a vertex
// buffer. With z and w both 1 it lies at depth 1, so it shows only where the cleared depth is
// still there.
const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Takes each pixel back to a world point on the far plane and colours by the height of the
// direction to it. The square root makes the sky leave the horizon colour quickly: a height of
// 0.25 is already half zenith. Below the horizon the ground colour is complete at -0.125.
const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(p.xyz / p.w - uCameraPos);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, clamp(-d.y * 8.0, 0.0, 1.0));
  fragColor = vec4(c, 1.0);
}
)";

constexpr Vec3 kNoCameraColor{0.08f, 0.09f, 0.10f};
// 16 floats of matrix, 4 of colour and 4 of emission, the last one padding. It has to equal
// sizeof(Instance), because DrawRuns finds the start of a run with that size.
constexpr GLsizei kInstanceStride = sizeof(float) * 24;

// Reads the six clip planes out of the rows of the matrix: a point is inside when -w <= x, y, z <=
// w, so r3 + r0 is the left plane, r3 - r0 the right one, and so on. The near plane r3 + r2
// assumes clip depths from -1 to 1. Dividing by the length of the normal makes a plane's result a
// distance in world units, which SphereVisible compares with a radius.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<Vec4, 6> p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& v : p) v /= std::max(glm::length(Vec3(v)), 1e-12f);
  return p;
}

// False only when the sphere lies wholly behind one plane. A sphere just outside a corner of the
// frustum may still pass, which costs a draw but loses nothing visible.
bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 c, float r) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

// Yields -1 for a uniform the compiler dropped, such as the shadow ones in the variant without
// shadows; GL ignores writes to -1, so callers can set the same list for each variant.
GLint U(const Program& p, const char* name) { return glGetUniformLocation(p.get(), name); }
// Writes to the program in use, so glUseProgram(p) must come before this and SetMat4.
void SetVec3(const Program& p, const char* name, Vec3 v) { glUniform3fv(U(p, name), 1, glm::value_ptr(v)); }
void SetMat4(const Program& p, const char* name, const Mat4& m) {
  glUniformMatrix4fv(U(p, name), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace

// Stops at the first program that fails to build and returns false; the meshes and buffers are
// made only after all programs exist.
bool SceneRenderer::Init(std::string* error) {
  for (size_t v = 0; v < meshPrograms_.size(); ++v) {
    // Variant 0 has no shadows, 1 and 2 take one tap with one or two cascades, 3 and 4 take four
    // taps with one or two. SetMeshUniforms computes its index from the same order, so the two
    // must change together.
    const int taps = v == 0 ? 0 : (v <= 2 ? 1 : 4), cascades = v == 0 || v % 2 == 1 ? 1 : 2;
    // GLSL wants #version ahead of everything else, so the defines go between it and the shared
    // body.
    const std::string fs = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(taps) + "\n#define CASCADES " +
                           std::to_string(cascades) + "\n" + kMeshFsBody;
    meshPrograms_[v] = BuildProgram("mesh", kMeshVs.c_str(), fs.c_str(), error);
    if (!meshPrograms_[v]) return false;
  }
  shadowProgram_ = BuildProgram("shadow", kShadowVs.c_str(), kShadowFs, error);
  if (!shadowProgram_) return false;
  skyProgram_ = BuildProgram("sky", kSkyVs, kSkyFs, error);
  if (!skyProgram_) return false;
  // The core profile refuses to draw without a vertex array bound, even for the sky, which has no
  // attributes.
  emptyVao_ = VertexArray::Make();
  instanceBuffer_ = Buffer::Make();
  // Copying between textures directly is core from OpenGL 4.3 and an extension before that;
  // CopyStillShadows falls back to a blit otherwise.
  copyImage_ = epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
  // meshes_ is indexed by the value of PrimitiveMesh, so a new shape needs this count and the
  // array to grow with it.
  for (int m = 0; m < 5; ++m) {
    const MeshData& data = PrimitiveMeshData(static_cast<PrimitiveMesh>(m));
    MeshGpu& gpu = meshes_[static_cast<size_t>(m)];
    gpu.vao = VertexArray::Make();
    gpu.positions = Buffer::Make();
    gpu.indices = Buffer::Make();
    gpu.indexCount = static_cast<int>(data.indices.size());
    glBindVertexArray(gpu.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, gpu.positions.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.positions.size() * sizeof(Vec3)), data.positions.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    // The index buffer binding is stored in the vertex array, so it has to be made while gpu.vao
    // is bound; DrawRuns relies on it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    // Slots 2 to 5 hold the matrix columns, 6 the colour and 7 the emission, each advancing once
    // per instance. Their pointers are left to DrawRuns, since they differ from run to run.
    for (GLuint a = 2; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }
  glBindVertexArray(0);
  return true;
}

// Rebuilds items_ from the enabled mesh renderers and brings the record of resting casters up to
// date. It must run before RenderShadowMaps and BuildRuns, which read only items_.
void SceneRenderer::Collect(Engine& engine) {
  // The main view and the mini-map of one frame share one collection.
  const std::uint64_t frame = engine.time().frameCount;
  // Frame 0 is collected at each call, so a collectedFrame_ of 0 cannot pass for a finished
  // collection.
  if (frame == collectedFrame_ && frame != 0) return;
  collectedFrame_ = frame;
  // Stamps this collection: TrackCaster writes the number into each track it touches, and the loop
  // at the end drops tracks that lack it.
  ++trackFrame_;
  items_.clear();
  for (Component* c : engine.components()) {
    auto* r = dynamic_cast<MeshRenderer*>(c);
    if (!r || !r->isActiveAndEnabled()) continue;
    const Mat4& m = r->transform().localToWorldMatrix();
    const glm::mat3 m3(m);
    // The sign tells whether the transform mirrors, as a scale of (-1, 1, 1) does with its
    // determinant of -1; that reverses the winding in DrawRuns.
    const float det = glm::determinant(m3);
    if (std::abs(det) < 1e-12f) continue;  // squashed flat: nothing to see
    const MeshData& data = PrimitiveMeshData(r->mesh);
    // The longest matrix column is the largest axis scale, so an object scaled by (1, 3, 2) gets
    // three times its mesh's radius. The sphere is centred on the object's origin.
    const float scale = std::max({glm::length(m3[0]), glm::length(m3[1]), glm::length(m3[2])});
    Item it;
    it.model = m;
    it.color = r->material.color;
    it.emission = r->material.emission;
    it.center = Vec3(m[3]);
    it.radius = data.boundingRadius * scale;
    it.mesh = r->mesh;
    it.mirrored = det < 0.0f;
    // Anything with an alpha under 0.999 is blended; such items cast no shadow and stay out of the
    // depth pre-pass.
    it.transparent = r->material.color.a < 0.999f;
    it.caster = r->castShadows && !it.transparent;
    it.still = false;
    // Runs before the item is stored, because it fills in the still flag that sorts casters into
    // the cached or the live shadows.
    if (it.caster) TrackCaster(*r, it);
    items_.push_back(it);
  }
  // Casters gone (destroyed, hidden, no longer casting) leave the cached shadows.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    if (it->second.seen == trackFrame_) {
      ++it;
      continue;
    }
    // Only a resting caster is part of the cached map; losing a moving one leaves the cache as it
    // is.
    if (it->second.still) stillChanged_ = true;
    it = tracks_.erase(it);
  }
}

// Decides whether a caster counts as resting, and sets stillChanged_ whenever one joins or leaves
// that group so that the cached maps are drawn again.
void SceneRenderer::TrackCaster(const MeshRenderer& renderer, Item& item) {
  // Frames a caster must hold its pose before it joins the cached shadows, and
  // how far it may drift (resting wheels, settling bodies) without leaving them:
  // well under a shadow texel.
  constexpr int kSettleFrames = 30;
  // Compared with every element of the matrix, so turning and scaling count as movement too.
  constexpr float kDrift = 0.004f;
  auto [entry, made] = tracks_.try_emplace(&renderer);
  CasterTrack& t = entry->second;
  t.seen = trackFrame_;
  // A new track has no pose to compare with, so it counts as moved; a different mesh changes the
  // shadow even in place.
  bool moved = made || t.mesh != item.mesh;
  for (int col = 0; col < 4 && !moved; ++col)
    moved = glm::any(glm::greaterThan(glm::abs(item.model[col] - t.model[col]), Vec4(kDrift)));
  if (moved) {
    if (t.still) stillChanged_ = true;
    // The reference pose changes only here, not each frame, so slow creep adds up: at 0.001 a
    // frame the limit is passed after about four frames and the caster counts as moved.
    t.model = item.model;
    t.mesh = item.mesh;
    t.stillFrames = 0;
    t.still = false;
  } else if (!t.still && ++t.stillFrames >= kSettleFrames) {
    // Reached once the pose has held for 30 collections after the one that stored it.
    t.still = true;
    stillChanged_ = true;
  }
  item.still = t.still;
}

// Fills instances_, opaque_ and transparent_ with what one view can see, replacing the previous
// pass. Opaque instances come first and transparent ones after them, so a single Upload serves
// both lists. With null stats nothing is counted.
void SceneRenderer::BuildRuns(const Mat4& viewProj, Vec3 eye, Vec3 forward, Pass pass, RenderStats* stats) {
  const auto planes = FrustumPlanes(viewProj);
  instances_.clear();
  opaque_.clear();
  transparent_.clear();
  auto push = [&](const Item& it) {
    Instance in;
    std::memcpy(in.model, glm::value_ptr(it.model), sizeof in.model);
    std::memcpy(in.color, glm::value_ptr(it.color), sizeof in.color);
    std::memcpy(in.emission, glm::value_ptr(it.emission), sizeof(float) * 3);
    in.emission[3] = 0.0f;
    instances_.push_back(in);
  };
  // Opaque: grouped by shape and winding, so each group is one instanced draw.
  order_.clear();
  see_.clear();
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    // The two shadow passes split the casters by their still flag. Transparent items are not
    // casters, so in those passes transparent_ ends up empty.
    if (pass != Pass::View && (!it.caster || it.still != (pass == Pass::StillCasters))) continue;
    if (!SphereVisible(planes, it.center, it.radius)) {
      if (stats) ++stats->culled;
      continue;
    }
    (it.transparent ? see_ : order_).push_back(static_cast<int>(i));
  }
  // Near to far within a group, so hidden fragments fail the depth test before shading.
  std::sort(order_.begin(), order_.end(), [&](int a, int b) {
    const Item &x = items_[static_cast<size_t>(a)], &y = items_[static_cast<size_t>(b)];
    // Depth along the view direction, not the distance to the eye.
    const float dx = glm::dot(x.center - eye, forward), dy = glm::dot(y.center - eye, forward);
    // Shape and winding come first to keep groups together. The index settles ties, so equal
    // depths give the same order every frame.
    return std::tie(x.mesh, x.mirrored, dx, a) < std::tie(y.mesh, y.mirrored, dy, b);
  });
  for (int idx : order_) {
    const Item& it = items_[static_cast<size_t>(idx)];
    // A run starts at the current end of instances_, before its first instance is pushed. Three
    // plain cubes and a mirrored one become two runs: first 0 with count 3, then first 3 with
    // count 1.
    if (opaque_.empty() || opaque_.back().mesh != it.mesh || opaque_.back().mirrored != it.mirrored)
      opaque_.push_back({it.mesh, static_cast<int>(instances_.size()), 0, it.mirrored});
    ++opaque_.back().count;
    push(it);
  }
  // Transparent: far to near; neighbours of one shape still share a draw.
  std::sort(see_.begin(), see_.end(), [&](int a, int b) {
    const float da = glm::dot(items_[static_cast<size_t>(a)].center - eye, forward);
    const float db = glm::dot(items_[static_cast<size_t>(b)].center - eye, forward);
    // Depth alone decides here, since blending needs the order more than it needs few draws; the
    // index keeps equal depths from swapping places between frames.
    return da != db ? da > db : a < b;
  });
  for (int idx : see_) {
    const Item& it = items_[static_cast<size_t>(idx)];
    if (transparent_.empty() || transparent_.back().mesh != it.mesh || transparent_.back().mirrored != it.mirrored)
      transparent_.push_back({it.mesh, static_cast<int>(instances_.size()), 0, it.mirrored});
    ++transparent_.back().count;
    push(it);
  }
  if (stats) stats->meshInstances += static_cast<int>(instances_.size());
}

// Sends the instances of the latest BuildRuns to the GPU. It must come before DrawRuns, whose
// offsets point into this buffer.
void SceneRenderer::Upload() {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
  const size_t bytes = instances_.size() * sizeof(Instance);
  // A fresh store each time, so the driver never waits for last frame's draws.
  instanceCapacity_ = std::max(instanceCapacity_, bytes);
  // The size only grows, to the largest pass so far, so the store keeps one size once the scene
  // has settled.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

// Draws each run with one instanced call, using whatever program, depth and blend state the caller
// has set. It expects the instances to be uploaded already.
void SceneRenderer::DrawRuns(const std::vector<Run>& runs, RenderStats& stats) {
  for (const Run& run : runs) {
    const MeshGpu& mesh = meshes_[static_cast<size_t>(run.mesh)];
    glBindVertexArray(mesh.vao.get());
    // glVertexAttribPointer records the buffer bound at the time of the call, so this has to
    // precede the pointers below.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    // OpenGL 3.3 has no first-instance argument, so the attribute pointers are moved to the start
    // of the run instead. A run with first 3 begins 3 * 96 = 288 bytes in.
    const size_t base = static_cast<size_t>(run.first) * sizeof(Instance);
    auto at = [&](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, kInstanceStride,
                            at(offsetof(Instance, model) + c * 4 * sizeof(float)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, kInstanceStride, at(offsetof(Instance, color)));
    glVertexAttribPointer(7, 3, GL_FLOAT, GL_FALSE, kInstanceStride, at(offsetof(Instance, emission)));
    // Mirrored transforms turn the winding around.
    glFrontFace(run.mirrored ? GL_CCW : GL_CW);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, run.count);
    ++stats.drawCalls;
    stats.triangles += mesh.indexCount / 3 * run.count;
  }
  // Leaves clockwise as the front face, whatever the last run used.
  glFrontFace(GL_CW);
}

// Makes the live and the cached depth array, each with one framebuffer per layer, when the size or
// the number of layers changes. Returns false with everything released if a framebuffer is
// incomplete.
bool SceneRenderer::EnsureShadowMaps(int size, int layers) {
  if (size == shadowSize_ && layers == shadowLayers_ && shadowMap_) return true;
  // Cleared before anything is made, so after a failure the next call tries again instead of
  // taking the old size as valid.
  shadowSize_ = 0;
  shadowLayers_ = 0;
  // The new textures hold nothing useful: each cascade has to draw its resting casters again, and
  // that redraw copies the whole layer, so the old dirty areas no longer matter.
  stillValid_.fill(false);
  liveDirty_.fill({});
  auto make = [&](TextureHandle& map, std::array<Framebuffer, kCascades>& fbos) {
    map = TextureHandle::Make();
    glBindTexture(GL_TEXTURE_2D_ARRAY, map.get());
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, size, size, layers, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering together with the compare mode gives the 2x2 filtered comparison that the
    // shader counts on. The default minifying filter would want mipmaps, which this texture lacks.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A lookup yields 1, meaning lit, where the tested depth is not beyond the stored one.
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // All are dropped, not only the first ones, since the new map may have fewer layers.
    for (auto& f : fbos) f.reset();
    for (int i = 0; i < layers; ++i) {
      Framebuffer& fbo = fbos[static_cast<size_t>(i)];
      fbo = Framebuffer::Make();
      glBindFramebuffer(GL_FRAMEBUFFER, fbo.get());
      glFramebufferTextureLayer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, map.get(), 0, i);
      // There is no colour attachment, and without this the framebuffer would count as incomplete
      // in OpenGL 3.3.
      glDrawBuffer(GL_NONE);
      glReadBuffer(GL_NONE);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
    }
    return true;
  };
  if (!make(shadowMap_, shadowFbo_) || !make(stillMap_, stillFbo_)) {
    shadowMap_.reset();
    stillMap_.reset();
    for (auto& f : shadowFbo_) f.reset();
    for (auto& f : stillFbo_) f.reset();
    return false;
  }
  shadowSize_ = size;
  shadowLayers_ = layers;
  return true;
}

// Draws the opaque runs of the latest BuildRuns into one shadow layer. With clear false they are
// added to the depths already there, which is how movers join the copied resting shadows.
void SceneRenderer::DrawShadowPass(const Framebuffer& target, const Mat4& viewProj, bool clear, RenderStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.get());
  glViewport(0, 0, shadowSize_, shadowSize_);
  if (clear) glClear(GL_DEPTH_BUFFER_BIT);
  // Comes after the clear on purpose: a cached layer without casters must still be emptied, so
  // that everything reads as lit.
  if (opaque_.empty()) return;
  Upload();
  glUseProgram(shadowProgram_.get());
  SetMat4(shadowProgram_, "uViewProj", viewProj);
  DrawRuns(opaque_, stats);
}

// Finds the area of one shadow layer, in texels, that the moving casters may touch this frame.
// half is half the width of the map in world units.
SceneRenderer::TexelRect SceneRenderer::MoversRect(const Mat4& viewProj, float half) const {
  // A bounding sphere covers its caster from any side; two texels more for the
  // filtered lookup and the normal offset.
  constexpr float kPadTexels = 2.0f;
  const float size = static_cast<float>(shadowSize_);
  // Starts inside out, so the first mover sets all four sides.
  float x0 = size, y0 = size, x1 = 0.0f, y1 = 0.0f;
  for (const Item& it : items_) {
    if (!it.caster || it.still) continue;
    const Vec4 p = viewProj * Vec4(it.center, 1.0f);
    // World units to texels: with a half-width of 20 and a map of 2048, a radius of 1 becomes 51.2
    // texels, 53.2 with the padding. The projection is orthographic, so neither this nor the
    // centre needs a division by w.
    const float r = it.radius / half * 0.5f * size + kPadTexels;
    const float cx = (p.x * 0.5f + 0.5f) * size, cy = (p.y * 0.5f + 0.5f) * size;
    x0 = std::min(x0, cx - r);
    y0 = std::min(y0, cy - r);
    x1 = std::max(x1, cx + r);
    y1 = std::max(y1, cy + r);
  }
  const auto clamp = [&](float v) { return static_cast<int>(std::clamp(v, 0.0f, size)); };
  // Rounds outwards, so texels that are only partly covered are included, and stays within the
  // map.
  return {clamp(std::floor(x0)), clamp(std::floor(y0)), clamp(std::ceil(x1)), clamp(std::ceil(y1))};
}

// Restores part of a live layer from the cached one, wiping out the movers drawn there earlier. An
// empty rectangle copies nothing.
void SceneRenderer::CopyStillShadows(int cascade, const TexelRect& r) {
  if (r.empty()) return;
  const int w = r.x1 - r.x0, h = r.y1 - r.y0;
  if (copyImage_) {
    glCopyImageSubData(stillMap_.get(), GL_TEXTURE_2D_ARRAY, 0, r.x0, r.y0, cascade, shadowMap_.get(),
                       GL_TEXTURE_2D_ARRAY, 0, r.x0, r.y0, cascade, w, h, 1);
    return;
  }
  // A blit needs framebuffers on both sides, and for depth GL accepts only matching formats and
  // nearest filtering. This changes the bound framebuffers; DrawShadowPass and Render bind their
  // own afterwards.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo_[static_cast<size_t>(cascade)].get());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_[static_cast<size_t>(cascade)].get());
  glBlitFramebuffer(r.x0, r.y0, r.x1, r.y1, r.x0, r.y0, r.x1, r.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// Fits one square map per cascade around the visible slices and refreshes its contents. On false
// the caller draws the frame without shadows.
bool SceneRenderer::RenderShadowMaps(const Light& light, const RenderSettings& settings, const Frame& view, float fovY,
                                     float aspect, float nearClip, RenderStats& stats) {
  const int size = std::clamp(quality_.shadowMapSize, 256, 8192);
  cascades_ = std::clamp(quality_.cascades, 1, kCascades);
  if (!EnsureShadowMaps(size, cascades_)) return false;

  // At least one unit beyond the near plane, so the slices keep some depth even with a tiny shadow
  // distance. A quality limit of 0 or less means no limit.
  float far = std::max(settings.shadowDistance, nearClip + 1.0f);
  if (quality_.maxShadowDistance > 0.0f) far = std::min(far, std::max(quality_.maxShadowDistance, nearClip + 1.0f));
  shadowDistance_ = far;
  // The near cascade covers what the camera sees close up, where blur would show most.
  cascadeSplit_ = cascades_ > 1 ? std::min(far * 0.25f, 15.0f) : far;
  // With far at 100 and two cascades the split is min(25, 15) = 15, giving slices near to 15 and
  // 15 to 100. With one cascade only the first pair is used.
  const float slices[kCascades + 1] = {nearClip, cascades_ > 1 ? cascadeSplit_ : far, far};
  const Vec3 fwd = view.cameraForward;
  // Looking almost straight up or down, the usual up axis is nearly parallel to the view and the
  // cross product would vanish; the light below has the same exception.
  const Vec3 worldUp = std::abs(fwd.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const Vec3 right = glm::normalize(glm::cross(worldUp, fwd));
  const Vec3 up = glm::cross(fwd, right);
  const Vec3 dir = light.direction();
  const Vec3 lightUp = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  // Only a rotation, with no camera position in it, so the steps that the centre snaps to stay
  // fixed in the world while the light keeps its direction.
  const Mat4 lightView = glm::lookAtLH(Vec3(0.0f), dir, lightUp);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_TRUE);
  // Faces turned away from the light cast the shadows: lit faces never shade
  // themselves, and one-sided ground planes (which shade nothing) cost nothing.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_FRONT);
  glDisable(GL_BLEND);
  for (int i = 0; i < cascades_; ++i) {
    const auto ci = static_cast<size_t>(i);
    // A sphere around this slice of the view, seen along the light: its size
    // does not change as the camera turns, so the shadows do not swim.
    Vec3 corners[8];
    int n = 0;
    for (float d : {slices[i], slices[i + 1]}) {
      // Half the height and width of the view at distance d: at 60 degrees and 15 units, the
      // half-height is 8.66.
      const float hh = d * std::tan(glm::radians(fovY) * 0.5f), hw = hh * aspect;
      for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) corners[n++] = view.cameraPos + fwd * d + right * (sx * hw) + up * (sy * hh);
    }
    Vec3 center(0.0f);
    for (const Vec3& c : corners) center += c / 8.0f;
    float radius = 0.0f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - center));
    // The map covers a third more than the sphere and moves in steps of a
    // quarter of its half-width (a whole number of texels), so it stays put
    // while the camera moves within a step: the still casters' shadows are
    // drawn again only when it steps, and edges never crawl in between.
    const float half = std::ceil(radius) * 4.0f / 3.0f;
    // For a radius of 12, half is 16 and a step is 4. Snapping shifts the centre by at most 2 on
    // each axis, so the sphere reaches 14 at most and still fits. In a map of 2048 one step is 256
    // texels.
    const float stepSize = half / 4.0f;
    const Vec3 c = Vec3(lightView * Vec4(center, 1.0f));
    const float cx = std::round(c.x / stepSize) * stepSize, cy = std::round(c.y / stepSize) * stepSize;
    const float cz = std::round(c.z / stepSize) * stepSize;
    const float texel = 2.0f * half / static_cast<float>(size);
    constexpr float kBehind = 100.0f;  // casters between the light and the view
    Mat4& vp = lightViewProj_[ci];
    // The depth range is 2 * half + kBehind, the divisor of the bias below. Clip depths run from
    // -1 to 1, as FrustumPlanes and the shader's * 0.5 + 0.5 expect.
    vp = glm::orthoLH_NO(cx - half, cx + half, cy - half, cy + half, cz - half - kBehind, cz + half) * lightView;
    // Also serves as the normal offset: the shader moves the point one texel off its surface
    // before the lookup.
    shadowWorldTexel_[ci] = texel;
    // Half a texel, in depth units: only back faces are in the map, so lit
    // faces need next to no bias, and thin things keep their shadows.
    shadowDepthBias_[ci] = 0.5f * texel / (2.0f * half + kBehind);

    // An exact comparison is enough because the snapped centre repeats the same numbers within a
    // step; a new light direction or view shape gives another matrix and forces a redraw.
    const bool redraw = stillChanged_ || !stillValid_[ci] || vp != stillViewProj_[ci];
    if (redraw) {
      // The eye and direction passed here only order instances within a run; the nearest depth
      // wins in any order. Null stats keep shadow casters out of the view's counts.
      BuildRuns(vp, Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), Pass::StillCasters, nullptr);
      DrawShadowPass(stillFbo_[ci], vp, true, stats);
      stillViewProj_[ci] = vp;
      stillValid_[ci] = true;
      ++stats.shadowRedraws;
    }
    // Replaces the run lists, so it has to wait until the resting casters are drawn.
    BuildRuns(vp, Vec3(0.0f), Vec3(0.0f, 0.0f, 1.0f), Pass::MovingCasters, nullptr);
    const bool movers = !opaque_.empty();
    // The live layer is the kept one wherever no mover was drawn last frame:
    // copying back only that spot is a fraction of a whole layer.
    const TexelRect whole{0, 0, shadowSize_, shadowSize_};
    // Must precede the draw of this frame's movers. A mover drawn in area A last frame has A
    // restored now, is drawn in area B, and B is remembered for the next frame.
    CopyStillShadows(i, redraw ? whole : liveDirty_[ci]);
    liveDirty_[ci] = movers ? MoversRect(vp, half) : TexelRect{};
    if (movers) DrawShadowPass(shadowFbo_[ci], vp, false, stats);
  }
  // Cleared only after every cascade has seen it. When the shadows are skipped or fail, it stays
  // set and the change is picked up later.
  stillChanged_ = false;
  glCullFace(GL_BACK);
  return true;
}

// Picks the shader variant for this frame, makes it current and fills in its uniforms. A null
// light leaves only ambient light and emission.
void SceneRenderer::SetMeshUniforms(Engine& engine, const Frame& frame, const Light* light) {
  const RenderSettings& s = RenderSettings::Of(engine);
  size_t variant = 0;
  // Must match the order in Init: four taps with two cascades give 3 + 1 = 4. Fewer than four taps
  // count as one.
  if (frame.shadows) variant = (quality_.shadowTaps >= 4 ? 3 : 1) + (cascades_ > 1 ? 1 : 0);
  // Remembered because Render returns to this program for the transparent items after the sky has
  // used another.
  meshProgram_ = &meshPrograms_[variant];
  const Program& program = *meshProgram_;
  glUseProgram(program.get());
  SetMat4(program, "uViewProj", frame.viewProj);
  SetVec3(program, "uLightDir", light ? light->direction() : Vec3(0, -1, 0));
  SetVec3(program, "uLightColor", light ? light->color * light->intensity : Vec3(0.0f));
  SetVec3(program, "uAmbientSky", s.ambientSky);
  SetVec3(program, "uAmbientGround", s.ambientGround);
  SetVec3(program, "uCameraPos", frame.cameraPos);
  SetVec3(program, "uEye", frame.orthographic ? -frame.cameraForward : frame.cameraPos);
  glUniform1f(U(program, "uEyeFromWorld"), frame.orthographic ? 0.0f : 1.0f);
  SetVec3(program, "uFogColor", s.fogColor);
  // Turns start and end into a line the shader can evaluate cheaply: from 20 to 120 the factor is
  // 0.01 and the offset -0.2, so a distance of 70 gets 0.5. The minimum avoids a division by zero
  // when both are equal.
  const float fogScale = frame.fog ? 1.0f / std::max(s.fogEnd - s.fogStart, 0.001f) : 0.0f;
  glUniform2f(U(program, "uFog"), fogScale, -s.fogStart * fogScale);
  glUniform1i(U(program, "uShadowMap"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D_ARRAY, frame.shadows ? shadowMap_.get() : 0);
  glUniformMatrix4fv(U(program, "uLightViewProj"), kCascades, GL_FALSE, glm::value_ptr(lightViewProj_[0]));
  // One shadow texel in world units per cascade, so the coarser far cascade gets the larger
  // offset.
  const float offsets[kCascades] = {shadowWorldTexel_[0], shadowWorldTexel_[1]};
  glUniform1fv(U(program, "uNormalOffset"), kCascades, offsets);
  glUniform1fv(U(program, "uDepthBias"), kCascades, shadowDepthBias_.data());
  glUniform1f(U(program, "uCascadeSplit"), cascadeSplit_);
  glUniform1f(U(program, "uShadowStrength"), light ? std::clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f);
  glUniform1f(U(program, "uShadowTexel"), shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
  glUniform1f(U(program, "uShadowDistance"), shadowDistance_);
}

// Draws one frame of the main camera into the framebuffer bound on entry: shadows, depth, opaque
// colour, sky, then transparent items. Without a camera or an area it only clears the colour.
void SceneRenderer::Render(Engine& engine, int width, int height, RenderStats& stats) {
  GLint target = 0;
  // Remembered because the shadow passes bind their own framebuffers.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
  Camera* camera = Camera::Current(engine);
  if (!camera || width <= 0 || height <= 0) {
    glViewport(0, 0, width, height);
    glClearColor(kNoCameraColor.r, kNoCameraColor.g, kNoCameraColor.b, 1.0f);
    // Only the UI goes on top, and it tests no depth.
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  const RenderSettings& settings = RenderSettings::Of(engine);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  Frame frame;
  const Mat4 proj = camera->ProjectionMatrix(aspect);
  const Mat4 view = camera->ViewMatrix();
  frame.viewProj = proj * view;
  frame.cameraPos = camera->transform().position();
  frame.cameraForward = glm::normalize(camera->transform().forward());
  frame.fog = settings.fog;
  frame.orthographic = camera->orthographic;
  Collect(engine);

  Light* light = Light::Main(engine);
  frame.shadows = false;
  // The shadow slices are built from the field of view, so an orthographic camera goes without.
  if (light && light->shadows && light->shadowStrength > 0.0f && !camera->orthographic)
    frame.shadows = RenderShadowMaps(*light, settings, frame, camera->fieldOfView, aspect, camera->nearClip, stats);
  // Runs whether or not shadows were drawn, and before the target and viewport are set, so those
  // are right again whatever it binds.
  if (afterShadows_) afterShadows_();

  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, width, height);
  const bool sky = camera->clearFlags == CameraClear::Sky;
  const Vec3 clear = sky ? settings.skyHorizon : Vec3(camera->clearColor);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  // glClear obeys the depth mask, so writing has to be on before the depth is cleared.
  glDepthMask(GL_TRUE);
  // Below full scale the target is larger than the view: clearing all of it
  // would cost the software renderer the full-size target's pixels. The sky
  // covers every pixel nothing else does, so its colour needs no clear.
  glEnable(GL_SCISSOR_TEST);
  // The viewport does not limit glClear; only the scissor does.
  glScissor(0, 0, width, height);
  glClear(sky ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  // Has to follow the shadow passes, which use the same lists; this one is counted in the stats.
  BuildRuns(frame.viewProj, frame.cameraPos, frame.cameraForward, Pass::View, &stats);
  Upload();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  // Depth first, then colour only for each pixel's nearest surface: the mesh
  // shader (normal, shadow lookup, fog) runs once a pixel instead of once for
  // every surface drawn over it, which a software rasteriser pays in full.
  glUseProgram(shadowProgram_.get());
  SetMat4(shadowProgram_, "uViewProj", frame.viewProj);
  // Only depth is wanted in this pass, so the colour the shader leaves undefined must not reach
  // the target.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  DrawRuns(opaque_, stats);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // The same surfaces are drawn again at exactly the depth already stored, which GL_LESS would
  // reject.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  SetMeshUniforms(engine, frame, light);
  // The second draw of the same runs, so opaque draw calls and triangles count twice in the stats.
  DrawRuns(opaque_, stats);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);

  // The sky only where nothing was drawn: it sits on the far plane.
  if (camera->clearFlags == CameraClear::Sky) {
    glUseProgram(skyProgram_.get());
    SetMat4(skyProgram_, "uInvViewProj", glm::inverse(frame.viewProj));
    SetVec3(skyProgram_, "uCameraPos", frame.cameraPos);
    SetVec3(skyProgram_, "uZenith", settings.skyZenith);
    SetVec3(skyProgram_, "uHorizon", settings.skyHorizon);
    SetVec3(skyProgram_, "uGround", settings.skyGround);
    // The sky's depth equals the cleared value of 1, so it needs a test that accepts equality.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    // The sky triangle winds counter-clockwise while clockwise is the front here, so culling would
    // remove it.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
  }

  // After the sky, so that it shows through. Depth is tested but not written: opaque surfaces hide
  // these items, but they do not hide one another.
  if (!transparent_.empty()) {
    // The uniforms set earlier are kept in the program object, so binding it is enough.
    glUseProgram(meshProgram_->get());
    glEnable(GL_BLEND);
    // Alpha gets its own factors so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 * 0.5
    // = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawRuns(transparent_, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
}

// Draws the scene from above into a rectangle of the framebuffer that is already bound, without
// fog or shadows. It reuses the items collected by Render in the same frame.
void SceneRenderer::RenderMiniMap(Engine& engine, const MiniMap& map, const ScreenRect& r, int width, int height,
                                  RenderStats& stats) {
  if (r.width < 1.0f || r.height < 1.0f) return;
  const auto x = static_cast<GLint>(std::lround(r.x));
  // The rectangle counts from the top and GL from the bottom: in a height of 720, a map at y 10
  // and 200 high starts at 510.
  const auto y = static_cast<GLint>(std::lround(static_cast<float>(height) - r.y - r.height));
  const auto w = static_cast<GLsizei>(std::lround(r.width));
  const auto h = static_cast<GLsizei>(std::lround(r.height));
  (void)width;
  Frame frame;
  frame.viewProj = map.ProjectionMatrix() * map.ViewMatrix();
  // Used for sorting by depth; the picture itself follows the map's own matrices.
  frame.cameraPos = map.focus() + Vec3(0.0f, 500.0f, 0.0f);
  frame.cameraForward = Vec3(0.0f, -1.0f, 0.0f);
  frame.fog = false;
  frame.shadows = false;
  frame.orthographic = true;
  Collect(engine);

  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  // Keeps the clear below inside the rectangle, so the main view around it survives.
  glScissor(x, y, w, h);
  glClearColor(map.backgroundColor.r, map.backgroundColor.g, map.backgroundColor.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  BuildRuns(frame.viewProj, frame.cameraPos, frame.cameraForward, Pass::View, nullptr);
  Upload();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  SetMeshUniforms(engine, frame, Light::Main(engine));
  // There is no depth pre-pass here, so colour and depth are written together under GL_LESS.
  DrawRuns(opaque_, stats);
  if (!transparent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawRuns(transparent_, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  // Left on, the scissor would cut later drawing down to the map's rectangle.
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glViewport(0, 0, width, height);
}

}  // namespace ws::gl
