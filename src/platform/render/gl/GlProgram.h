#pragma once
// A linked shader program. Shader sources are written once in the common subset of
// GLSL 3.30 core and GLSL ES 3.00; the version line and precision statements are put in
// front here, chosen by the kind of context that is current.
#include <string>
#include <string_view>

#include "platform/render/gl/GlHeaders.h"

namespace bf::gl {

class GlProgram {
  public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    /// Compiles and links; false with the compiler's message in error.
    bool build(std::string_view name, std::string_view vertex, std::string_view fragment,
               std::string& error);
    /// The program's id (0 before a successful build).
    GLuint id() const { return id_; }
    /// Location of a uniform (−1 when the program does not use it).
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

    /// The prefix for the current context: "#version 330 core" on the desktop, or
    /// "#version 300 es" with precision statements on OpenGL ES and WebGL2.
    static std::string sourcePrefix();

  private:
    GLuint id_ = 0;
};

} // namespace bf::gl
