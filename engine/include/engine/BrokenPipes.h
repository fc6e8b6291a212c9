#pragma once
// A peer that closes its end of a connection while this process still writes to it (a service
// going down mid-request, a client hanging up on a server) makes the write raise SIGPIPE, whose
// default action ends the whole process. Every program calls this first thing, so such a write
// only fails with EPIPE and the code that made it reports a failed call.

#include <signal.h>

namespace engine {

inline void ignoreBrokenPipes() {
    ::signal(SIGPIPE, SIG_IGN);
}

}  // namespace engine
