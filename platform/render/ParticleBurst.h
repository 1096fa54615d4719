#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/MeshRenderer.h"

namespace ws {

class CloneMap;
class Transform;

// A short puff of small shapes (dust, spray) thrown out from a point. The
// shapes are a fixed pool of children made once, so a burst allocates
// nothing. Put it on an object of its own that does not move (the scene's
// root level): the puff stays where it started while whatever raised it moves
// on or is switched off (BurstOnEnable raises one from another object).
// Driven by scaled time: a paused game holds the puff where it is.
class ParticleBurst : public Component {
 public:
  int count = 8;
  float lifetime = 1.4f;  // seconds each shape lives
  PrimitiveMesh mesh = PrimitiveMesh::Sphere;
  Vec4 color{0.7f, 0.62f, 0.5f, 0.5f};  // alpha at the start; fades to 0
  float startSize = 0.3f;               // metres across
  float endSize = 1.0f;
  float spawnRadius = 0.3f;  // shapes start this far round the point, on the ground plane
  float outSpeed = 1.2f;     // metres a second, outwards
  float upSpeed = 0.8f;      // metres a second, upwards
  float gravity = 0.0f;      // metres a second squared, downwards
  float drag = 1.5f;         // share of the speed lost per second
  std::uint32_t seed = 1;    // the pattern of the bursts; the same seed, the same puffs

  // Makes the pool now (it is made when the object first starts otherwise).
  void Warm();
  // Starts a new burst at `at` (world space); a running one starts over.
  void Play(Vec3 at);
  // True while a shape of the current burst is still on show.
  bool playing() const { return playing_; }
  Vec3 burstOrigin() const { return origin_; }
  int bursts() const { return bursts_; }
  const std::vector<Ref<Transform>>& shapes() const { return shapes_; }

  void Start() override { Warm(); }
  void Update() override;
  void OnDisable() override { Hide(); }

  std::unique_ptr<Component> Clone() const override;
  void RemapReferences(const CloneMap& map) override;

 private:
  struct Flight {
    Vec3 start{0.0f};
    Vec3 velocity{0.0f};
    float sizeScale = 1.0f;
    float delay = 0.0f;  // seconds after the burst starts
  };
  void Hide();
  void Place(size_t i);

  std::vector<Ref<Transform>> shapes_;
  std::vector<Ref<MeshRenderer>> renderers_;
  std::vector<Flight> flights_;
  Vec3 origin_{0.0f};
  float age_ = 0.0f;
  int bursts_ = 0;
  bool playing_ = false;
};

}  // namespace ws
