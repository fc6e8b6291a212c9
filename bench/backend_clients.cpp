// The leaderboard service among idle, slow and many clients, on loopback. The server runs in a
// child process (each side needs its own ten thousand descriptors) on a SQLite board of N
// players, and, when VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS are set, again on PostgreSQL
// with the Redis index. Measured:
//   - health and around-me latency (p50, p99) while 10,000 idle connections and 200 slow-loris
//     connections (a header byte every 500 ms, reconnecting when cut) are held open;
//   - 64 new connections whose first calls start together: how long each waited (max, p99);
//   - score writes per second from 16 keep-alive clients, each write a new best;
//   - the server's resident memory before the idle and slow connections, with them open (and
//     so per idle connection), at its highest during the calls, and once they are closed.
// The server runs on the cores of VANTOR_BENCH_SERVER_CORES, the clients on those of
// VANTOR_BENCH_CLIENT_CORES (unset: wherever the process may run).
//
//   bench_backend_clients [players=100000] [seconds=5] [idle=10000] [slow=200]

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "backend/http/HttpServer.h"
#include "backend/service/Service.h"
#include "backend/store/PostgresStore.h"
#include "backend/store/SqliteStore.h"
#include "engine/BrokenPipes.h"
#include "engine/DescriptorLimit.h"
#include "PinToCores.h"

namespace {

using Clock = std::chrono::steady_clock;
// At most 10 rows come back. The timed loop and the 64-connection rounds share this path, so their
// figures describe the same question; it needs a Bearer ticket.
constexpr const char* kAround = "/v1/leaderboards/HighScore/around-me?max=10";

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Microseconds. All zeros with a count of 0 means that no call succeeded, not that calls were
// instant.
struct Spread {
    double p50 = 0, p99 = 0, max = 0;
    std::size_t count = 0;
};

// Takes its own copy, because sorting would otherwise reorder the caller's list. The percentiles
// are picked by index without interpolation: of 320 values, p50 is element 160 and p99 is element
// 316 (320 * 99 / 100), while max is element 319.
Spread spreadOf(std::vector<double> v) {
    Spread s;
    s.count = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.p50 = v[v.size() / 2];
    s.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.max = v.back();
    return s;
}

// Returns a connected, blocking loopback socket that the caller must close, or -1 with nothing
// left open.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A process's resident memory in KiB (VmRSS), or -1.
long residentKiB(pid_t pid) {
    std::FILE* status = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (!status) return -1;
    long kib = -1;
    char line[256];
    // Lines that do not match leave kib at -1, so a status file without a VmRSS line gives the
    // same result as a missing one.
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) break;
    std::fclose(status);
    return kib;
}

// The resident memory once it has stopped moving (the server has taken in, or let go of,
// what the clients just did), sampled every 100 ms for at most 5 s.
long settledKiB(pid_t pid) {
    // Two equal readings in a row count as settled. A process that is already gone reads -1 twice
    // and so yields -1 at once instead of using up the 5 s.
    long last = residentKiB(pid);
    for (int i = 0; i < 50; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long now = residentKiB(pid);
        if (now == last) break;
        last = now;
    }
    return last;
}

// The highest resident memory of `pid` while it lives, sampled every 20 ms.
class PeakMemory {
public:
    explicit PeakMemory(pid_t pid)
        : thread_([this, pid] {
              while (running_) {
                  // Only this thread writes peak_, so the separate load and store lose no update.
                  // A reading of -1 cannot lower the peak, which starts at 0.
                  peak_ = std::max(peak_.load(), residentKiB(pid));
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          }) {}
    ~PeakMemory() { stop(); }
    // Joins before reading, so the value returned is final. The destructor calls this again after
    // an explicit stop, which the joinable test makes harmless.
    long stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
        return peak_;
    }

private:
    std::atomic<bool> running_{true};
    std::atomic<long> peak_{0};
    // Declared last: members are initialised in this order, and the thread uses running_ and peak_
    // as soon as it starts.
    std::thread thread_;
};

