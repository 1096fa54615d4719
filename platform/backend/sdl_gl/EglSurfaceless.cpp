/*
 * Makes an OpenGL 3.3 core context through EGL with no window or surface. Create goes from display
 * to API to context and makes the result current on the calling thread; a failed step returns null
 * and, if asked, a reason. Once the object exists, its destructor cleans up after the later
 * failures.
 */
#include "platform/backend/sdl_gl/EglSurfaceless.h"

#include <epoxy/egl.h>

#include <cstdio>
#include <cstring>

namespace ws::gl {
namespace {

// eglGetError reports the latest EGL call on this thread and resets it, so this must run directly
// after the failing call.
std::string EglError(const char* what) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " (EGL error 0x%04x)", static_cast<unsigned>(eglGetError()));
  return std::string(what) + buf;
}

}  // namespace

std::unique_ptr<EglSurfacelessContext> EglSurfacelessContext::Create(std::string* error) {
  const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  // The query without a display returns null where EGL lacks client extensions, so that is tested
  // before the search.
  if (!ext || !std::strstr(ext, "EGL_MESA_platform_surfaceless")) {
    if (error) *error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless; Debian package libegl-mesa0)";
    return nullptr;
  }
  EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    if (error) *error = EglError("EGL surfaceless display did not initialise");
    return nullptr;
  }
  std::unique_ptr<EglSurfacelessContext> ctx(new EglSurfacelessContext());
  ctx->display_ = display;
  // EGL starts out with OpenGL ES as the current API; without this the context request would not
  // be for desktop OpenGL.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    if (error) *error = EglError("EGL cannot bind desktop OpenGL");
    return nullptr;
  }
  const EGLint attribs[] = {
      EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
      EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attribs);
  if (context == EGL_NO_CONTEXT) {
    if (error) *error = EglError("EGL could not make an OpenGL 3.3 core context");
    return nullptr;
  }
  // Stored before MakeCurrent, which reads it, and so that the destructor frees it if that call
  // fails.
  ctx->context_ = context;
  if (!ctx->MakeCurrent()) {
    if (error) *error = EglError("EGL context could not be made current");
    return nullptr;
  }
  return ctx;
}

bool EglSurfacelessContext::MakeCurrent() {
  // With no surface there is no default framebuffer to draw into; drawing needs a framebuffer
  // object.
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE,
                        static_cast<EGLContext>(context_)) == EGL_TRUE;
}

EglSurfacelessContext::~EglSurfacelessContext() {
  auto display = static_cast<EGLDisplay>(display_);
  if (!display) return;
  // Released first, because EGL puts off destroying a context while it is still current.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (context_) eglDestroyContext(display, static_cast<EGLContext>(context_));
  // The display is shared by every context in the process; terminating it
  // would pull the rug from under another live backend.
}

}  // namespace ws::gl
