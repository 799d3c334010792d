/*
 * Compiles and links a pair of shaders into one program, turning a failure into a message that
 * begins with the program's name. The prefix depends on the current context, so build and
 * sourcePrefix need one to be current.
 */
#include "platform/render/gl/GlProgram.h"

#include <vector>

namespace bf::gl {

namespace {
GLuint compile(GLenum kind, std::string_view body, std::string& error) {
    // The version line has to come before the rest of the source, so the prefix goes first.
    std::string source = GlProgram::sourcePrefix();
    source.append(body);
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so that an empty log still reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error =
        std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(shader);
    return 0;
}
} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

std::string GlProgram::sourcePrefix() {
#ifndef __EMSCRIPTEN__
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
#endif
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n"
           "precision highp sampler2DShadow;\n";
}

bool GlProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment,
                      std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) {
        error = std::string(name) + ": " + error;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + ": " + error;
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(program, length, nullptr, log.data());
        error = std::string(name) + ": link: " + log.data();
        glDeleteProgram(program);
        return false;
    }
    // The former program is replaced only after the new one has linked, so a failed rebuild leaves
    // id_ usable. Uniform locations taken from the former program must be looked up again.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

} // namespace bf::gl
