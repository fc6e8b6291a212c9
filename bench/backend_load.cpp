// A load driver for the leaderboard service on loopback: seeds a board of N players in a
// SQLite file, serves it over HTTP in this process and measures around-me and top-3 calls
// (calls per second, p50 and p99 latency) from several keep-alive client threads. When
// VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS name servers (on loopback), the same board is
// seeded into PostgreSQL with the Redis rank index and served the same way, and the same
// questions are asked of a bare Redis sorted set (ZREVRANK + ZREVRANGE, no HTTP, no service) as
// the reference of what the index itself costs.
//
// The server's threads run on the cores of VANTOR_BENCH_SERVER_CORES and the client threads on
// those of VANTOR_BENCH_CLIENT_CORES (lists such as "2,3" or "4-7"; unset: wherever the process
// may run), so that the client's work is not charged to the server. scripts/bench-backend puts
// the Redis server on the server's cores too, so bare Redis and the service get the same cores.
//
//   bench_backend_load [players=100000] [seconds=3] [threads=8]

#include <hiredis/hiredis.h>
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
#include "backend/store/PostgresStore.h"
#include "engine/BrokenPipes.h"
#include "backend/store/RedisRankIndex.h"
#include "backend/store/SqliteStore.h"
#include "PinToCores.h"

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

// Serves a store over HTTP and drives both calls at it; figures in call order.
std::vector<Figures> serveAndDrive(backend::service::Store& store, const char* storeName,
                                   int players, int seconds, int threads) {
    backend::service::ServiceConfig config;
    config.loginPerAccount = config.loginPerAddress = {};
    config.writesPerAccount = config.writesPerAddress = {};
    backend::service::Service service(store, config);
    // The server's loop threads and workers start on the server's cores, the clients elsewhere.
    pinTo("VANTOR_BENCH_SERVER_CORES");
    backend::http::HttpServer server(service);
    const int port = server.bind("127.0.0.1", 0);
    std::thread serving([&] { server.run(); });
    server.waitUntilServing();
    pinTo("VANTOR_BENCH_CLIENT_CORES");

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
    std::vector<Figures> out;
    for (const auto& call : calls) {
        const Figures f = drive(port, tickets, call.path, seconds, threads);
        std::printf(
            "%-10s %-20s %d players, %d threads: %.0f calls/s, p50 %.0f us, p99 %.0f us, %ld "
            "failed\n",
            storeName, call.name, players, threads, f.perSecond, f.p50us, f.p99us, f.failures);
        out.push_back(f);
    }
    server.stop();
    serving.join();
    return out;
}

redisContext* connectRedis(const std::string& uri) {
    const auto url = backend::store::parseRedisUrl(uri);
    if (!url) return nullptr;
    redisContext* c = redisConnect(url->host.c_str(), url->port);
    if (c && !c->err && !url->password.empty())
        freeReplyObject(url->user.empty() ? redisCommand(c, "AUTH %s", url->password.c_str())
                                          : redisCommand(c, "AUTH %s %s", url->user.c_str(),
                                                         url->password.c_str()));
    return c;
}

