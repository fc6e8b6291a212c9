// The helper runs each job beside the caller, one after another, and every job has run by the
// time wait() returns; a helper that never ran a job, or whose last job was not waited for,
// closes cleanly.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "HelperThread.h"

namespace {

TEST(HelperThread, RunsEachJobBesideTheCallerUntilWaitedFor) {
    sdlfront::HelperThread helper;
    std::vector<int> done;
    std::thread::id ranOn;
    for (int i = 0; i < 200; ++i) {
        helper.start([&, i] {
            done.push_back(i);
            ranOn = std::this_thread::get_id();
        });
        helper.wait();
        ASSERT_EQ(done.size(), size_t(i + 1));
        EXPECT_EQ(done.back(), i);
    }
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(HelperThread, ClosesWithAJobUnwaitedOrNoneAtAll) {
    { sdlfront::HelperThread idle; }
    bool ran = false;
    {
        sdlfront::HelperThread helper;
        helper.start([&] { ran = true; });
    }
    EXPECT_TRUE(ran);
}

}  // namespace
