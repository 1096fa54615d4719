/*
 * Collects callbacks under a mutex and runs them in posting order from Drain, which swaps the list
 * out first so that a callback can post again without deadlock.
 */
#include "platform/core/CompletionQueue.h"

#include "platform/core/Ref.h"

namespace ws {

void CompletionQueue::Post(const Object& owner, std::function<void()> fn) {
  Push({owner.lifeToken(), true, std::move(fn)});
}

void CompletionQueue::Post(Life ownerLife, std::function<void()> fn) {
  Push({std::move(ownerLife), true, std::move(fn)});
}

void CompletionQueue::Post(std::function<void()> fn) { Push({Life{}, false, std::move(fn)}); }

void CompletionQueue::Push(Item item) {
  if (!item.fn) return;
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(item));
}

void CompletionQueue::Drain() {
  // A callback that calls Drain again must not disturb the list being walked.
  if (inDrain_) return;
  {
    std::lock_guard lock(mutex_);
    if (items_.empty()) return;
    draining_.swap(items_);
  }
  // Run outside the lock: a completion may post the next step.
  inDrain_ = true;
  for (Item& item : draining_) {
    // An empty Life also reads as expired, so the flag is what lets ownerless completions run.
    if (item.owned && item.owner.expired()) continue;
    item.fn();
  }
  draining_.clear();
  inDrain_ = false;
}

std::size_t CompletionQueue::pending() const {
  std::lock_guard lock(mutex_);
  return items_.size();
}

}  // namespace ws