// Forks a server on `store()` and returns its port (and pid); the child never returns.
template <class MakeStore>
int serveInChild(MakeStore makeStore, pid_t& child) {
    // The pipe carries the port from child to parent, since the port is not known until the child
    // has bound it.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        // Must come before the store and the server are built, as threads inherit the affinity of
        // the thread that starts them. It replaces the client cores inherited through the fork.
        pinTo("VANTOR_BENCH_SERVER_CORES");
        engine::raiseDescriptorLimit();
        // Built after the fork, so that its files, connections and threads belong to the child
        // alone.
        auto store = makeStore();
        backend::service::ServiceConfig config;
        config.loginPerAccount = config.loginPerAddress = {};
        config.writesPerAccount = config.writesPerAddress = {};
        backend::service::Service service(*store, config);
        backend::http::HttpServer server(service);
        // Port 0 lets the kernel pick a free port, so two runs do not collide.
        const int port = server.bind("127.0.0.1", 0);
        if (::write(pipeFds[1], &port, sizeof port) != sizeof port) std::_Exit(1);
        server.run();
        // Leaves without flushing stdio or running exit handlers; output the parent had buffered
        // at the fork would otherwise be printed twice.
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    // The parent has closed its own write end by now, so if the child dies before writing, or the
    // fork failed, the read sees end of file instead of blocking, and the port becomes -1.
    int port = -1;
    if (::read(pipeFds[0], &port, sizeof port) != sizeof port) port = -1;
    ::close(pipeFds[0]);
    // The server is up once health answers.
    for (int i = 0; i < 5000 && port > 0; ++i) {
        // A fresh client per attempt, 5 ms apart, so a refused or half-started connection is not
        // carried into the next try.
        httplib::Client c("127.0.0.1", port);
        if (auto r = c.Get("/v1/health"); r && r->status == 200) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return port;
}

// Logs in `count` seeded players and returns their tickets. Failed logins are left out, so the
// list can be shorter than `count`; the callers use its size as a modulus and need at least one
// entry.
std::vector<std::string> tickets(int port, int players, int count) {
    std::vector<std::string> out;
    httplib::Client c("127.0.0.1", port);
    c.set_tcp_nodelay(true);
    for (int i = 0; i < count; ++i) {
        // Strides across the board instead of taking its first players: with 100000 players, i = 1
        // gives seed7919 and i = 13 gives seed2947 (102947 - 100000). The names must match those
        // main seeds.
        const std::string identity = "seed" + std::to_string((i * 7919) % players);
        auto r = c.Post("/v1/login", nlohmann::json{{"deviceIdentity", identity}}.dump(),
                        "application/json");
        if (r && r->status == 200) out.push_back(nlohmann::json::parse(r->body)["ticket"]);
    }
    return out;
}

// Connections that send a request's header one byte every 500 ms, and connect again when the
// server cuts them; `cuts` counts the cuts.
class SlowLoris {
public:
    SlowLoris(int port, int count) : port_(port) {
        // The connections are opened before the thread starts. From then until the join in the
        // destructor, only that thread touches fds_, which is why it has no lock.
        for (int i = 0; i < count; ++i) fds_.push_back(open());
        thread_ = std::thread([this] { trickle(); });
    }
    ~SlowLoris() {
        running_ = false;
        // Joined before the descriptors are closed, or the thread could send on a closed number or
        // open a new connection behind the loop. The join can wait out a 500 ms sleep.
        thread_.join();
        for (int fd : fds_)
            if (fd >= 0) ::close(fd);
    }
    long cuts() const { return cuts_; }

private:
    int open() {
        const int fd = connectTo(port_);
        if (fd >= 0) {
            // Ends inside a header value with no blank line, so the request stays incomplete
            // however many bytes follow.
            const std::string start = "GET /v1/health HTTP/1.1\r\nX-Slow: ";
            ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
        }
        return fd;
    }
    void trickle() {
        while (running_) {
            for (int& fd : fds_) {
                char peek;
                // A send that fails means the connection was reset; a recv of 0 means the server
                // closed it. MSG_DONTWAIT makes a silent but open connection return -1 at once, so
                // one connection cannot hold up the rest. A slot at -1 from a failed connect also
                // lands here, is counted and is tried again.
                if (fd < 0 || ::send(fd, "s", 1, MSG_NOSIGNAL) != 1 ||
                    ::recv(fd, &peek, 1, MSG_DONTWAIT) == 0) {
                    if (fd >= 0) ::close(fd);
                    ++cuts_;
                    fd = open();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }

    int port_;
    std::vector<int> fds_;
    std::atomic<bool> running_{true};
    // Atomic because cuts() is read while the thread is still running.
    std::atomic<long> cuts_{0};
    std::thread thread_;
};

// Connects one after another and sends nothing. Failed connections are skipped, so the caller must
// take the number really open from the size.
std::vector<int> openIdle(int port, int count) {
    std::vector<int> idle;
    for (int i = 0; i < count; ++i)
        if (const int fd = connectTo(port); fd >= 0) idle.push_back(fd);
    return idle;
}

void closeAll(std::vector<int>& fds) {
    for (int fd : fds) ::close(fd);
    // Emptied so that a second call cannot close descriptor numbers the process has since reused.
    fds.clear();
}

// The order of the phases carries the meaning: memory is read before anything is opened, with the
// connections held, and after they are closed, and both latency tests run in between, while the
// idle and slow connections are still there.
void measureUnderSiege(const char* name, int port, pid_t server,
                       const std::vector<std::string>& tickets, int seconds, int idleCount,
                       int slowCount) {
    const long before = settledKiB(server);
    const auto opening = Clock::now();
    std::vector<int> idle = openIdle(port, idleCount);
    const double openedMs = micros(Clock::now() - opening) / 1000;
    // Kept aside because `idle` is emptied and refilled before the last report divides by this
    // count.
    const std::size_t idleOpen = idle.size();
    auto slow = std::make_unique<SlowLoris>(port, slowCount);
    // Less `before`, this gives the cost per idle connection: a growth of 40000 KiB over 10000
    // connections prints as 4.00 KiB. The growth includes what the slow connections take.
    const long holding = settledKiB(server);
    PeakMemory peak(server);
    // One list per thread, so the clients record without a lock; the lists are merged after the
    // joins.
    std::vector<std::vector<double>> health(8), around(8);
    std::atomic<long> failed{0};
    std::vector<std::thread> clients;
    // Shared by all eight clients. It is checked before a call starts, so a call under way at the
    // end is still finished and recorded.
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int t = 0; t < 8; ++t)
        clients.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            std::mt19937 random(static_cast<unsigned>(t));
            for (int k = 0; Clock::now() < end; ++k) {
                // Alternates the two calls on one connection, so both are measured under the same
                // load. A failed call still advances k.
                const bool isHealth = k % 2 == 0;
                const auto start = Clock::now();
                auto r = isHealth ? c.Get("/v1/health")
                                  : c.Get(kAround, {{"Authorization",
                                                     "Bearer " + tickets[random() % tickets.size()]}});
                const double took = micros(Clock::now() - start);
                // Failed calls are counted but not timed, so quick errors cannot pull the
                // percentiles down.
                if (!r || r->status != 200) {
                    ++failed;
                    continue;
                }
                (isHealth ? health : around)[t].push_back(took);
            }
        });
    for (auto& c : clients) c.join();
    // Percentiles come from the pooled samples, since averaging eight separate p99 values would
    // not give the p99 of all calls.
    const auto merge = [](const std::vector<std::vector<double>>& parts) {
        std::vector<double> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return spreadOf(all);
    };
    const Spread h = merge(health), a = merge(around);
    std::printf(
        "%-8s with %zu idle (opened in %.0f ms) + %d slow-loris connections (%ld cut by the "
        "deadline): health %zu calls p50 %.0f us p99 %.0f us; around-me %zu calls p50 %.0f us "
        "p99 %.0f us; %ld failed\n",
        name, idleOpen, openedMs, slowCount, slow->cuts(), h.count, h.p50, h.p99, a.count, a.p50, a.p99,
        failed.load());

    // 64 fresh connections whose first calls start together, with the siege still on.
    std::vector<double> firstCalls;
    long crowdFailed = 0;
    for (int round = 0; round < 5; ++round) {
        constexpr int kConnections = 64;
        // -1 marks a call that failed; each thread writes just its own slot.
        std::vector<double> waits(kConnections, -1);
        std::barrier ready(kConnections);
        std::vector<std::thread> crowd;
        for (int i = 0; i < kConnections; ++i)
            crowd.emplace_back([&, i] {
                httplib::Client c("127.0.0.1", port);
                c.set_tcp_nodelay(true);
                // Holds the threads until all 64 have a client ready, so thread start-up is not in
                // the figures. The client connects on its first request, so the wait timed below
                // includes the TCP connect.
                ready.arrive_and_wait();
                const auto start = Clock::now();
                auto r = c.Get(kAround, {{"Authorization", "Bearer " + tickets[i % tickets.size()]}});
                if (r && r->status == 200) waits[i] = micros(Clock::now() - start);
            });
        for (auto& c : crowd) c.join();
        for (double w : waits) {
            if (w < 0) ++crowdFailed;
            else firstCalls.push_back(w);
        }
    }
    const Spread f = spreadOf(firstCalls);
    std::printf("%-8s 64 connections at once, 5 rounds: first call p50 %.0f us p99 %.0f us max %.0f us, %ld failed\n",
                name, f.p50, f.p99, f.max, crowdFailed);
    // Stopped before the connections are released, so the peak covers the calls and not the
    // teardown or the second round.
    const long highest = peak.stop();
    slow.reset();
    closeAll(idle);
    const long after = settledKiB(server);
    // The same number again: memory the first round freed is used again, not added to.
    idle = openIdle(port, idleCount);
    // Compare with `holding`, bearing in mind that no slow connections are open this time.
    const long again = settledKiB(server);
    closeAll(idle);
    const long afterAgain = settledKiB(server);
    std::printf(
        "%-8s server memory: %.1f MiB before, %.1f MiB holding them (%.2f KiB per idle "
        "connection), %.1f MiB at most during the calls, %.1f MiB after they closed; "
        "%.1f MiB holding as many idle ones again, %.1f MiB after\n",
        name, before / 1024.0, holding / 1024.0,
        idleOpen == 0 ? 0.0 : static_cast<double>(holding - before) / static_cast<double>(idleOpen),
        highest / 1024.0, after / 1024.0, again / 1024.0, afterAgain / 1024.0);
}

void measureWrites(const char* name, int port, const std::vector<std::string>& tickets,
                   int seconds) {
    std::atomic<long> done{0}, failed{0};
    std::vector<std::thread> writers;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    for (int t = 0; t < 16; ++t)
        writers.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", port);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            const std::string auth = "Bearer " + tickets[static_cast<std::size_t>(t) % tickets.size()];
            // Seeded scores are below 1,000,000, while thread 0 starts at 2,000,000 * 16 =
            // 32,000,000 and goes on to 32,000,016, so values start above the board and rise with
            // each write. With 16 or more tickets, no two writers share a player.
            for (int value = 2'000'000 + t * 1000; Clock::now() < end; ++value) {
                const std::string body =
                    R"({"statisticName":"HighScore","value":)" + std::to_string(value * 16) + "}";
                auto r = c.Post("/v1/statistics", {{"Authorization", auth}}, body,
                                "application/json");
                (r && r->status == 200 ? done : failed)++;
            }
        });
    for (auto& w : writers) w.join();
    std::printf("%-8s score writes, 16 clients: %.0f writes/s, %ld failed\n", name,
                static_cast<double>(done) / seconds, failed.load());
}

