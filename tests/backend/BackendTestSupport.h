#pragma once
// What the back-end suites (and the game's online tests) share: the stores the service tests
// run against, a clock the tests move, the real HTTP server on a loopback port, and a server
// that answers what a real one never would.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/http/HttpServer.h"
#include "backend/service/Service.h"
#include "backend/store/PostgresStore.h"
#include "backend/store/SqliteStore.h"
#include "tests/support/Environment.h"
#include "tests/support/TempDir.h"

namespace backendtest {

// A plain TCP connection to 127.0.0.1:`port`, or -1.
inline int connectRaw(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// One kind of store, made fresh (or reopened) in a folder. A store for several instances
// adds its entry to stores(). `open` gives nullptr when this machine lacks what the store
// needs (`missing` says what): the test skips, or fails in a CI run.
struct StoreKind {
    std::string name;
    std::function<std::unique_ptr<backend::service::Store>(const std::filesystem::path& folder)>
        open;
    std::string missing;
};

// The PostgreSQL server and the Redis server of the tests, from VANTOR_TEST_POSTGRES (a libpq
// connection URI) and VANTOR_TEST_REDIS (redis://127.0.0.1:PORT); empty when unset.
inline std::string testPostgres() {
    const char* v = std::getenv("VANTOR_TEST_POSTGRES");
    return v ? v : "";
}
inline std::string testRedis() {
    const char* v = std::getenv("VANTOR_TEST_REDIS");
    return v ? v : "";
}

// A schema of its own for each test folder: a fresh board per test, the same one when a test
// opens its store again. The schema and its Redis keys outlive the folder, so the name is not
// made from the folder's path (a later folder may be given the same one): it is drawn at random
// on first use and kept in the folder.
inline std::string schemaFor(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / "schema-name";
    std::string name;
    if (std::ifstream in(file); in >> name) return name;
    std::random_device random;
    char text[32];
    std::snprintf(text, sizeof text, "t%08x%08x", random(), random());
    name = text;
    std::ofstream(file) << name;
    return name;
}

inline std::unique_ptr<backend::store::PostgresStore> openPostgres(
    const std::filesystem::path& folder, bool withRedis) {
    if (testPostgres().empty() || (withRedis && testRedis().empty())) return nullptr;
    backend::store::PostgresOptions options;
    options.uri = testPostgres();
    options.schema = schemaFor(folder);
    if (withRedis) options.redisUri = testRedis();
    options.connections = 4;
    return std::make_unique<backend::store::PostgresStore>(options);
}

inline std::vector<StoreKind> stores() {
    return {{"Sqlite",
             [](const std::filesystem::path& folder) {
                 return std::make_unique<backend::store::SqliteStore>(folder / "board.db");
             },
             ""},
            {"PostgresAndRedis",
             [](const std::filesystem::path& folder) { return openPostgres(folder, true); },
             "VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS are not set (scripts/test-services)"},
            {"PostgresOnly",
             [](const std::filesystem::path& folder) { return openPostgres(folder, false); },
             "VANTOR_TEST_POSTGRES is not set (scripts/test-services)"}};
}

// A suite run on each kind of store: SetUp opens a fresh one in the test's folder, or ends the
// test (skipped, failed in a CI run) where this machine lacks what it needs.
class OnEachStore : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store = GetParam().open(dir.path());
        if (!store) VANTOR_SKIP_OR_FAIL_IN_CI(GetParam().missing);
    }

    testsupport::TempDir dir;
    std::unique_ptr<backend::service::Store> store;
};

struct ManualClock {
    std::shared_ptr<std::atomic<std::int64_t>> ms =
        std::make_shared<std::atomic<std::int64_t>>(1'800'000'000'000);
    std::function<std::int64_t()> function() const {
        auto shared = ms;
        return [shared] { return shared->load(); };
    }
    void advance(std::int64_t byMs) { *ms += byMs; }
};

// Limits that stay out of the way of tests that are not about them.
inline backend::service::ServiceConfig roomyConfig(const ManualClock& clock) {
    backend::service::ServiceConfig config;
    config.clock = clock.function();
    const backend::service::RateLimit off{0, std::chrono::milliseconds(0)};
    config.loginPerAccount = config.loginPerAddress = off;
    config.writesPerAccount = config.writesPerAddress = off;
    return config;
}

// The real server on a loopback port (picked free), on its own thread, its store in `file`.
struct RunningServer {
    explicit RunningServer(const std::filesystem::path& file,
                           backend::service::ServiceConfig config = {})
        : store(file), service(store, std::move(config)), server(service) {
        port = server.bind("127.0.0.1", 0);
        thread = std::thread([this] { server.run(); });
        server.waitUntilServing();
    }
    ~RunningServer() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

    backend::store::SqliteStore store;
    backend::service::Service service;
    backend::http::HttpServer server;
    std::thread thread;
    int port = 0;
};

// A service on a loopback port that answers each path with something a real one never would.
struct BadServer {
    explicit BadServer(std::function<void(const httplib::Request&, httplib::Response&)> answer) {
        server.Get(".*", answer);
        server.Post(".*", answer);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~BadServer() {
        server.stop();
        thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

    httplib::Server server;
    std::thread thread;
    int port = 0;
};

}  // namespace backendtest
