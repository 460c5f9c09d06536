#pragma once

#include <epoxy/gl.h>
#include <string>

namespace tq {

// A linked shader program. Sources are written in the subset GLSL 3.30 core and GLSL ES
// 3.00 share; the version line is added here.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Empty on success, else the compiler's message.
    std::string Build(bool gles, const char* vertexSource, const char* fragmentSource);
    void Use() const { glUseProgram(program); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program, name); }
    GLuint Id() const { return program; }

private:
    GLuint program = 0;
};

} // namespace tq
