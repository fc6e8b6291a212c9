#pragma once
// For a forked test child that would otherwise wait forever (holding a lock, saving in a loop):
// it is killed as soon as the test program that forked it ends, however that ends. Unlike a
// timer, this never cuts short a child that a loaded machine only runs slowly.

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

// Called in the child with the parent's id; a change of user clears it, so call it after one.
inline void endWithParent(pid_t parent) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(125);  // the parent ended before the request was made
}

}  // namespace testsupport
