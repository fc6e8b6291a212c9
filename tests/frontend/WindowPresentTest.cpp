// The window shows the finished frame pixel for pixel after every present: drawn from the frame
// itself (OpenGL or OpenGL ES), or from the window's copy of it, which takes only the pixels
// changed since the last present.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "FrameTarget.h"
#include "game/data/FirstRunSetup.h"
#include "game/scenes/Scenes.h"
#include "game/scenes/ShellScenes.h"
#include "game/shell/SceneIndex.h"
#include "sdltest/TestApp.h"

namespace {

using sdlfront::Antialiasing;
using sdlfront::PixelBox;

struct Step {
    std::string name;
    PixelBox painted;  // empty: nothing drawn this frame
    bool presented = true;
    Antialiasing mode = Antialiasing::Fxaa;  // another one makes the buffers anew
};

// Patches of random colours in `box` over a cleared view, smoothed, then translucent patches
// drawn over the smoothed frame as the UI is.
void paint(sdlfront::FrameTarget& target, const PixelBox& box, unsigned seed) {
    std::mt19937 random(seed);
    auto patches = [&](int count, float alpha) {
        glEnable(GL_SCISSOR_TEST);
        for (int i = 0; i < count; ++i) {
            const int x = box.x0 + int(random() % unsigned(box.x1 - box.x0));
            const int y = box.y0 + int(random() % unsigned(box.y1 - box.y0));
            const int size = int(random() % 60) + 1;
            const float v = float(random() % 256) / 255;
            const PixelBox patch =
                PixelBox{x, y, x + size, y + size / 2 + 1}.clipped(box.x1, box.y1);
            glScissor(patch.x0, patch.y0, patch.x1 - patch.x0, patch.y1 - patch.y0);
            glClearColor(v, 1 - v * 0.5f, v * v, alpha);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glClearColor(0, 0, 0, 1);
    };
    target.begin(box);
    patches(80, 1);
    target.resolve(box, box);
    patches(20, 0.6f);
    target.endFrame();
}

// How many pixels of the window's back buffer differ in red, green or blue (the window may
// keep no alpha) from `frame`, RGBA rows from the top.
long windowDiffers(const std::vector<std::uint8_t>& frame, int w, int h) {
    std::vector<std::uint8_t> window(size_t(w) * size_t(h) * 4);
    glFinish();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, window.data());
    long differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* a = &window[(size_t(y) * size_t(w) + size_t(x)) * 4];
            const std::uint8_t* b = &frame[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            differing += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
        }
    return differing;
}

struct Way {
    std::string name;
    bool openGlEs = false;
    bool throughCopy = false;
};

void PrintTo(const Way& way, std::ostream* out) {
    *out << way.name;
}

class WindowPresent : public ::testing::TestWithParam<Way> {};

TEST_P(WindowPresent, ShowsTheWholeFrameAfterEveryPresent) {
    sdlfront::TestAppOptions options;
    options.openGlEs = GetParam().openGlEs;
    sdlfront::TestApp app(options);
    ASSERT_TRUE(app.ok()) << app.error();
    const int w = app.width(), h = app.height();
    sdlfront::FrameTarget target;
    std::string error;
    ASSERT_TRUE(target.init(error)) << error;
    target.setShowsThroughCopy(GetParam().throughCopy);
    const PixelBox whole = PixelBox::whole(w, h);
    const Step steps[] = {
        {"whole frame", whole},
        {"a part", {37, 21, 190, 133}},
        {"a part not shown", {300, 500, 420, 700}, false},
        {"another part, both shown", {10, 800, 60, 950}},
        {"the top row", {0, h - 1, w, h}},
        {"the right column", {w - 1, 0, w, h}},
        {"nothing changed", {}},
        {"buffers made anew, a part drawn", {200, 300, 260, 330}, true, Antialiasing::None},
        {"whole frame again", whole, true, Antialiasing::None},
    };
    unsigned seed = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(target.prepare(w, h, step.mode));
        if (!step.painted.empty()) paint(target, step.painted, seed++);
        if (!step.presented) continue;
        target.finish(w, h);
        EXPECT_EQ(windowDiffers(target.read(), w, h), 0);
    }
}

// The program's own frames in a shown window: the title's cast moving (frames drawn in part)
// and the frame overlay coming and going (drawn over the finished frame).
TEST(WindowPresent, ShowsEachFrameOfTheProgram) {
    sdlfront::TestAppOptions options;
    options.hidden = false;
    sdlfront::TestApp app(options);
    ASSERT_TRUE(app.ok()) << app.error();
    vantor::firstRunSetup(app.world().prefs());
    vantor::registerScenes(app.world());
    vantor::registerShellScenes(app.world());
    ASSERT_TRUE(app.world().loadSceneNow(vantor::sceneIndex::title));
    const char* keys[] = {"", "", "f3", "", "f3", ""};
    for (const char* key : keys) {
        SCOPED_TRACE(std::string("after key '") + key + "'");
        if (*key) app.pushKeyDown(key);
        app.frames(5);
        if (*key) app.pushKeyUp(key);
        EXPECT_EQ(windowDiffers(app.capture().rgba, app.width(), app.height()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FromTheFrameOrACopy, WindowPresent,
                         ::testing::Values(Way{"ThroughCopy", false, true},
                                           Way{"FromTheFrame", false, false},
                                           Way{"FromTheFrameOnOpenGlEs", true, false}),
                         [](const auto& way) { return way.param.name; });

}  // namespace
