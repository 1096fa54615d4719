/*
 * Hands each line to the sinks synchronously and, while capture is on, first stores a copy; the
 * searches scan only those copies.
 */
#include "platform/core/Log.h"

#include <algorithm>

namespace ws {

void Log::Write(std::string_view line) {
  if (capture_) lines_.emplace_back(line);
  // A sink must not add or clear sinks, since this loop is walking the vector.
  for (auto& sink : sinks_) sink(line);
}

void Log::AddSink(Sink sink) { sinks_.push_back(std::move(sink)); }
void Log::ClearSinks() { sinks_.clear(); }

std::string Log::Excerpt(std::string_view text, std::size_t maxChars) {
  std::string out;
  // Bytes from 0x80 up fail one test or the other, whether char is signed or not.
  for (char c : text.substr(0, maxChars)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
  // The dots come on top of maxChars: 61 characters cut at 60 give 63.
  if (text.size() > maxChars) out += "...";
  return out;
}

bool Log::Contains(std::string_view line) const { return IndexOf(line) >= 0; }

bool Log::ContainsPrefix(std::string_view prefix) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.starts_with(prefix); });
}

int Log::Count(std::string_view line) const { return static_cast<int>(std::count(lines_.begin(), lines_.end(), line)); }

int Log::IndexOf(std::string_view line, int from) const {
  for (int i = std::max(from, 0); i < static_cast<int>(lines_.size()); ++i)
    if (lines_[static_cast<size_t>(i)] == line) return i;
  return -1;
}

}  // namespace ws
