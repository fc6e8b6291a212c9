// The finished frame shown in a window of its own size: the window must hold the target's
// pixels to the byte, whatever the size (odd sizes included, where rounding a pixel's place
// into the frame could land on a neighbour).

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "FrameTarget.h"
#include "FrontendTestSupport.h"
#include "sdltest/TestApp.h"

namespace {

using frontend_test::kScreenSizes;
using frontend_test::sized;
using frontend_test::sizeName;
using frontend_test::WindowSize;
using sdlfront::PixelBox;

// Small patches of random colours, one pixel wide lines among them.
void paintPatches(int w, int h) {
    glEnable(GL_SCISSOR_TEST);
    std::mt19937 random(11);
    for (int i = 0; i < 400; ++i) {
        int x = int(random() % unsigned(w)), y = int(random() % unsigned(h));
        int size = i % 4 == 0 ? 1 : int(random() % 30) + 1;
        glScissor(x, y, size, i % 3 == 0 ? 1 : size);
        glClearColor(float(random() % 256) / 255, float(random() % 256) / 255,
                     float(random() % 256) / 255, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
}

class FramePresent : public testing::TestWithParam<WindowSize> {};

TEST_P(FramePresent, ShowsTheTargetPixelForPixel) {
    sdlfront::TestApp app(sized(GetParam()));
    ASSERT_TRUE(app.ok()) << app.error();
    const int w = app.width(), h = app.height();
    sdlfront::FrameTarget target;
    std::string error;
    ASSERT_TRUE(target.init(error)) << error;
    ASSERT_TRUE(target.prepare(w, h, sdlfront::Antialiasing::None));
    target.begin(PixelBox::whole(w, h));
    paintPatches(w, h);
    target.resolve(PixelBox::whole(w, h), PixelBox::whole(w, h));
    target.endFrame();
    const std::vector<std::uint8_t> frame = target.read();

    target.finish(w, h);
    std::vector<std::uint8_t> shown(frame.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, shown.data());
    // The window's rows from the bottom, the target's read from the top.
    size_t differing = 0;
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        for (size_t i = 0; i < row; ++i)
            differing += shown[size_t(y) * row + i] != frame[size_t(h - 1 - y) * row + i];
    EXPECT_EQ(differing, 0u);
}

constexpr WindowSize kPresentSizes[] = {kScreenSizes[0], kScreenSizes[1], kScreenSizes[2],
                                        {301, 203}};

INSTANTIATE_TEST_SUITE_P(Sizes, FramePresent, testing::ValuesIn(kPresentSizes),
                         [](const auto& param) { return sizeName(param.param); });

}  // namespace
