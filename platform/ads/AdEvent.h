#pragma once
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace ws {

// An ad client's event (loaded, failed to load, opened, closed, ...). Each
// handler belongs to a component; raising the event hands every handler to the
// engine's completion queue, so handlers run on the main thread in the next
// drain and never after their component has gone.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Add(const Component& owner, Handler handler) { handlers_.push_back({owner.lifeToken(), std::move(handler)}); }
  void Clear() { handlers_.clear(); }
  int handlerCount() const { return static_cast<int>(handlers_.size()); }

  void Raise(Engine& engine, Args... args) {
    // Handlers of components that went are forgotten here.
    std::erase_if(handlers_, [](const Entry& e) { return e.life.expired(); });
    for (const Entry& e : handlers_) {
      Handler h = e.handler;
      engine.completions().Post(
          e.life, [h = std::move(h), tuple = std::make_tuple(args...)]() mutable { std::apply(h, std::move(tuple)); });
    }
  }

 private:
  struct Entry {
    std::weak_ptr<const int> life;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

}  // namespace ws
