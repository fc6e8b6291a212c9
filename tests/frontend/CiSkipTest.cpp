// A front-end test that cannot run here skips locally but fails a CI run.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/Environment.h"

namespace {

using testsupport::ScopedEnv;

TEST(CiSkip, OnlyACiVariableThatIsSetAndNotFalseMakesACiRun) {
    struct Case {
        const char* value;  // nullptr: not set
        bool ci;
    };
    const Case cases[] = {{nullptr, false}, {"", false},    {"0", false},
                          {"false", false}, {"true", true}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        ScopedEnv ci("CI", c.value);
        EXPECT_EQ(testsupport::runningInCi(), c.ci);
    }
}

void skipWithoutTheDummyDriver() {
    ScopedEnv ci("CI", "true");
    VANTOR_SKIP_OR_FAIL_IN_CI("no dummy audio driver");
}

TEST(CiSkip, InACiRunASkipIsAFailureThatSaysWhatIsMissing) {
    EXPECT_FATAL_FAILURE(skipWithoutTheDummyDriver(), "no dummy audio driver");
}

}  // namespace
