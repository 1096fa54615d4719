/*
 * Tries the window backend when asked for one and otherwise, or if it cannot open, returns the
 * headless one.
 */
#include "platform/backend/Backend.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl_gl/SdlGlBackend.h"

namespace ws {

std::unique_ptr<Backend> Backend::Create(BackendKind kind, Engine& engine, const BackendOptions& options,
                                         std::string* whyNot) {
  // A reused string must not keep an earlier reason after success.
  if (whyNot) whyNot->clear();
  if (kind == BackendKind::Window) {
    std::string why;
    if (auto window = SdlGlBackend::Open(engine, options, &why)) return window;
    if (whyNot) *whyNot = why;
  }
  return std::make_unique<HeadlessBackend>(engine, options);
}

}  // namespace ws
