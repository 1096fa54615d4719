#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/EngineSubsystem.h"

namespace ws {

class Engine;

// What a quality preset costs and buys: the sun's shadow maps and how softly
// they are sampled. Presets are fixed; `QualityPreset::For` gives them.
enum class RenderQuality { Low, Medium, High };

struct QualityPreset {
  int shadowMapSize = 1024;        // texels square, per cascade
  int cascades = 2;                // 1: one map out to the shadow distance; 2: a sharp one near the camera too
  int shadowTaps = 1;              // 1: one filtered lookup; 4: a wider, softer edge
  float maxShadowDistance = 0.0f;  // caps the scene's shadow distance; 0 leaves it

  static QualityPreset For(RenderQuality quality);
};

std::optional<RenderQuality> ParseRenderQuality(std::string_view name);  // "low", "medium", "high"
const char* RenderQualityName(RenderQuality quality);

// The player's display choices, read by the window backend every frame, so a
// settings screen changes them in play: quality preset, render scale, frame
// budget and cap, the F3 statistics overlay, and window size and fullscreen
// (applied by the backend at the start of the next frame). The app sets them
// from the command line before the first frame.
class DisplaySettings : public EngineSubsystem {
 public:
  explicit DisplaySettings(Engine&) {}
  static DisplaySettings& Of(Engine& engine);

  static constexpr RenderQuality kDefaultQuality = RenderQuality::Medium;
  static constexpr float kDefaultBudgetMs = 16.7f;
  // Below this share of the drawable's width and height the 3D view gets too
  // blurry to read; the automatic scale never goes lower.
  static constexpr float kMinRenderScale = 0.6f;
  // The lowest scale a player may fix.
  static constexpr float kMinFixedRenderScale = 0.25f;

  RenderQuality quality() const { return quality_; }
  void SetQuality(RenderQuality quality) { quality_ = quality; }

  // 0: picked automatically to hold the frame budget; otherwise fixed, in
  // [0.25, 1] of the drawable size.
  float renderScale() const { return renderScale_; }
  void SetRenderScale(float scale);
  void SetAutomaticRenderScale() { renderScale_ = 0.0f; }
  bool automaticRenderScale() const { return renderScale_ == 0.0f; }

  float frameBudgetMs() const { return budgetMs_; }
  void SetFrameBudgetMs(float ms);

  // Frames a second when vsync is off or not honoured: -1 the display's refresh
  // rate (60 when unknown), 0 no cap, else that many.
  int fpsCap() const { return fpsCap_; }
  void SetFpsCap(int fps) { fpsCap_ = fps < 0 ? -1 : fps; }

  // Frame times, draw calls, triangles and render scale on screen (F3 toggles).
  bool showStats() const { return showStats_; }
  void SetShowStats(bool on) { showStats_ = on; }

  // Waiting for the display's refresh before showing a frame (no tearing);
  // off, frames follow the frame cap instead. Applied by the backend next frame.
  bool vsync() const { return vsync_; }
  void SetVsync(bool on) { vsync_ = on; }

  // Window requests; the backend applies each once, when `windowVersion` moves.
  // The size is the windowed one: fullscreen keeps it for when the window comes back.
  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }
  bool fullscreen() const { return fullscreen_; }
  void SetWindowSize(int width, int height);
  void SetFullscreen(bool on);
  std::uint64_t windowVersion() const { return windowVersion_; }
  // The backend reports what the window really is, without making a request;
  // a fullscreen window leaves the windowed size as it was.
  void NoteWindow(int width, int height, bool fullscreen);

 private:
  RenderQuality quality_ = kDefaultQuality;
  float renderScale_ = 0.0f;
  float budgetMs_ = kDefaultBudgetMs;
  int fpsCap_ = -1;
  bool showStats_ = false;
  bool vsync_ = true;
  int windowWidth_ = 1280, windowHeight_ = 720;
  bool fullscreen_ = false;
  std::uint64_t windowVersion_ = 0;
};

}  // namespace ws
