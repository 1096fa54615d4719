#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/EngineSubsystem.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace ws {

class Engine;
class Transform;

using TweenId = std::uint64_t;

// Tweens of local position, local position y, local Euler angles and local
// scale, on scaled time, with the default easing and a completion call.
// Rotations take the shortest way per axis. A tween whose target is destroyed
// stops without calling back; an inactive target keeps tweening.
//
// The default easing is ease-in-out quad. A tween measures its time from the
// moment it is made, as a Wait does, and first moves in the next frame; at the
// end the target holds exactly the end value. Several tweens on one channel of
// one target all run; the newest writes last each frame.
class Tweener : public EngineSubsystem {
 public:
  explicit Tweener(Engine& engine);
  ~Tweener() override;
  static Tweener& Of(Engine& engine);

  TweenId MoveLocal(Transform& target, Vec3 end, float seconds, std::function<void()> onComplete = {});
  TweenId MoveLocalY(Transform& target, float endY, float seconds, std::function<void()> onComplete = {});
  TweenId RotateLocal(Transform& target, Vec3 endEuler, float seconds, std::function<void()> onComplete = {});
  TweenId ScaleLocal(Transform& target, Vec3 end, float seconds, std::function<void()> onComplete = {});
  void Cancel(TweenId id);
  bool IsTweening(TweenId id) const;
  int activeCount() const;

  void AdvanceScaled(Engine&, float dt) override;

 private:
  void OnSceneLoaded(Engine&) override;
  enum class Channel : std::uint8_t { Position, PositionY, Euler, Scale };
  struct Tween {
    Ref<Transform> target;
    std::function<void()> onComplete;
    Vec3 from{0.0f};
    Vec3 delta{0.0f};  // for rotations the wrapped per-axis difference
    Vec3 end{0.0f};
    double startTime = 0.0;
    std::uint64_t firstFrame = 0;
    float seconds = 0.0f;
    TweenId id = 0;
    Channel channel = Channel::Position;
    bool finished = false;  // done or cancelled; swept after the pass
  };

  TweenId Add(Transform& target, Channel channel, Vec3 from, Vec3 delta, Vec3 end, float seconds,
              std::function<void()> onComplete);
  static void Apply(Transform& t, Channel channel, Vec3 value);
  Tween* FindLive(TweenId id);
  const Tween* FindLive(TweenId id) const;
  void Sweep();

  Engine& engine_;
  // Kept in creation order (ids ascending): the newest tween writes last, and
  // Cancel finds an id by binary search. Capacity is kept between frames, so
  // steady use allocates nothing.
  std::vector<Tween> tweens_;
  TweenId nextId_ = 1;
  int depth_ = 0;  // > 0 while completion calls run
  int finishedCount_ = 0;
};

}  // namespace ws