// Waits until the child has ended, so the caller can then delete the board the child had open.
void stopChild(pid_t child) {
    ::kill(child, SIGTERM);
    ::waitpid(child, nullptr, 0);
}

}  // namespace

int main(int argc, char** argv) {
    const int players = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    const int idleCount = argc > 3 ? std::atoi(argv[3]) : 10000;
    const int slowCount = argc > 4 ? std::atoi(argv[4]) : 200;
    // These three steps come before any socket, thread or fork, so that the client threads and the
    // child inherit them.
    engine::ignoreBrokenPipes();
    engine::raiseDescriptorLimit();
    pinTo("VANTOR_BENCH_CLIENT_CORES");
    std::vector<backend::service::SeedPlayer> seed;
    // A fixed seed gives the same scores, 0 to 999999, in each run and for both stores.
    std::mt19937 random(1);
    for (int i = 0; i < players; ++i)
        seed.push_back({"seed" + std::to_string(i), "player" + std::to_string(i),
                        static_cast<int>(random() % 1000000)});
    // The process id keeps runs at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("vantor-clients-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The temporary store is destroyed at the end of this statement, before the fork: an open
    // SQLite connection must not be carried into a child process.
    backend::store::SqliteStore(dir / "board.db").seed(seed, 0);

    pid_t child = 0;
    int port = serveInChild(
        [&] { return std::make_unique<backend::store::SqliteStore>(dir / "board.db"); }, child);
    if (port <= 0) return 1;
    auto sqliteTickets = tickets(port, players, 256);
    measureUnderSiege("sqlite", port, child, sqliteTickets, seconds, idleCount, slowCount);
    measureWrites("sqlite", port, sqliteTickets, seconds);
    stopChild(child);
    std::filesystem::remove_all(dir);

    const char* pg = std::getenv("VANTOR_TEST_POSTGRES");
    const char* redis = std::getenv("VANTOR_TEST_REDIS");
    // An empty variable counts as unset, and both are needed; the SQLite figures are already
    // printed, so skipping is a success.
    if (!pg || !redis || !*pg || !*redis) {
        std::printf("postgres: skipped (VANTOR_TEST_POSTGRES and VANTOR_TEST_REDIS are not set)\n");
        return 0;
    }
    backend::store::PostgresOptions options;
    options.uri = pg;
    options.redisUri = redis;
    options.schema = "clients_" + std::to_string(::getpid());
    options.connections = 16;
    backend::store::PostgresStore(options).seed(seed, 0);
    // Reuses port and child, which is possible because the first server has been stopped and
    // reaped.
    port = serveInChild([&] { return std::make_unique<backend::store::PostgresStore>(options); },
                        child);
    if (port <= 0) return 1;
    auto pgTickets = tickets(port, players, 256);
    measureUnderSiege("postgres", port, child, pgTickets, seconds, idleCount, slowCount);
    measureWrites("postgres", port, pgTickets, seconds);
    stopChild(child);
    // Comes after the server has ended, so its connections are no longer using the schema.
    backend::store::PostgresStore(options).dropEverything();
    return 0;
}
