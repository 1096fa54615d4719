/*
 * Joins server bases and feed paths into addresses.
 */
#include "ads/AdServers.h"

#include "platform/core/Engine.h"

namespace ws {

AdServers& AdServers::Of(Engine& engine) { return engine.GetSubsystem<AdServers>(); }

// No slash is added, so path must bring its own.
std::string AdServers::Join(std::string_view base, std::string_view path) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + std::string(path);
}

}  // namespace ws
