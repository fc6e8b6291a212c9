#pragma once
// The environment as tests see it: one variable set for a scope, and whether this is a CI run.
//
// A test that cannot run on this machine (no dummy audio driver, a display driver found where
// none was wanted) skips with VANTOR_SKIP_OR_FAIL_IN_CI(why). Locally that is a skip; in a CI
// run (CI set, as CI services do) it is a failure, so that a CI machine that lost its offscreen
// video driver or its dummy audio driver says so instead of passing with tests left out.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// CI set to anything but "", "0" or "false".
inline bool runningInCi() {
    const char* ci = std::getenv("CI");
    if (!ci) return false;
    std::string value = ci;
    return !value.empty() && value != "0" && value != "false";
}

// Sets an environment variable (or, with nullptr, removes it) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_.c_str(), old_.c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool had_ = false;
};

}  // namespace testsupport

// Ends the current test: skipped locally, failed in a CI run. `why` says what is missing.
#define VANTOR_SKIP_OR_FAIL_IN_CI(why)                                           \
    do {                                                                         \
        if (::testsupport::runningInCi())                                        \
            GTEST_FAIL() << "cannot run, and a CI run does not skip: " << (why); \
        else                                                                     \
            GTEST_SKIP() << (why);                                               \
    } while (0)
