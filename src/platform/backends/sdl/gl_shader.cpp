/*
 * Turns a vertex and a fragment source into one linked GL program, or into an error text naming
 * the stage that failed. Build compiles both stages, links them and lets the stage objects go; the
 * destructor frees the program, so the GL context must still be current then.
 */
#include "platform/backends/sdl/gl_shader.h"

#include <vector>

namespace tq {

namespace {

GLuint Compile(GLenum kind, bool gles, const char* body, std::string& error) {
    // GLSL wants the version directive ahead of other code, so the header is the first of the two
    // strings. ES fragment shaders have no default precision for float or sampler2DArray, hence
    // the extra lines.
    const char* header =
        gles ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2DArray;\n" : "#version 330 core\n";
    const char* parts[2] = {header, body};
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // A reported length of 0 still gives one zero byte, so log.data() reads as an empty
        // string.
        std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlShader::~GlShader() {
    if (program) glDeleteProgram(program);
}

std::string GlShader::Build(bool gles, const char* vertexSource, const char* fragmentSource) {
    std::string error;
    GLuint vs = Compile(GL_VERTEX_SHADER, gles, vertexSource, error);
    if (!vs) return error;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, gles, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return error;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL defers deleting an attached shader until its program goes, so this is right for a good
    // link and a failed one.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        glDeleteProgram(program);
        program = 0;
        return std::string("link: ") + log;
    }
    return {};
}

} // namespace tq
