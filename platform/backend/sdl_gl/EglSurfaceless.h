#pragma once
#include <memory>
#include <string>

namespace ws::gl {

// An OpenGL 3.3 core context with no window and no display, through EGL's
// surfaceless platform (Mesa); everything is drawn into framebuffer objects.
class EglSurfacelessContext {
 public:
  static std::unique_ptr<EglSurfacelessContext> Create(std::string* error);
  ~EglSurfacelessContext();
  EglSurfacelessContext(const EglSurfacelessContext&) = delete;
  EglSurfacelessContext& operator=(const EglSurfacelessContext&) = delete;
  bool MakeCurrent();

 private:
  EglSurfacelessContext() = default;
  void* display_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace ws::gl
