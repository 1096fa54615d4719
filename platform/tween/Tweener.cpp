#include "platform/tween/Tweener.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace ws {

namespace {
// The same tolerance as routine waits, so a tween and a Wait of equal length
// started together end in the same frame.
constexpr double kTimeEpsilon = 1e-5;

float EaseInOutQuad(float p) {
  if (p < 0.5f) return 2.0f * p * p;
  const float q = -2.0f * p + 2.0f;
  return 1.0f - q * q * 0.5f;
}
}  // namespace

Tweener::Tweener(Engine& engine) : engine_(engine) { tweens_.reserve(64); }

Tweener::~Tweener() = default;

Tweener& Tweener::Of(Engine& engine) { return engine.GetSubsystem<Tweener>(); }

TweenId Tweener::MoveLocal(Transform& target, Vec3 end, float seconds, std::function<void()> onComplete) {
  const Vec3 from = target.localPosition();
  return Add(target, Channel::Position, from, end - from, end, seconds, std::move(onComplete));
}

TweenId Tweener::MoveLocalY(Transform& target, float endY, float seconds, std::function<void()> onComplete) {
  const float fromY = target.localPosition().y;
  return Add(target, Channel::PositionY, Vec3(0.0f, fromY, 0.0f), Vec3(0.0f, endY - fromY, 0.0f),
             Vec3(0.0f, endY, 0.0f), seconds, std::move(onComplete));
}

TweenId Tweener::RotateLocal(Transform& target, Vec3 endEuler, float seconds, std::function<void()> onComplete) {
  const Vec3 from = target.localEulerAngles();
  const Vec3 end = NormalizeEuler(endEuler);
  const Vec3 delta(DeltaAngle(from.x, end.x), DeltaAngle(from.y, end.y), DeltaAngle(from.z, end.z));
  return Add(target, Channel::Euler, from, delta, end, seconds, std::move(onComplete));
}

TweenId Tweener::ScaleLocal(Transform& target, Vec3 end, float seconds, std::function<void()> onComplete) {
  const Vec3 from = target.localScale();
  return Add(target, Channel::Scale, from, end - from, end, seconds, std::move(onComplete));
}

TweenId Tweener::Add(Transform& target, Channel channel, Vec3 from, Vec3 delta, Vec3 end, float seconds,
                     std::function<void()> onComplete) {
  const Time& t = engine_.time();
  Tween& tw = tweens_.emplace_back();
  tw.target = Ref<Transform>(target);
  tw.onComplete = std::move(onComplete);
  tw.from = from;
  tw.delta = delta;
  tw.end = end;
  tw.startTime = t.time;
  // Like a Wait: never less than one frame, and a tween made during this
  // frame's tween pass does not move until the next one.
  tw.firstFrame = t.frameCount + 1;
  tw.seconds = seconds > 0.0f ? seconds : 0.0f;  // also catches NaN
  tw.id = nextId_++;
  tw.channel = channel;
  return tw.id;
}

void Tweener::Apply(Transform& t, Channel channel, Vec3 value) {
  switch (channel) {
    case Channel::Position:
      t.SetLocalPosition(value);
      break;
    case Channel::PositionY: {
      Vec3 p = t.localPosition();
      p.y = value.y;
      t.SetLocalPosition(p);
      break;
    }
    case Channel::Euler:
      t.SetLocalEulerAngles(value);
      break;
    case Channel::Scale:
      t.SetLocalScale(value);
      break;
  }
}

void Tweener::AdvanceScaled(Engine& engine, float /*dt*/) {
  // Progress comes from the scaled clock rather than summed frame times, so
  // the end frame matches a Wait of the same length exactly.
  const Time& t = engine.time();
  const size_t n = tweens_.size();
  ++depth_;
  for (size_t i = 0; i < n; ++i) {
    Tween& tw = tweens_[i];
    if (tw.finished || t.frameCount < tw.firstFrame) continue;
    Transform* target = tw.target.get();
    if (!target) {
      tw.finished = true;
      ++finishedCount_;
      tw.onComplete = nullptr;
      continue;
    }
    const double elapsed = t.time - tw.startTime;
    if (elapsed + kTimeEpsilon < tw.seconds) {
      const float p = static_cast<float>(elapsed / tw.seconds);
      Apply(*target, tw.channel, tw.from + tw.delta * EaseInOutQuad(p));
      continue;
    }
    Apply(*target, tw.channel, tw.end);
    tw.finished = true;
    ++finishedCount_;
    // The call may add tweens and so move tweens_: hold it outside the vector
    // and touch nothing in the vector after it.
    std::function<void()> done = std::move(tw.onComplete);
    tw.onComplete = nullptr;
    if (done) done();
  }
  --depth_;
  if (depth_ == 0) Sweep();
}

void Tweener::OnSceneLoaded(Engine&) {
  // Let the completion calls of the previous scene's tweens go now rather than
  // at the next tween pass, which may be a long way off at time scale 0.
  for (Tween& tw : tweens_)
    if (!tw.finished && !tw.target) {
      tw.finished = true;
      ++finishedCount_;
      tw.onComplete = nullptr;
    }
  if (depth_ == 0) Sweep();
}

Tweener::Tween* Tweener::FindLive(TweenId id) {
  auto it = std::lower_bound(tweens_.begin(), tweens_.end(), id, [](const Tween& tw, TweenId v) { return tw.id < v; });
  if (it == tweens_.end() || it->id != id || it->finished) return nullptr;
  return &*it;
}

const Tweener::Tween* Tweener::FindLive(TweenId id) const { return const_cast<Tweener*>(this)->FindLive(id); }

void Tweener::Cancel(TweenId id) {
  Tween* tw = FindLive(id);
  if (!tw) return;
  tw->finished = true;
  ++finishedCount_;
  tw->onComplete = nullptr;
}

bool Tweener::IsTweening(TweenId id) const {
  const Tween* tw = FindLive(id);
  return tw && tw->target;
}

int Tweener::activeCount() const {
  return static_cast<int>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& tw) { return !tw.finished && tw.target; }));
}

void Tweener::Sweep() {
  if (finishedCount_ == 0) return;
  tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& tw) { return tw.finished; }),
                tweens_.end());
  finishedCount_ = 0;
}

}  // namespace ws