// The same questions of a bare sorted set: around-me is ZREVRANK then ZREVRANGE of 10 rows,
// top-3 is ZREVRANGE 0 2, each from a connection per thread.
std::vector<Figures> driveBareRedis(const std::string& uri, const std::vector<int>& values,
                                    int seconds, int threads) {
    const std::string key = "vantor-bench:" + std::to_string(::getpid());
    const int players = static_cast<int>(values.size());
    {
        redisContext* c = connectRedis(uri);
        for (int i = 0; i < players; ++i) {
            const std::string m = backend::store::RedisRankIndex::member(i + 1, i + 1);
            redisAppendCommand(c, "ZADD %s %d %s", key.c_str(), values[i], m.c_str());
            if (i % 1000 == 999 || i + 1 == players)
                for (int k = i - i % 1000; k <= i; ++k) {
                    void* reply = nullptr;
                    redisGetReply(c, &reply);
                    freeReplyObject(reply);
                }
        }
        redisFree(c);
    }
    std::vector<Figures> out;
    for (int call = 0; call < 2; ++call) {
        std::vector<std::vector<double>> latencies(threads);
        std::vector<std::thread> pool;
        std::atomic<long> failures{0};
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&, t] {
                redisContext* c = connectRedis(uri);
                std::mt19937 random(static_cast<unsigned>(t));
                while (Clock::now() < end) {
                    const int who = static_cast<int>(random() % 256) * 7919 % players;
                    const std::string m = backend::store::RedisRankIndex::member(who + 1, who + 1);
                    const auto start = Clock::now();
                    bool ok = true;
                    if (call == 0) {
                        auto* rank = static_cast<redisReply*>(
                            redisCommand(c, "ZREVRANK %s %s", key.c_str(), m.c_str()));
                        ok = rank && rank->type == REDIS_REPLY_INTEGER;
                        const long long from = ok ? std::max(0LL, rank->integer - 5) : 0;
                        freeReplyObject(rank);
                        auto* rows = static_cast<redisReply*>(redisCommand(
                            c, "ZREVRANGE %s %lld %lld WITHSCORES", key.c_str(), from, from + 9));
                        ok = ok && rows && rows->type == REDIS_REPLY_ARRAY;
                        freeReplyObject(rows);
                    } else {
                        auto* rows = static_cast<redisReply*>(
                            redisCommand(c, "ZREVRANGE %s 0 2 WITHSCORES", key.c_str()));
                        ok = rows && rows->type == REDIS_REPLY_ARRAY;
                        freeReplyObject(rows);
                    }
                    const auto took = Clock::now() - start;
                    if (!ok) {
                        ++failures;
                        continue;
                    }
                    latencies[t].push_back(std::chrono::duration<double, std::micro>(took).count());
                }
                redisFree(c);
            });
        }
        for (auto& t : pool) t.join();
        std::vector<double> all;
        for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
        std::sort(all.begin(), all.end());
        Figures f;
        f.failures = failures;
        if (!all.empty()) {
            f.perSecond = static_cast<double>(all.size()) / seconds;
            f.p50us = all[all.size() / 2];
            f.p99us = all[std::min(all.size() - 1, all.size() * 99 / 100)];
        }
        std::printf(
            "%-10s %-20s %d players, %d threads: %.0f calls/s, p50 %.0f us, p99 %.0f us, %ld "
            "failed\n",
            "bare-redis", call == 0 ? "around-me (10 rows)" : "top-3", players, threads,
            f.perSecond, f.p50us, f.p99us, f.failures);
        out.push_back(f);
    }
    redisContext* c = connectRedis(uri);
    freeReplyObject(redisCommand(c, "DEL %s", key.c_str()));
    redisFree(c);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    engine::ignoreBrokenPipes();
    pinTo("VANTOR_BENCH_CLIENT_CORES");
    const int players = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 3;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
    const auto dir =
        std::filesystem::temp_directory_path() / ("vantor-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<backend::service::SeedPlayer> seed;
    seed.reserve(players);
    std::vector<int> values;
    std::mt19937 random(1);
    for (int i = 0; i < players; ++i) {
        values.push_back(static_cast<int>(random() % 1000000));
        seed.push_back({"seed" + std::to_string(i), "player" + std::to_string(i), values.back()});
    }
    {
        const auto seedStart = Clock::now();
        backend::store::SqliteStore store(dir / "board.db");
        store.seed(seed, 0);
        std::printf("sqlite: seeded %d players in %.1f s\n", players,
                    std::chrono::duration<double>(Clock::now() - seedStart).count());
    }
    std::vector<Figures> sqlite, postgres, bare;
    {
        const auto openStart = Clock::now();
        backend::store::SqliteStore store(dir / "board.db");
        std::printf("sqlite: opened and rebuilt the rank index in %.2f s\n",
                    std::chrono::duration<double>(Clock::now() - openStart).count());
        sqlite = serveAndDrive(store, "sqlite", players, seconds, threads);
    }
    std::filesystem::remove_all(dir);

    const char* pg = std::getenv("VANTOR_TEST_POSTGRES");
    const char* redis = std::getenv("VANTOR_TEST_REDIS");
    if (!pg || !redis || !*pg || !*redis) {
        std::printf(
            "postgres and bare redis: skipped (VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS "
            "are not set)\n");
        return 0;
    }
    {
        backend::store::PostgresOptions options;
        options.uri = pg;
        options.redisUri = redis;
        options.schema = "bench_" + std::to_string(::getpid());
        options.connections = 16;
        options.log = [](const std::string& line) { std::printf("postgres: %s\n", line.c_str()); };
        backend::store::PostgresStore store(options);
        const auto seedStart = Clock::now();
        store.seed(seed, 0);
        std::printf("postgres: seeded %d players and rebuilt the index in %.1f s\n", players,
                    std::chrono::duration<double>(Clock::now() - seedStart).count());
        postgres = serveAndDrive(store, "postgres", players, seconds, threads);
        store.dropEverything();
    }
    bare = driveBareRedis(redis, values, seconds, threads);
    const char* names[] = {"around-me", "top-3"};
    for (int i = 0; i < 2; ++i)
        std::printf(
            "ratio %-10s %d players, %d threads: sqlite/bare-redis %.2f, postgres/bare-redis "
            "%.2f, postgres/sqlite %.2f (calls/s)\n",
            names[i], players, threads, sqlite[i].perSecond / bare[i].perSecond,
            postgres[i].perSecond / bare[i].perSecond, postgres[i].perSecond / sqlite[i].perSecond);
    return 0;
}
