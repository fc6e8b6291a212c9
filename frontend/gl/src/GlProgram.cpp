#include "GlProgram.h"

#include <vector>

namespace sdlfront {

namespace {

// The same sources serve both: desktop GL 3.3 core and OpenGL ES 3.0.
const char* versionLine() {
    return desktopGl() ? "#version 330 core\n" : "#version 300 es\n";
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GLuint GlProgram::compile(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    std::string full = std::string(versionLine()) + source;
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        error_ = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader: " + log.data();
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlProgram::build(const std::string& vertexSource, const std::string& fragmentSource) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error_ = std::string("link: ") + log;
        return false;
    }
    linked_ = true;
    return true;
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace sdlfront
