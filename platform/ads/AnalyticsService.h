#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineSubsystem.h"

namespace ws {

class Engine;

// The engine's analytics service, local: it keeps what it was told in memory
// and sends nothing anywhere.
class AnalyticsService : public EngineSubsystem {
 public:
  enum class Gender { Male, Female, Unknown };
  static std::string_view GenderName(Gender gender);

  explicit AnalyticsService(Engine&) {}
  static AnalyticsService& Of(Engine& engine);

  void CustomEvent(std::string name);
  void SetUserGender(Gender gender) { gender_ = gender; }
  void SetUserBirthYear(int year) { birthYear_ = year; }

  // The latest events, oldest first (at most kKeptEvents).
  const std::vector<std::string>& events() const { return events_; }
  Gender gender() const { return gender_; }
  int birthYear() const { return birthYear_; }

  static constexpr size_t kKeptEvents = 256;

 private:
  std::vector<std::string> events_;
  Gender gender_ = Gender::Unknown;
  int birthYear_ = 0;
};

}  // namespace ws
