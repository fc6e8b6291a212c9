// Batches of draws handed to the driver with at most one waiting behind the one being drawn:
// once a batch is ended, the batch before it is drawn (the driver holds memory for every batch
// in its queue).

#include <gtest/gtest.h>

#include "GlApi.h"
#include "QueuedBatches.h"
#include "sdltest/TestApp.h"

namespace {

// A batch of clears over most of the window (long enough to draw that a batch handed over
// without waiting would still be drawing), with a fence of the test's own at its end.
GLsync drawBatch(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, w - 2, h - 2);
    for (int i = 0; i < 64; ++i) {
        glClearColor(float(i % 2), 0.5f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    return glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

bool drawn(GLsync fence) {
    GLint status = 0;
    glGetSynciv(fence, GL_SYNC_STATUS, 1, nullptr, &status);
    return status == GL_SIGNALED;
}

TEST(QueuedBatches, EndingABatchWaitsUntilTheOneBeforeItIsDrawn) {
    sdlfront::TestApp app;
    ASSERT_TRUE(app.ok()) << app.error();
    sdlfront::QueuedBatches batches;
    GLsync before = drawBatch(app.width(), app.height());
    batches.end();
    for (int i = 0; i < 5; ++i) {
        GLsync last = drawBatch(app.width(), app.height());
        batches.end();
        EXPECT_TRUE(drawn(before)) << "batch " << i;
        glDeleteSync(before);
        before = last;
    }
    glDeleteSync(before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
