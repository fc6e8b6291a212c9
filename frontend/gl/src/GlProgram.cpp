#include "GlProgram.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/MadeDataCache.h"

namespace sdlfront {

namespace {

std::string glText(GLenum what) {
    const GLubyte* text = glGetString(what);
    return text ? reinterpret_cast<const char*>(text) : "";
}

// Whether the driver hands out linked programs as binaries (WebGL never does).
bool keepsBinaries() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
#endif
}

// What a program's binary is kept as: the driver and both sources, hashed.
std::string binaryName(const std::string& vertexSource, const std::string& fragmentSource) {
    const std::size_t hash =
        std::hash<std::string>{}(glText(GL_RENDERER) + '\n' + glText(GL_VERSION) + '\n' +
                                 vertexSource + '\n' + fragmentSource);
    char name[40];
    std::snprintf(name, sizeof name, "program-%016zx", hash);
    return name;
}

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

// The kept form: the driver's format, then its bytes.
std::vector<std::uint8_t> GlProgram::binary() const {
    std::vector<std::uint8_t> out;
#ifndef __EMSCRIPTEN__
    GLint length = 0;
    glGetProgramiv(id_, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return out;
    out.resize(sizeof(GLenum) + std::size_t(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(id_, length, &written, &format, out.data() + sizeof format);
    if (written <= 0) return {};
    std::memcpy(out.data(), &format, sizeof format);
    out.resize(sizeof format + std::size_t(written));
#endif
    return out;
}

// A binary the driver no longer takes (another version, a damaged file) is compiled anew.
bool GlProgram::load(const std::vector<std::uint8_t>& binary) {
#ifdef __EMSCRIPTEN__
    (void)binary;
    return false;
#else
    GLenum format = 0;
    if (binary.size() <= sizeof format) return false;
    std::memcpy(&format, binary.data(), sizeof format);
    id_ = glCreateProgram();
    glProgramBinary(id_, format, binary.data() + sizeof format,
                    GLsizei(binary.size() - sizeof format));
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (ok) return true;
    glGetError();  // the refusal's error, not one of the frame's
    glDeleteProgram(id_);
    id_ = 0;
    return false;
#endif
}

bool GlProgram::build(const std::string& vertexSource, const std::string& fragmentSource,
                      const engine::MadeDataCache* kept) {
    const std::string name =
        kept && keepsBinaries() ? binaryName(vertexSource, fragmentSource) : "";
    if (!name.empty() && load(kept->find(name))) return linked_ = true;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
#ifndef __EMSCRIPTEN__
    if (!name.empty()) glProgramParameteri(id_, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
#endif
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Detached, the shaders go now: attached, a deleted shader lives on with its compiled
    // form (hundreds of kilobytes on Mesa) as long as the program does.
    glDetachShader(id_, vs);
    glDetachShader(id_, fs);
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
    if (!name.empty()) {
        const std::vector<std::uint8_t> made = binary();
        kept->keep(name, made);
        reload(made);
    }
    linked_ = true;
    return true;
}

void GlProgram::reload(const std::vector<std::uint8_t>& made) {
    const GLuint linked = id_;
    if (load(made))
        glDeleteProgram(linked);
    else
        id_ = linked;
}

GLint GlProgram::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace sdlfront
