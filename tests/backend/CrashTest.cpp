// The vantor-backend program killed with SIGKILL under a write load keeps every write it
// acknowledged.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "BackendProgram.h"
#include "BackendTestSupport.h"
#include "backend/service/Api.h"
#include "tests/support/Patience.h"

namespace {

namespace api = backend::api;
using nlohmann::json;

TEST(CrashTest, AKilledServiceLosesNoAcknowledgedWrite) {
    testsupport::TempDir dir;
    const auto db = dir.path() / "board.db";
    // The rate limits are off because six writers at full speed would otherwise be refused, and a
    // refused write counts for nothing here.
    auto [pid, port] =
        backendtest::startProgram({"--db", "sqlite:" + db.string(), "--no-rate-limits"});
    // A failed start gives pid -1, and kill(-1, SIGKILL) would hit every process this user may
    // signal, so the test must end here.
    ASSERT_GT(pid, 0);
    ASSERT_GT(port, 0) << "the program did not start";

    constexpr int kWriters = 6;
    std::atomic<bool> stop{false};
    // Each writer touches only its own element and the test reads them after the joins, so no lock
    // is needed. -1 means that no score was acknowledged.
    std::vector<std::int64_t> acked(kWriters, -1);
    std::vector<std::string> ackedName(kWriters);
    std::atomic<int> acks{0};
    std::atomic<int> writing{kWriters};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            // The destructor counts the writer out on every way out of the thread, a failed login
            // included.
            struct Done {
                std::atomic<int>& writing;
                ~Done() { --writing; }
            } done{writing};
            httplib::Client c("127.0.0.1", port);
            // Only the kill ends a request early; a slow answer is waited for.
            c.set_read_timeout(testsupport::kPatience);
            auto login = c.Post(
                api::kLoginPath,
                json{{"deviceIdentity", "writer" + std::to_string(w)}, {"createAccount", true}}
                    .dump(),
                "application/json");
            if (!login || login->status != 200) return;
            const httplib::Headers auth = {
                {"Authorization",
                 "Bearer " + json::parse(login->body)["ticket"].get<std::string>()}};
            // The step number is both the score and the end of the name, so later writes always
            // carry larger numbers. Writer 2 sends scores 1 to 4, then the name "w2n5", then score
            // 6.
            for (std::int64_t v = 1; !stop; ++v) {
                const bool rename = v % 5 == 0;
                const std::string name = "w" + std::to_string(w) + "n" + std::to_string(v);
                auto r = rename
                             ? c.Post(api::kDisplayNamePath, auth,
                                      json{{"displayName", name}}.dump(), "application/json")
                             : c.Post(api::kStatisticsPath, auth,
                                      json{{"statisticName", api::kHighScore}, {"value", v}}.dump(),
                                      "application/json");
                if (!r) return;  // killed
                if (r->status != 200) continue;
                // Recorded only after a 200 arrived. A write cut off by the kill stays unrecorded,
                // though it may have been stored.
                if (rename)
                    ackedName[w] = name;
                else
                    acked[w] = v;
                ++acks;
            }
        });
    }
    // Writers that all gave up would never bring the count there.
    testsupport::waitUntil([&] { return acks >= 300 || writing == 0; });
    // An EXPECT, so that the kill and the joins below still run when it fails.
    EXPECT_GE(acks, 300);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // After the kill and the wait: writers end on their broken requests, and the flag stops one
    // that is between two requests.
    stop = true;
    for (auto& t : writers) t.join();
    // Shows that the signal ended the program and that it had not exited by itself earlier.
    ASSERT_TRUE(WIFSIGNALED(status));

    // Opens the very file the killed process left, so whatever that process had not put on disk is
    // missing here.
    backend::store::SqliteStore store(db);
    std::map<std::string, std::int32_t> stored;
    for (const auto& row : store.boardFrom(api::kHighScore, 0, 100))
        stored[row.displayName] = row.value;
    for (int w = 0; w < kWriters; ++w) {
        SCOPED_TRACE(w);
        ASSERT_GT(acked[w], 0);
        // The stored name is the last acknowledged one or one sent after it.
        auto found = std::find_if(stored.begin(), stored.end(), [&](const auto& e) {
            // The "n" belongs to the prefix, so that it ends the writer's number.
            return e.first.rfind("w" + std::to_string(w) + "n", 0) == 0;
        });
        ASSERT_NE(found, stored.end());
        // Takes the digits after the first "n": "w2n15" gives 15.
        const std::int64_t nameStep = std::stoll(found->first.substr(found->first.find('n') + 1));
        if (!ackedName[w].empty()) {
            EXPECT_GE(nameStep, std::stoll(ackedName[w].substr(ackedName[w].find('n') + 1)));
        }
        // At least, not equal: the last write may have been stored while its answer was lost to
        // the kill.
        EXPECT_GE(found->second, acked[w]);
    }
}

}  // namespace
