// A load driver for the leaderboard service on loopback: seeds a board of N players in a
// SQLite file, serves it over HTTP in this process and measures around-me and top-3 calls
// (calls per second, p50 and p99 latency) from several keep-alive client threads.
//
//   bench_backend_load [players=100000] [seconds=3] [threads=8]

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/http/HttpServer.h"
#include "backend/service/Service.h"
#include "backend/store/SqliteStore.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double perSecond = 0;
    double p50us = 0;
    double p99us = 0;
    long failures = 0;
};

Figures drive(int port, const std::vector<std::string>& tickets, const std::string& path,
              int seconds, int threads) {
    std::vector<std::vector<double>> latencies(threads);
    std::atomic<long> failures{0};
    std::vector<std::thread> pool;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            std::mt19937 random(static_cast<unsigned>(t));
            while (Clock::now() < end) {
                const std::string& ticket = tickets[random() % tickets.size()];
                const auto start = Clock::now();
                auto r = c.Get(path, {{"Authorization", "Bearer " + ticket}});
                const auto took = Clock::now() - start;
                if (!r || r->status != 200) {
                    ++failures;
                    continue;
                }
                latencies[t].push_back(std::chrono::duration<double, std::micro>(took).count());
            }
        });
    }
    for (auto& t : pool) t.join();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Figures f;
    f.failures = failures;
    if (all.empty()) return f;
    f.perSecond = static_cast<double>(all.size()) / seconds;
    f.p50us = all[all.size() / 2];
    f.p99us = all[std::min(all.size() - 1, all.size() * 99 / 100)];
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int players = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
    const auto dir =
        std::filesystem::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        const auto seedStart = Clock::now();
        std::vector<backend::store::SeedPlayer> seed;
        seed.reserve(players);
        std::mt19937 random(1);
        for (int i = 0; i < players; ++i)
            seed.push_back({"seed" + std::to_string(i), "player" + std::to_string(i),
                            static_cast<std::int32_t>(random() % 1000000)});
        backend::store::SqliteStore store(dir / "board.db");
        store.seed(seed, 0);
        std::printf("seeded %d players in %.1f s\n", players,
                    std::chrono::duration<double>(Clock::now() - seedStart).count());
    }
    const auto openStart = Clock::now();
    backend::store::SqliteStore store(dir / "board.db");
    std::printf("opened and rebuilt the rank index in %.2f s\n",
                std::chrono::duration<double>(Clock::now() - openStart).count());
    backend::service::ServiceConfig config;
    config.loginPerAccount = config.loginPerAddress = {};
    config.writesPerAccount = config.writesPerAddress = {};
    backend::service::Service service(store, config);
    backend::http::HttpServer server(service);
    const int port = server.bind("127.0.0.1", 0);
    std::thread serving([&] { server.run(); });
    server.waitUntilServing();

    // Sessions of players spread over the whole board.
    std::vector<std::string> tickets;
    for (int i = 0; i < 256; ++i) {
        auto r = service.login("127.0.0.1", "seed" + std::to_string((i * 7919) % players), false);
        if (r.ok()) tickets.push_back(r.value->ticket);
    }
    const struct {
        const char* name;
        const char* path;
    } calls[] = {{"around-me (10 rows)", "/v1/leaderboards/HighScore/around-me?max=10"},
                 {"top-3", "/v1/leaderboards/HighScore?max=3"}};
    for (const auto& call : calls) {
        const Figures f = drive(port, tickets, call.path, seconds, threads);
        std::printf(
            "%-20s %d players, %d threads: %.0f calls/s, p50 %.0f us, p99 %.0f us, %ld failed\n",
            call.name, players, threads, f.perSecond, f.p50us, f.p99us, f.failures);
    }
    server.stop();
    serving.join();
    std::filesystem::remove_all(dir);
    return 0;
}
