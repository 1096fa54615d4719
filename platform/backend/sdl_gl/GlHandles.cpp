/*
 * Turns GLSL source into a linked program, reporting failure through the return value and a log
 * rather than an exception. BuildProgram compiles the two stages in turn through Compile, then
 * links them, and the first step to fail ends the build with an empty Program. Handles own each GL
 * object on the way, so an early return deletes what was already made.
 */
#include "platform/backend/sdl_gl/GlHandles.h"

#include <algorithm>
#include <string>

namespace ws::gl {
namespace {

// No Create here: glCreateShader needs a stage, so Compile makes the name and wraps it.
struct ShaderTraits {
  static void Delete(GLuint id) { glDeleteShader(id); }
};
using Shader = Handle<ShaderTraits>;

Shader Compile(GLenum type, const char* source, std::string* log) {
  Shader s(glCreateShader(type));
  glShaderSource(s.get(), 1, &source, nullptr);
  glCompileShader(s.get());
  GLint ok = 0;
  glGetShaderiv(s.get(), GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s.get(), GL_INFO_LOG_LENGTH, &len);
    // The reported length counts the terminating null and may be 0; the floor of 1 keeps the
    // buffer non-empty.
    std::string text(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s.get(), len, nullptr, text.data());
    if (log) *log = text.c_str();
    return {};
  }
  return s;
}

}  // namespace

Program BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource, std::string* error) {
  std::string log;
  Shader vs = Compile(GL_VERTEX_SHADER, vertexSource, &log);
  if (!vs) {
    if (error) *error = std::string(name) + " vertex shader: " + log;
    return {};
  }
  Shader fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, &log);
  if (!fs) {
    if (error) *error = std::string(name) + " fragment shader: " + log;
    return {};
  }
  Program p = Program::Make();
  glAttachShader(p.get(), vs.get());
  glAttachShader(p.get(), fs.get());
  glLinkProgram(p.get());
  GLint ok = 0;
  glGetProgramiv(p.get(), GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p.get(), GL_INFO_LOG_LENGTH, &len);
    std::string text(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p.get(), len, nullptr, text.data());
    if (error) *error = std::string(name) + " link: " + text.c_str();
    return {};
  }
  // Both shaders are deleted on return, but GL keeps an attached shader alive until its program
  // goes.
  return p;
}

}  // namespace ws::gl
