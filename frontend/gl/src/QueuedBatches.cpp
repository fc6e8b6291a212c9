#include "QueuedBatches.h"

namespace sdlfront {

QueuedBatches::~QueuedBatches() {
#ifndef __EMSCRIPTEN__
    if (previous_) glDeleteSync(previous_);
#endif
}

void QueuedBatches::end() {
    // A browser keeps its own queue, and may not wait on the page's thread.
#ifndef __EMSCRIPTEN__
    if (previous_) {
        // Far above any batch's time: a fence the driver never signals cannot hold the frame.
        constexpr GLuint64 kSecond = 1'000'000'000;
        glClientWaitSync(previous_, 0, kSecond);
        glDeleteSync(previous_);
    }
    previous_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
#endif
    glFlush();
}

}  // namespace sdlfront
