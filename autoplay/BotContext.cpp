/*
 * Gives the bots their view of the running game: a growing copy of the log, two clocks and the
 * scripted controls. The log pushes lines into the watch, and bots search them by index, so a
 * saved size() marks the point to search from.
 */
#include "autoplay/BotContext.h"

#include "platform/core/Engine.h"
#include "platform/input/TouchControls.h"

namespace ws::autoplay {

LogWatch::LogWatch(Engine& engine) : lines_(std::make_shared<std::vector<std::string>>()) {
  // The sink stays registered with the log after the watch is gone; the failed lock() then makes
  // it do nothing.
  std::weak_ptr<std::vector<std::string>> weak = lines_;
  engine.log().AddSink([weak](std::string_view line) {
    if (auto lines = weak.lock()) lines->emplace_back(line);
  });
}

int LogWatch::Find(std::string_view line, int from) const {
  for (int i = std::max(from, 0); i < size(); ++i)
    if ((*lines_)[static_cast<size_t>(i)] == line) return i;
  return -1;
}

int LogWatch::FindPrefix(std::string_view prefix, int from) const {
  for (int i = std::max(from, 0); i < size(); ++i)
    if (std::string_view((*lines_)[static_cast<size_t>(i)]).starts_with(prefix)) return i;
  return -1;
}

BotContext::BotContext(Engine& engine) : engine_(&engine), log_(engine) {}

ScriptedInput& BotContext::input() const { return TouchControls::Of(*engine_).scripted(); }

double BotContext::now() const { return engine_->time().unscaledTime; }

double BotContext::gameTime() const { return engine_->time().time; }

void BotContext::Trace(std::string_view line) const {
  if (trace_) engine_->log().Write("autoplay: " + std::string(line));
}

}  // namespace ws::autoplay
