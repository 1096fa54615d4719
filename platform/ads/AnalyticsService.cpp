/*
 * Keeps the names of recent custom events in memory, dropping the oldest once the list is full,
 * and turns gender values into text.
 */
#include "platform/ads/AnalyticsService.h"

#include "platform/core/Engine.h"

namespace ws {

std::string_view AnalyticsService::GenderName(Gender gender) {
  switch (gender) {
    case Gender::Male:
      return "Male";
    case Gender::Female:
      return "Female";
    case Gender::Unknown:
      return "Unknown";
  }
  // Reached only by a value outside the enumerators.
  return "Unknown";
}

AnalyticsService& AnalyticsService::Of(Engine& engine) { return engine.GetSubsystem<AnalyticsService>(); }

void AnalyticsService::CustomEvent(std::string name) {
  // A long session must not grow without bound.
  if (events_.size() >= kKeptEvents) events_.erase(events_.begin());
  events_.push_back(std::move(name));
}

}  // namespace ws
