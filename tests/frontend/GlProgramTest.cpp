// Linked programs kept as the driver's binaries: a later build of the same sources loads the
// binary, and one the driver refuses is compiled anew and kept again. A linked program keeps
// no shaders (the driver would keep their compiled forms as long as the program lives), and
// one compiled and kept is swapped for the one read back from its binary: it must draw as the
// others do.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GlProgram.h"
#include "Shaders.h"
#include "engine/MadeDataCache.h"
#include "sdltest/TestApp.h"
#include "tests/support/TempDir.h"

namespace {

using engine::MadeDataCache;

// Lists the kept entries by file name without extension, the form in which find() and keep() take
// them here. The order is whatever the file system gives.
std::vector<std::string> keptNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Iterating over a folder that does not exist would throw; here it simply counts as nothing
    // kept.
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().stem().string());
    return names;
}

// Each call uses a new program object, so only the cache can carry anything from one build to the
// next. It needs a live TestApp for the GL context.
bool builds(const MadeDataCache& kept) {
    sdlfront::GlProgram program;
    return program.build(sdlfront::shaders::kFullScreenVertex, sdlfront::shaders::kCopyFragment,
                         &kept) &&
           program.id() != 0;
}

TEST(GlProgram, ALinkedProgramIsKeptAndWhatTheDriverRefusesIsCompiledAgain) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    testsupport::TempDir dir;
    const MadeDataCache kept(dir.path(), "b1");
    ASSERT_TRUE(builds(kept));
    const std::vector<std::string> names = keptNames(dir.path());
    // The build above has already succeeded, so a driver without binaries is no failure; there is
    // just nothing further to test.
    if (names.empty()) GTEST_SKIP() << "this driver hands out no program binaries";
    ASSERT_EQ(names.size(), 1u);
    const MadeDataCache::Bytes binary = kept.find(names[0]);
    ASSERT_FALSE(binary.empty());

    EXPECT_TRUE(builds(kept)) << "from the kept binary";
    // Loading leaves the entry as it was, byte for byte.
    EXPECT_EQ(kept.find(names[0]), binary);

    const MadeDataCache::Bytes refused = {0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4, 5, 6, 7, 8};
    // Stored under the same name, so the next build finds an entry, but one the driver cannot
    // load.
    kept.keep(names[0], refused);
    EXPECT_TRUE(builds(kept)) << "compiled when the driver refuses what was kept";
    // The comparison relies on the driver giving the same bytes for the same sources each time.
    EXPECT_EQ(kept.find(names[0]), binary) << "and kept again";
}

GLint attachedShaders(const sdlfront::GlProgram& program) {
    // Starts at -1 because a failing query leaves the variable untouched, and a start of 0 would
    // then pass as "no shaders".
    GLint count = -1;
    glGetProgramiv(program.id(), GL_ATTACHED_SHADERS, &count);
    return count;
}

TEST(GlProgram, ALinkedProgramKeepsNoShaders) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    testsupport::TempDir dir;
    const MadeDataCache kept(dir.path(), "b1");
    // The strings are only labels. The folder is empty on the first pass, so that one compiles;
    // the second finds what the first kept, if the driver hands out binaries.
    for (const char* from : {"compiled", "kept binary"}) {
        sdlfront::GlProgram program;
        ASSERT_TRUE(program.build(sdlfront::shaders::kFullScreenVertex,
                                  sdlfront::shaders::kCopyFragment, &kept))
            << from << ": " << program.error();
        EXPECT_EQ(attachedShaders(program), 0) << from;
    }
}

// Passes the uniform through unchanged, so the pixel read back tells directly whether the uniform
// reached the program.
const char* kColourFragment = R"(
precision highp float;
uniform vec4 uColour;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = uColour;
}
)";

// The colour `program` draws over a small target, read back from its middle.
std::array<std::uint8_t, 4> drawnColour(sdlfront::GlProgram& program) {
    // Draws into a texture of its own, so the result does not depend on the window's size or pixel
    // format.
    GLuint texture = 0, fbo = 0, vao = 0, vbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // One triangle reaching to 3 on both axes covers the whole -1 to 1 square: its long edge runs
    // through the corner at 1, 1.
    const float triangle[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glViewport(0, 0, 8, 8);
    // Cleared to zero, so a draw that produces nothing cannot be mistaken for the expected colour.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    program.use();
    // glUniform4f acts on the program in use, so use() has to come first.
    glUniform4f(program.uniform("uColour"), 0.2f, 0.4f, 0.6f, 0.8f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    std::array<std::uint8_t, 4> colour{};
    // One RGBA pixel of bytes fills the four-element array exactly.
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, colour.data());
    // The default framebuffer is bound again before the temporary objects are deleted.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
    return colour;
}

TEST(GlProgram, DrawsTheSameCompiledKeptOrLoaded) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    testsupport::TempDir dir;
    const MadeDataCache kept(dir.path(), "b1");
    // The uniform's values times 255: 0.2 gives 51, 0.4 gives 102, 0.6 gives 153 and 0.8 gives
    // 204, all whole numbers.
    const std::array<std::uint8_t, 4> expected = {51, 102, 153, 204};
    // The order matters: the second case fills the cache from which the third loads. The first has
    // no cache and leaves nothing behind.
    const struct {
        const char* name;
        const MadeDataCache* kept;
    } cases[] = {{"compiled", nullptr},
                 {"compiled and kept", &kept},
                 {"loaded from what was kept", &kept}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sdlfront::GlProgram program;
        ASSERT_TRUE(program.build(sdlfront::shaders::kFullScreenVertex, kColourFragment, c.kept))
            << program.error();
        // A location of -1 means the uniform was not found, and GL silently ignores values set
        // there.
        EXPECT_GE(program.uniform("uColour"), 0);
        EXPECT_EQ(drawnColour(program), expected);
        // GL holds an error until it is asked for, so this also catches one raised earlier, during
        // the build or the drawing.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
}

}  // namespace
