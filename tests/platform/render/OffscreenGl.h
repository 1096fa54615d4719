#pragma once
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/core/Math.h"
#include "platform/render/ScreenRect.h"

namespace ws::test {

// GL tests fail loudly when no context can be made; WS_NO_GL=1 skips them on
// machines known to have no OpenGL at all.
inline bool GlTestsDisabled() {
  const char* v = std::getenv("WS_NO_GL");
  return v && std::string(v) == "1";
}

#define WS_REQUIRE_GL()                                              \
  do {                                                               \
    if (::ws::test::GlTestsDisabled()) GTEST_SKIP() << "WS_NO_GL=1"; \
  } while (0)

// Mesa's driver keeps a few blocks in its static data for the life of the
// process; unloading it between two backends makes LeakSanitizer report them
// (bare SDL does the same). Tests keep it loaded.
inline void KeepGlDriverLoaded() {
  static const bool kept = [] {
    std::vector<std::string> dirs = {"/usr/lib/x86_64-linux-gnu/dri", "/usr/lib/aarch64-linux-gnu/dri",
                                     "/usr/lib64/dri", "/usr/lib/dri"};
    if (const char* env = std::getenv("LIBGL_DRIVERS_PATH")) dirs.insert(dirs.begin(), env);
    for (const auto& d : dirs)
      if (dlopen((d + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_NODELETE)) return true;
    return false;
  }();
  (void)kept;
}

// A window backend drawing into an invisible surface (SDL offscreen driver
// with Mesa's EGL; see docs/rendering.md).
inline std::unique_ptr<Backend> MakeOffscreenBackend(Engine& engine, BackendOptions options = {}) {
  KeepGlDriverLoaded();
  options.offscreen = true;
  options.vsync = false;
  std::string why;
  auto backend = Backend::Create(BackendKind::Window, engine, options, &why);
  if (backend->kind() != BackendKind::Window)
    ADD_FAILURE() << "no offscreen OpenGL context: " << why << " (WS_NO_GL=1 skips GL tests)";
  return backend;
}

struct Picture {
  std::vector<std::uint8_t> rgba;
  int width = 0;
  int height = 0;

  Vec3 At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return Vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
  }
  Vec3 At(Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // Pixels inside `r` for which `pred(colour)` holds.
  template <class Pred>
  int Count(const ScreenRect& r, Pred pred) const {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(height, static_cast<int>(r.y + r.height)); ++y)
      for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(width, static_cast<int>(r.x + r.width)); ++x)
        if (pred(At(x, y))) ++n;
    return n;
  }
  int DistinctColours() const {
    std::vector<std::uint32_t> seen;
    for (size_t i = 0; i < rgba.size(); i += 4 * 97) seen.push_back(rgba[i] | (rgba[i + 1] << 8) | (rgba[i + 2] << 16));
    std::sort(seen.begin(), seen.end());
    return static_cast<int>(std::unique(seen.begin(), seen.end()) - seen.begin());
  }
};

inline Picture Capture(Backend& backend) {
  Picture p;
  EXPECT_TRUE(backend.CaptureFrame(p.rgba, p.width, p.height)) << "no frame drawn";
  return p;
}

inline bool Near(Vec3 a, Vec3 b, float tolerance = 0.08f) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(tolerance)));
}

// Pictures the tests write, kept for looking at: <build dir>/test-output/.
inline std::filesystem::path TestOutput(const std::string& name) {
  const auto dir = std::filesystem::current_path() / "test-output";
  std::filesystem::create_directories(dir);
  return dir / name;
}

}  // namespace ws::test
