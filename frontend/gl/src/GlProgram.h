#pragma once
// A linked GLSL program. Sources are written without a #version line: the program adds
// "#version 330 core" on desktop GL and "#version 300 es" on OpenGL ES, so the sources use
// nothing beyond ES 3.0 and declare their float precision. Given a cache, a linked program is
// kept there as the driver's binary, and later starts of the same build on the same driver load
// it instead of compiling the sources again (the compiler is most of a start's shader time).

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "GlApi.h"

namespace engine {
class MadeDataCache;
}

namespace sdlfront {

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram();

    // Compiles and links (or loads the binary `kept` holds); false with error() set on failure.
    bool build(const std::string& vertexSource, const std::string& fragmentSource,
               const engine::MadeDataCache* kept = nullptr);
    bool linked() const { return linked_; }
    const std::string& error() const { return error_; }
    // Lets the driver drop its compiler's caches, which it keeps from the first compile on
    // (megabytes on Mesa, where even a compile the shader cache answers makes them), once the
    // programs in use are built. A later build makes them again.
    static void releaseCompiler() { glReleaseShaderCompiler(); }
    void use() const { glUseProgram(id_); }
    GLint uniform(const char* name);
    GLuint id() const { return id_; }

private:
    GLuint compile(GLenum kind, const std::string& source);
    bool load(const std::vector<std::uint8_t>& binary);
    // Swaps the program just linked for the one the driver reads back from `made`, its binary,
    // as a later start would load it: Mesa's linked form holds more of its compiler's working
    // state than the one read from a binary. Kept as linked when the driver refuses it.
    void reload(const std::vector<std::uint8_t>& made);
    std::vector<std::uint8_t> binary() const;
    GLuint id_ = 0;
    bool linked_ = false;
    std::string error_;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace sdlfront
