// A load driver for the leaderboard service on loopback: seeds a board of N players in a
// SQLite file, serves it over HTTP in this process and measures around-me and top-3 calls
// (calls per second, p50 and p99 latency) from several keep-alive client threads. When
// VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS name servers (on loopback), the same board is
// seeded into PostgreSQL with the Redis rank index and served the same way, and the same
// questions are asked of a bare Redis sorted set (ZREVRANK + ZREVRANGE, no HTTP, no service) as
// the reference of what the index itself costs. All of them are served at once and measured
// in turns (a slice of each, round after round), so that a machine whose load changes gives
// each the same conditions; the figures are medians over the rounds, with their ranges, and
// each ratio is the median of the rounds' own ratios.
//
// The server's threads run on the cores of VANTOR_BENCH_SERVER_CORES and the client threads on
// those of VANTOR_BENCH_CLIENT_CORES (lists such as "2,3" or "4-7"; unset: wherever the process
// may run), so that the client's work is not charged to the server; VANTOR_BENCH_LOOPS sets the
// server's loop threads (default: the server's own). scripts/bench-backend puts
// the Redis server on the server's cores too, so bare Redis and the service get the same cores.
//
//   bench_backend_load [players=100000] [seconds per slice=1] [threads=8] [rounds=5]

#include <hiredis/hiredis.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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

// The figures of the calls' latencies (one list per client thread) over `seconds`.
Figures figuresOf(const std::vector<std::vector<double>>& latencies, long failures, int seconds) {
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
    return figuresOf(latencies, failures, seconds);
}

// A store served over HTTP in this process, with sessions of players spread over its board.
class Served {
public:
    Served(backend::service::Store& store, int players) : service_(store, unlimited()) {
        // The server's loop threads and workers start on the server's cores, the clients
        // elsewhere.
        pinTo("VANTOR_BENCH_SERVER_CORES");
        backend::http::HttpServerOptions options;
        if (const char* loops = std::getenv("VANTOR_BENCH_LOOPS"); loops && *loops)
            options.loopThreads = std::atoi(loops);
        server_ = std::make_unique<backend::http::HttpServer>(service_, options);
        port_ = server_->bind("127.0.0.1", 0);
        serving_ = std::thread([this] { server_->run(); });
        server_->waitUntilServing();
        pinTo("VANTOR_BENCH_CLIENT_CORES");
        for (int i = 0; i < 256; ++i) {
            auto r =
                service_.login("127.0.0.1", "seed" + std::to_string((i * 7919) % players), false);
            if (r.ok()) tickets_.push_back(r.value->ticket);
        }
    }
    ~Served() {
        server_->stop();
        serving_.join();
    }
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;

    Figures drive(const std::string& path, int seconds, int threads) const {
        return ::drive(port_, tickets_, path, seconds, threads);
    }

private:
    static backend::service::ServiceConfig unlimited() {
        backend::service::ServiceConfig config;
        config.loginPerAccount = config.loginPerAddress = {};
        config.writesPerAccount = config.writesPerAddress = {};
        return config;
    }

    backend::service::Service service_;
    std::unique_ptr<backend::http::HttpServer> server_;
    int port_ = 0;
    std::thread serving_;
    std::vector<std::string> tickets_;
};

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

// The same questions of a bare sorted set of the same board, from a connection per thread:
// around-me is ZREVRANK then ZREVRANGE of 10 rows, top-3 is ZREVRANGE 0 2.
class BareRedis {
public:
    BareRedis(std::string uri, const std::vector<int>& values)
        : uri_(std::move(uri)), players_(static_cast<int>(values.size())) {
        redisContext* c = connectRedis(uri_);
        for (int i = 0; i < players_; ++i) {
            const std::string m = backend::store::RedisRankIndex::member(i + 1, i + 1);
            redisAppendCommand(c, "ZADD %s %d %s", key_.c_str(), values[i], m.c_str());
            if (i % 1000 == 999 || i + 1 == players_)
                for (int k = i - i % 1000; k <= i; ++k) {
                    void* reply = nullptr;
                    redisGetReply(c, &reply);
                    freeReplyObject(reply);
                }
        }
        redisFree(c);
    }
    ~BareRedis() {
        redisContext* c = connectRedis(uri_);
        freeReplyObject(redisCommand(c, "DEL %s", key_.c_str()));
        redisFree(c);
    }
    BareRedis(const BareRedis&) = delete;
    BareRedis& operator=(const BareRedis&) = delete;

    Figures drive(bool aroundMe, int seconds, int threads) const {
        std::vector<std::vector<double>> latencies(threads);
        std::vector<std::thread> pool;
        std::atomic<long> failures{0};
        const auto end = Clock::now() + std::chrono::seconds(seconds);
        for (int t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                redisContext* c = connectRedis(uri_);
                std::mt19937 random(static_cast<unsigned>(t));
                while (Clock::now() < end) {
                    const int who = static_cast<int>(random() % 256) * 7919 % players_;
                    const auto start = Clock::now();
                    const bool ok = aroundMe ? askAround(c, who) : askTop(c);
                    const auto took = Clock::now() - start;
                    if (!ok) {
                        ++failures;
                        continue;
                    }
                    latencies[t].push_back(std::chrono::duration<double, std::micro>(took).count());
                }
                redisFree(c);
            });
        for (auto& t : pool) t.join();
        return figuresOf(latencies, failures, seconds);
    }

