/*
 * Turns requested display options into values that can be used as stored: unusable numbers become
 * a fallback or are dropped. Window requests and the backend's own reports write the same size and
 * fullscreen fields, but only requests raise the version.
 */
#include "platform/render/DisplaySettings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"

namespace ws {

QualityPreset QualityPreset::For(RenderQuality quality) {
  switch (quality) {
    case RenderQuality::Low:
      return {1024, 1, 1, 40.0f};
    case RenderQuality::Medium:
      return {1024, 2, 1, 0.0f};
    case RenderQuality::High:
      return {2048, 2, 4, 0.0f};
  }
  // Reached only by a value outside the enum; the member defaults equal the Medium preset.
  return {};
}

std::optional<RenderQuality> ParseRenderQuality(std::string_view name) {
  if (name == "low") return RenderQuality::Low;
  if (name == "medium") return RenderQuality::Medium;
  if (name == "high") return RenderQuality::High;
  return std::nullopt;
}

const char* RenderQualityName(RenderQuality quality) {
  switch (quality) {
    case RenderQuality::Low:
      return "low";
    case RenderQuality::Medium:
      return "medium";
    case RenderQuality::High:
      return "high";
  }
  return "?";
}

DisplaySettings& DisplaySettings::Of(Engine& engine) { return engine.GetSubsystem<DisplaySettings>(); }

void DisplaySettings::SetRenderScale(float scale) {
  // Zero, negative, NaN and infinite scales become 0, meaning automatic; 0.1 is raised to 0.25 and
  // 3 lowered to 1.
  renderScale_ = std::isfinite(scale) && scale > 0.0f ? std::clamp(scale, kMinFixedRenderScale, 1.0f) : 0.0f;
}

void DisplaySettings::SetFrameBudgetMs(float ms) { budgetMs_ = std::isfinite(ms) && ms > 0.0f ? ms : kDefaultBudgetMs; }

void DisplaySettings::SetWindowSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  windowWidth_ = width;
  windowHeight_ = height;
  ++windowVersion_;
}

void DisplaySettings::SetFullscreen(bool on) {
  fullscreen_ = on;
  ++windowVersion_;
}

void DisplaySettings::NoteWindow(int width, int height, bool fullscreen) {
  if (!fullscreen && width > 0 && height > 0) {
    windowWidth_ = width;
    windowHeight_ = height;
  }
  // The version stays put, or the backend's report would count as a new request.
  fullscreen_ = fullscreen;
}

}  // namespace ws
