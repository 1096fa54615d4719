/*
 * Runs the shared clock, fill lottery and screen stack that the ad clients build on. A load draws
 * its result at once and parks the callback as a timer; BeginFrame later runs the timers that have
 * come due. Full-screen ads form a stack in which a new one hides the one below, and ScreenClosed
 * shows that one again.
 */
#include "platform/ads/AdService.h"

#include <algorithm>

#include "platform/ads/TestAdScreen.h"
#include "platform/core/Engine.h"

namespace ws {

namespace {
// Sums of frame times carry rounding error; a 0.5 s load must end on frame 30.
constexpr double kTimeSlack = 1e-6;
}  // namespace

std::string_view AdLoadErrorMessage(AdLoadError error) {
  switch (error) {
    case AdLoadError::None:
      return "";
    case AdLoadError::NoFill:
      return "No fill";
    case AdLoadError::NoNetwork:
      return "Network Error";
  }
  return "Internal error";
}

// random_ is seeded from options_, which works because options_ is declared, and so constructed,
// before it.
AdService::AdService(Engine& engine) : engine_(engine), random_(options_.seed) {}

AdService::~AdService() = default;

AdService& AdService::Of(Engine& engine) { return engine.GetSubsystem<AdService>(); }

// Reseeding restarts the sequence of draws even when the seed is unchanged. Timers already set
// keep their old times.
void AdService::SetOptions(const AdServiceOptions& options) {
  options_ = options;
  options_.fill = std::clamp(options_.fill, 0.0, 1.0);
  options_.latency = std::max(options_.latency, 0.0);
  random_.seed(options_.seed);
}

void AdService::BeginFrame(Engine&) {
  if (timers_.empty()) return;
  const double now = engine_.time().unscaledTime + kTimeSlack;
  // Timers set while these run wait for a later frame.
  std::vector<Timer> due;
  // Due timers leave the list before they run, because a callback may call After and grow timers_
  // under a live iterator.
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->at <= now && engine_.time().frameCount >= it->notBeforeFrame) {
      due.push_back(std::move(*it));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  // Equal times run in the order they were asked for: timers at 2.0 (order 5), 2.0 (order 6) and
  // 1.9 (order 7) run as 7, 5, 6.
  std::sort(due.begin(), due.end(),
            [](const Timer& a, const Timer& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
  for (Timer& t : due) t.fn();
}

void AdService::After(double seconds, std::function<void()> fn) {
  // Never in the frame that asked: the earliest is the next frame's start.
  timers_.push_back({engine_.time().unscaledTime + std::max(seconds, 0.0), engine_.time().frameCount + 1, nextOrder_++,
                     std::move(fn)});
}

void AdService::Load(std::function<void(AdLoadError)> done) {
  if (!options_.enabled) return;
  ++loadsStarted_;
  // The outcome is drawn at the request, so a run with one seed repeats.
  AdLoadError result = AdLoadError::None;
  // Without a network no number is drawn. Otherwise the draw is below 1, so a fill of 1 always
  // succeeds and a fill of 0 always fails.
  if (!options_.networkAvailable)
    result = AdLoadError::NoNetwork;
  else if (std::uniform_real_distribution<double>(0.0, 1.0)(random_) >= options_.fill)
    result = AdLoadError::NoFill;
  After(options_.latency, [done = std::move(done), result] { done(result); });
}

TestAdScreen& AdService::ShowFullScreen(FullScreenAd ad) {
  // Dead and closed entries must go first, since the next line dereferences the last one.
  std::erase_if(screens_, [](const Ref<TestAdScreen>& s) { return !s || s->closed(); });
  if (!screens_.empty()) screens_.back()->gameObject().SetActive(false);
  const int order = kFullScreenSortingOrder + static_cast<int>(screens_.size());
  TestAdScreen& screen = TestAdScreen::Build(*this, std::move(ad), order);
  screens_.emplace_back(screen);
  return screen;
}

// Searches from the newest down and skips dead or closed entries, which stay listed until the next
// show or close.
TestAdScreen* AdService::topScreen() const {
  for (auto it = screens_.rbegin(); it != screens_.rend(); ++it)
    if (TestAdScreen* s = it->get(); s && !s->closed()) return s;
  return nullptr;
}

int AdService::screensShowing() const {
  return static_cast<int>(
      std::count_if(screens_.begin(), screens_.end(), [](const Ref<TestAdScreen>& s) { return s && !s->closed(); }));
}

void AdService::ScreenClosed(const TestAdScreen& screen) {
  // The closing screen is matched by address as well, so it goes whether or not closed() is
  // already true.
  std::erase_if(screens_, [&](const Ref<TestAdScreen>& s) { return !s || s.get() == &screen || s->closed(); });
  // The ad underneath comes back where it was.
  if (!screens_.empty()) screens_.back()->gameObject().SetActive(true);
}

}  // namespace ws
