#pragma once
// A process starts with the soft limit on open descriptors that its shell or service manager
// gave it (often 1,024), well below the hard limit the system allows it. A server holds one
// descriptor per connection, so it raises the soft limit to the hard one first thing: what it
// can hold is then bounded by memory and its own cap, not by a start-up default.

#include <sys/resource.h>

namespace engine {

// Returns the soft limit now in force (0 when it cannot be read).
inline rlim_t raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) return raised.rlim_cur;
    }
    return limit.rlim_cur;
}

}  // namespace engine
