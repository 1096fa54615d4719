/*
 * Warm fills a pool of hidden child shapes, Play draws a random flight for each, and Update ages
 * the burst and has Place work out position, size and alpha directly from that age. shapes_,
 * renderers_ and flights_ run in parallel, one index per shape. Once the age reaches the lifetime
 * plus the longest delay, Hide ends the burst.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/CloneMap.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace ws {

namespace {

constexpr float kMaxDelay = 0.15f;  // shapes leave one after another, not as one ring
constexpr float kFadeIn = 0.12f;    // share of the life spent appearing

// xorshift32: the same seed, the same puff, on every machine.
float NextUnit(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // The top 24 bits fit a float exactly, so the result stays in [0, 1).
  return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
}

}  // namespace

void ParticleBurst::Warm() {
  // A filled pool is kept, so later changes to count or mesh do not reach it.
  if (!shapes_.empty() || count <= 0) return;
  shapes_.reserve(static_cast<size_t>(count));
  renderers_.reserve(static_cast<size_t>(count));
  flights_.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    GameObject& shape = engine().CreateObject("Particle", &transform());
    auto& renderer = shape.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.material.color = color;
    renderer.castShadows = false;
    renderer.SetEnabled(false);
    shapes_.emplace_back(shape.transform());
    renderers_.emplace_back(renderer);
  }
}

void ParticleBurst::Play(Vec3 at) {
  Warm();
  origin_ = at;
  age_ = 0.0f;
  playing_ = !flights_.empty();
  // A new pattern each burst, still fixed by the seed.
  std::uint32_t state = (seed == 0 ? 1u : seed) * 2654435761u + static_cast<std::uint32_t>(++bursts_);
  // Xorshift never leaves a zero state, which would make every draw 0.
  if (state == 0) state = 1;
  const float n = static_cast<float>(flights_.size());
  for (size_t i = 0; i < flights_.size(); ++i) {
    Flight& f = flights_[i];
    // Each shape has its own slice of the circle: with 8 shapes a slice is 45 degrees and the
    // jitter stays under 36, so no two share a direction.
    const float angle = 2.0f * std::numbers::pi_v<float> * (static_cast<float>(i) + 0.8f * NextUnit(state)) / n;
    const Vec3 out(std::cos(angle), 0.0f, std::sin(angle));
    f.start = origin_ + out * (spawnRadius * (0.5f + 0.5f * NextUnit(state)));
    f.velocity = out * (outSpeed * (0.6f + 0.4f * NextUnit(state))) +
                 Vec3(0.0f, upSpeed * (0.6f + 0.6f * NextUnit(state)), 0.0f);
    f.sizeScale = 0.8f + 0.4f * NextUnit(state);
    f.delay = kMaxDelay * NextUnit(state);
  }
  // Placing at age 0 also hides shapes left over from a burst that was still running.
  for (size_t i = 0; i < flights_.size(); ++i) Place(i);
}

void ParticleBurst::Update() {
  if (!playing_) return;
  age_ += time().deltaTime;
  if (age_ >= kMaxDelay + lifetime) {
    Hide();
    return;
  }
  for (size_t i = 0; i < flights_.size(); ++i) Place(i);
}

void ParticleBurst::Place(size_t i) {
  Transform* shape = shapes_[i].get();
  MeshRenderer* renderer = renderers_[i].get();
  if (!shape || !renderer) return;
  const Flight& f = flights_[i];
  const float t = age_ - f.delay;
  // Covers shapes still waiting or already done, and keeps a zero lifetime from reaching the
  // division below.
  if (t < 0.0f || t >= lifetime || lifetime <= 0.0f) {
    renderer->SetEnabled(false);
    return;
  }
  const float u = t / lifetime;
  // Drag slows the throw (closed form, so the puff does not depend on the frame rate).
  const float travel = drag > 0.0f ? (1.0f - std::exp(-drag * t)) / drag : t;
  shape->SetPosition(f.start + f.velocity * travel - Vec3(0.0f, 0.5f * gravity * t * t, 0.0f));
  // Growth is fast first, then slow: halfway through life it is already 0.75.
  const float grow = 1.0f - (1.0f - u) * (1.0f - u);
  shape->SetLocalScale(Vec3((startSize + (endSize - startSize) * grow) * f.sizeScale));
  Vec4 c = color;
  // Alpha peaks at u = 0.12, where the default 0.5 gives 0.44.
  c.a = color.a * std::min(1.0f, u / kFadeIn) * (1.0f - u);
  renderer->material.color = c;
  renderer->SetEnabled(true);
}

void ParticleBurst::Hide() {
  playing_ = false;
  for (const Ref<MeshRenderer>& r : renderers_)
    if (MeshRenderer* renderer = r.get()) renderer->SetEnabled(false);
}

std::unique_ptr<Component> ParticleBurst::Clone() const { return CloneAs(*this); }

void ParticleBurst::RemapReferences(const CloneMap& map) {
  for (Ref<Transform>& shape : shapes_) map.Remap(shape);
  for (Ref<MeshRenderer>& renderer : renderers_) map.Remap(renderer);
}

}  // namespace ws
