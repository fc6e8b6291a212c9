// Linked programs kept as the driver's binaries: a later build of the same sources loads the
// binary, and one the driver refuses is compiled anew and kept again. A linked program keeps
// no shaders (the driver would keep their compiled forms as long as the program lives).

#include <gtest/gtest.h>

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

std::vector<std::string> keptNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    if (!std::filesystem::is_directory(folder)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().stem().string());
    return names;
}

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
    if (names.empty()) GTEST_SKIP() << "this driver hands out no program binaries";
    ASSERT_EQ(names.size(), 1u);
    const MadeDataCache::Bytes binary = kept.find(names[0]);
    ASSERT_FALSE(binary.empty());

    EXPECT_TRUE(builds(kept)) << "from the kept binary";
    EXPECT_EQ(kept.find(names[0]), binary);

    const MadeDataCache::Bytes refused = {0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4, 5, 6, 7, 8};
    kept.keep(names[0], refused);
    EXPECT_TRUE(builds(kept)) << "compiled when the driver refuses what was kept";
    EXPECT_EQ(kept.find(names[0]), binary) << "and kept again";
}

GLint attachedShaders(const sdlfront::GlProgram& program) {
    GLint count = -1;
    glGetProgramiv(program.id(), GL_ATTACHED_SHADERS, &count);
    return count;
}

TEST(GlProgram, ALinkedProgramKeepsNoShaders) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    testsupport::TempDir dir;
    const MadeDataCache kept(dir.path(), "b1");
    for (const char* from : {"compiled", "kept binary"}) {
        sdlfront::GlProgram program;
        ASSERT_TRUE(program.build(sdlfront::shaders::kFullScreenVertex,
                                  sdlfront::shaders::kCopyFragment, &kept))
            << from << ": " << program.error();
        EXPECT_EQ(attachedShaders(program), 0) << from;
    }
}

}  // namespace
