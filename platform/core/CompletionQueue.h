#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ws {

class Object;

// Results handed to the main thread by outside sources (downloads, ad clients).
// Posting is safe from any thread; the engine drains the queue once per frame,
// right after input and at every time scale, so a result never runs inside the
// call that posted it and never reaches an owner that has gone.
class CompletionQueue {
 public:
  using Life = std::weak_ptr<const int>;

  // Main thread, or wherever `owner` is known to be alive.
  void Post(const Object& owner, std::function<void()> fn);
  // Any thread: `ownerLife` was taken from the owner's life token beforehand.
  void Post(Life ownerLife, std::function<void()> fn);
  // A completion without an owner: it always runs.
  void Post(std::function<void()> fn);

  // Runs what was posted before this call; what they post waits for the next drain.
  void Drain();
  std::size_t pending() const;

 private:
  struct Item {
    Life owner;
    bool owned;
    std::function<void()> fn;
  };
  void Push(Item item);

  mutable std::mutex mutex_;
  std::vector<Item> items_;
  std::vector<Item> draining_;  // kept between drains so steady state allocates nothing
  bool inDrain_ = false;
};

}  // namespace ws
