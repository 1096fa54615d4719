/*
 * Converts feed values between text and numbers and picks the feed address for the running
 * platform.
 */
#include "ads/FeedFields.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/core/Application.h"

namespace ws::feed {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<int> ParseInt16(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string_view s = *text;
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') {
    // std::from_chars accepts a minus but no plus, so the plus is dropped by hand. The check after
    // it keeps "+-5" from being read as -5.
    s.remove_prefix(1);
    if (!s.empty() && s.front() == '-') return std::nullopt;
  }
  if (s.empty()) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // Text left over is an error too: "12a" stops after the 2 and gives none.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (value < std::numeric_limits<std::int16_t>::min() || value > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return value;
}

std::string ShortestDecimal(double value) {
  char buffer[32];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Platforms other than these two get the web address. The result refers to an argument, so do not
// keep it from a temporary.
const std::string& ChooseAddress(const Application& app, const std::string& iOS, const std::string& web,
                                 const std::string& android) {
  if (app.platform == "Android") return android;
  if (app.platform == "IPhonePlayer") return iOS;
  return web;
}

}  // namespace ws::feed