private:
    bool askAround(redisContext* c, int who) const {
        const std::string m = backend::store::RedisRankIndex::member(who + 1, who + 1);
        auto* rank =
            static_cast<redisReply*>(redisCommand(c, "ZREVRANK %s %s", key_.c_str(), m.c_str()));
        bool ok = rank && rank->type == REDIS_REPLY_INTEGER;
        const long long from = ok ? std::max(0LL, rank->integer - 5) : 0;
        freeReplyObject(rank);
        auto* rows = static_cast<redisReply*>(
            redisCommand(c, "ZREVRANGE %s %lld %lld WITHSCORES", key_.c_str(), from, from + 9));
        ok = ok && rows && rows->type == REDIS_REPLY_ARRAY;
        freeReplyObject(rows);
        return ok;
    }
    bool askTop(redisContext* c) const {
        auto* rows =
            static_cast<redisReply*>(redisCommand(c, "ZREVRANGE %s 0 2 WITHSCORES", key_.c_str()));
        const bool ok = rows && rows->type == REDIS_REPLY_ARRAY;
        freeReplyObject(rows);
        return ok;
    }

    std::string uri_;
    int players_;
    std::string key_ = "vantor-bench:" + std::to_string(::getpid());
};

// One system under measurement: its name and a slice of load of one call at it.
struct System {
    const char* name;
    std::function<Figures(bool aroundMe)> drive;
    std::vector<Figures> rounds;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class Of>
std::vector<double> each(const std::vector<Figures>& rounds, Of of) {
    std::vector<double> out;
    for (const Figures& f : rounds) out.push_back(of(f));
    return out;
}

void report(const char* call, int players, int threads, std::vector<System>& systems) {
    for (const System& s : systems) {
        const auto rates = each(s.rounds, [](const Figures& f) { return f.perSecond; });
        long failures = 0;
        for (const Figures& f : s.rounds) failures += f.failures;
        std::printf(
            "%-10s %-20s %d players, %d threads: %.0f calls/s (%.0f-%.0f over %zu rounds), "
            "p50 %.0f us, p99 %.0f us, %ld failed\n",
            s.name, call, players, threads, median(rates),
            *std::min_element(rates.begin(), rates.end()),
            *std::max_element(rates.begin(), rates.end()), rates.size(),
            median(each(s.rounds, [](const Figures& f) { return f.p50us; })),
            median(each(s.rounds, [](const Figures& f) { return f.p99us; })), failures);
    }
    if (systems.size() < 3) return;
    // Each round's own ratios: the systems of one round ran within seconds of each other.
    const auto ratio = [&](std::size_t a, std::size_t b) {
        std::vector<double> r;
        for (std::size_t i = 0; i < systems[a].rounds.size(); ++i)
            r.push_back(systems[a].rounds[i].perSecond / systems[b].rounds[i].perSecond);
        char text[64];
        std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", median(r),
                      *std::min_element(r.begin(), r.end()), *std::max_element(r.begin(), r.end()));
        return std::string(text);
    };
    std::printf(
        "ratio %-10s %d players, %d threads: sqlite/bare-redis %s, postgres/bare-redis %s, "
        "postgres/sqlite %s (calls/s)\n",
        call, players, threads, ratio(0, 2).c_str(), ratio(1, 2).c_str(), ratio(1, 0).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    engine::ignoreBrokenPipes();
    pinTo("VANTOR_BENCH_CLIENT_CORES");
    const int players = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 1;
    const int threads = argc > 3 ? std::atoi(argv[3]) : 8;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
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
    const auto openStart = Clock::now();
    backend::store::SqliteStore sqlite(dir / "board.db");
    std::printf("sqlite: opened and rebuilt the rank index in %.2f s\n",
                std::chrono::duration<double>(Clock::now() - openStart).count());

    const char* pg = std::getenv("VANTOR_TEST_POSTGRES");
    const char* redis = std::getenv("VANTOR_TEST_REDIS");
    const bool shared = pg && redis && *pg && *redis;
    std::unique_ptr<backend::store::PostgresStore> postgres;
    std::unique_ptr<BareRedis> bare;
    if (shared) {
        backend::store::PostgresOptions options;
        options.uri = pg;
        options.redisUri = redis;
        options.schema = "bench_" + std::to_string(::getpid());
        options.connections = 16;
        options.log = [](const std::string& line) { std::printf("postgres: %s\n", line.c_str()); };
        postgres = std::make_unique<backend::store::PostgresStore>(options);
        const auto seedStart = Clock::now();
        postgres->seed(seed, 0);
        std::printf("postgres: seeded %d players and rebuilt the index in %.1f s\n", players,
                    std::chrono::duration<double>(Clock::now() - seedStart).count());
        bare = std::make_unique<BareRedis>(redis, values);
    } else {
        std::printf(
            "postgres and bare redis: skipped (VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS "
            "are not set)\n");
    }
    {
        const Served sqliteServed(sqlite, players);
        std::optional<Served> postgresServed;
        if (postgres) postgresServed.emplace(*postgres, players);
        const auto http = [&](const Served& served) {
            return [&served, seconds, threads](bool aroundMe) {
                return served.drive(aroundMe ? "/v1/leaderboards/HighScore/around-me?max=10"
                                             : "/v1/leaderboards/HighScore?max=3",
                                    seconds, threads);
            };
        };
        std::vector<System> systems{{"sqlite", http(sqliteServed), {}}};
        if (postgresServed) {
            systems.push_back({"postgres", http(*postgresServed), {}});
            systems.push_back(
                {"bare-redis",
                 [&](bool aroundMe) { return bare->drive(aroundMe, seconds, threads); },
                 {}});
        }
        for (const bool aroundMe : {true, false}) {
            for (System& s : systems) s.rounds.clear();
            for (int r = 0; r < rounds; ++r)
                for (System& s : systems) s.rounds.push_back(s.drive(aroundMe));
            report(aroundMe ? "around-me (10 rows)" : "top-3", players, threads, systems);
        }
    }
    bare.reset();
    if (postgres) postgres->dropEverything();
    std::filesystem::remove_all(dir);
    return 0;
}
