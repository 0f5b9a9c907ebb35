/*
 * Compiles a vertex and a fragment source with the same defines and links them into one program.
 * Each step is checked, and a failure is thrown with the program's name and the driver's log,
 * which is fetched before the failed object is deleted because it goes with it.
 */
#include "engine/gl/GlShader.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace engine::gl {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the closing zero and is 0 when there is no log; one zeroed
    // character then still makes a valid empty string.
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, log.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    return std::string(log.data());
}

GLuint Compile(const char* name, GLenum stage, const char* source, const char* defines) {
    const GLuint shader = glCreateShader(stage);
    // GLSL wants the version line before everything else, so the defines follow it. Without a
    // length array, each part must end in a zero.
    const char* parts[] = {"#version 330 core\n", defines, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("shader ") + name + " does not compile: " + log);
    }
    return shader;
}

}  // namespace

GlShader::GlShader(const char* name, const char* vertexSource, const char* fragmentSource,
                   const char* defines) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource, defines);
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource, defines);
    m_program = glCreateProgram();
    glAttachShader(m_program, vertex);
    glAttachShader(m_program, fragment);
    glLinkProgram(m_program);
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = InfoLog(m_program, true);
        // Deleted by hand, since the destructor does not run when a constructor throws.
        glDeleteProgram(m_program);
        throw std::runtime_error(std::string("shader ") + name + " does not link: " + log);
    }
}

GlShader::~GlShader() {
    glDeleteProgram(m_program);
}

}  // namespace engine::gl
