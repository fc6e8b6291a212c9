#pragma once
// Ends batches of draws, so that the driver starts on each while the next is being handed
// over, with at most one waiting behind the one being drawn. Mesa's llvmpipe holds a scene
// (tens of kilobytes of its memory) for every batch in its queue, and keeps each scene it
// made for the rest of the run: unbounded, a frame of a few hundred small draws leaves it with
// a pool of megabytes. One batch drawn while the next is set up keeps its threads as busy.

#include "GlApi.h"

namespace sdlfront {

class QueuedBatches {
public:
    QueuedBatches() = default;
    QueuedBatches(const QueuedBatches&) = delete;
    QueuedBatches& operator=(const QueuedBatches&) = delete;
    ~QueuedBatches();
    // Ends the batch drawn since the last call: waits until the batch before it is drawn,
    // then hands this one to the driver.
    void end();

private:
#ifndef __EMSCRIPTEN__
    GLsync previous_ = nullptr;
#endif
};

}  // namespace sdlfront
