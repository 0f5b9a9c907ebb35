#pragma once

#include <epoxy/gl.h>

#include <string>

#include "engine/core/Math.h"

namespace engine::gl {

// A linked GLSL 3.30 program. The sources start after the #version line, which is added together
// with defines (lines such as "#define INSTANCED\n"). Building needs a current context; a source
// that does not compile or link throws std::runtime_error with the driver's log (a programming
// error, found at start-up).
class GlShader {
public:
    GlShader(const char* name, const char* vertexSource, const char* fragmentSource,
             const char* defines = "");
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    void Use() const { glUseProgram(m_program); }
    // -1 for a uniform the program does not have (the setters then do nothing, as GL does).
    GLint Uniform(const char* name) const { return glGetUniformLocation(m_program, name); }

    static void Set(GLint location, int value) { glUniform1i(location, value); }
    static void Set(GLint location, float value) { glUniform1f(location, value); }
    static void Set(GLint location, const Vec2& value) { glUniform2f(location, value.x, value.y); }
    static void Set(GLint location, const Vec3& value) { glUniform3f(location, value.x, value.y, value.z); }
    static void Set(GLint location, const Vec4& value) {
        glUniform4f(location, value.x, value.y, value.z, value.w);
    }
    static void Set(GLint location, const Mat4& value) {
        glUniformMatrix4fv(location, 1, GL_FALSE, &value[0][0]);
    }

private:
    GLuint m_program = 0;
};

}  // namespace engine::gl
