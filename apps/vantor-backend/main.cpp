// The leaderboard service as a program: the HTTP server in front of the service, on a SQLite
// file or on PostgreSQL (with a Redis rank index) shared with other instances. Prints "listening on
// HOST:PORT" once it serves; SIGINT or SIGTERM stop it.

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "backend/http/HttpServer.h"
#include "backend/service/Service.h"
#include "backend/store/PostgresStore.h"
#include "backend/store/SqliteStore.h"
#include "engine/BrokenPipes.h"
#include "engine/DescriptorLimit.h"

namespace {

constexpr const char* kUsage =
    "usage: vantor-backend [--db sqlite:PATH | --db postgres://... [--redis redis://HOST:PORT]]\n"
    "                      [--listen HOST:PORT] [--cert PEM --key PEM] [--web DIR]\n"
    "  --db      the store (default sqlite:vantor-backend.db in the working folder), or a\n"
    "            PostgreSQL connection URI (postgres:// or postgresql://) shared by instances\n"
    "  --redis   with PostgreSQL: the Redis server of the shared rank index; without it\n"
    "            ranks come from PostgreSQL queries (correct, slower on large boards)\n"
    "  --schema  with PostgreSQL: the schema of the tables (default vantor)\n"
    "  --listen  the address to serve (default 127.0.0.1:8080; port 0 picks a free one)\n"
    "  --cert, --key  serve HTTPS with this certificate and private key\n"
    "  --web     also serve the files of DIR at / (the web build of the game), so the page\n"
    "            and the leaderboard share one origin\n"
    "  --no-rate-limits  switch the per-account and per-address limits off (load tests)\n";

struct Options {
    std::string db = "sqlite:vantor-backend.db";
    std::string redis;
    std::string schema = "vantor";
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string cert;
    std::string key;
    std::string webDir;
    bool rateLimits = true;
};

bool isPostgres(const std::string& db) {
    return db.rfind("postgres://", 0) == 0 || db.rfind("postgresql://", 0) == 0;
}

// Fills o option by option, a repeated one replacing the earlier value; on false, problem says why
// and o may be half filled. Rules that join two options are checked after the loop, so their order
// on the command line does not matter.
bool parse(int argc, char** argv, Options& o, std::string& problem) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i onto the value, so the loop's own step goes on to the next option. The value is
        // taken as it stands, even if it starts with dashes.
        const auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                problem = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string listen;
        if (arg == "--db") {
            if (!value(o.db)) return false;
        } else if (arg == "--redis") {
            if (!value(o.redis)) return false;
        } else if (arg == "--schema") {
            if (!value(o.schema)) return false;
        } else if (arg == "--listen") {
            if (!value(listen)) return false;
            // The last colon splits, so a host with colons stays whole: [::1]:8080 gives [::1] and
            // 8080. A colon in first place means there is no host and is refused.
            const auto colon = listen.rfind(':');
            if (colon == std::string::npos || colon == 0) {
                problem = "--listen takes HOST:PORT";
                return false;
            }
            o.host = listen.substr(0, colon);
            try {
                // stoi stops at the first character it cannot use, so the count is compared with
                // the length: 80a gives 80 with used 2 against 3 characters. An empty port or one
                // too big for int makes stoi throw, which ends in the same message.
                std::size_t used = 0;
                o.port = std::stoi(listen.substr(colon + 1), &used);
                if (used != listen.size() - colon - 1 || o.port < 0 || o.port > 65535)
                    throw std::out_of_range("port");
            } catch (const std::exception&) {
                problem = "--listen: the port must be 0 to 65535";
                return false;
            }
        } else if (arg == "--cert") {
            if (!value(o.cert)) return false;
        } else if (arg == "--key") {
            if (!value(o.key)) return false;
        } else if (arg == "--web") {
            if (!value(o.webDir)) return false;
        } else if (arg == "--no-rate-limits") {
            o.rateLimits = false;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            // Ends the program during parsing, so options after this one are never looked at.
            std::exit(0);
        } else {
            problem = "unknown option " + arg;
            return false;
        }
    }
    const bool postgres = isPostgres(o.db);
    // The prefix sqlite: is 7 characters long, so a size of 7 means the path is missing; main()
    // cuts off those 7 and relies on this check.
    if (!postgres && (o.db.rfind("sqlite:", 0) != 0 || o.db.size() == 7)) {
        problem = "--db takes sqlite:PATH or postgres://...";
        return false;
    }
    if (!postgres && !o.redis.empty()) {
        problem = "--redis goes with --db postgres://...";
        return false;
    }
    if (!o.redis.empty() && o.redis.rfind("redis://", 0) != 0) {
        problem = "--redis takes redis://HOST:PORT";
        return false;
    }
    if (!o.webDir.empty() && !std::filesystem::is_directory(o.webDir)) {
        problem = "--web: " + o.webDir + " is not a folder";
        return false;
    }
    // True when just one of the two is given; both empty means plain HTTP.
    if (o.cert.empty() != o.key.empty()) {
        problem = "--cert and --key go together";
        return false;
    }
    return true;
}

std::string timestamp() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // gmtime_r fills this local tm, where gmtime would use one shared by all threads. The time is
    // UTC, as the Z says, and its 20 characters and end mark fit the buffer.
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

// Returns 0 after a served run, 2 for bad arguments and 1 for the failures handled after that.
int main(int argc, char** argv) {
    engine::ignoreBrokenPipes();
    // A descriptor per connection: hold as many as the system allows, not the shell's default.
    engine::raiseDescriptorLimit();
    Options options;
    std::string problem;
    if (!parse(argc, argv, options, problem)) {
        std::cerr << "vantor-backend: " << problem << "\n" << kUsage;
        return 2;
    }
    // Stop on SIGINT/SIGTERM: a thread waits for them, so no handler runs inside the server.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // New threads inherit the mask, so this comes before the store and server are made: a thread
    // with the signals unblocked could take one and end the process before sigwait sees it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Declared before the store and server, which are given log and with it a reference to this
    // mutex, so it outlives them.
    std::mutex logMutex;
    const auto log = [&logMutex](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::cerr << timestamp() << " " << line << "\n";
    };
    try {
        // Store, service and server are declared in the order they build on one another, so they
        // are destroyed the other way round.
        std::unique_ptr<backend::service::Store> storage;
        if (isPostgres(options.db)) {
            backend::store::PostgresOptions postgres;
            postgres.uri = options.db;
            postgres.redisUri = options.redis;
            postgres.schema = options.schema;
            postgres.connections = 16;
            postgres.log = log;
            storage = std::make_unique<backend::store::PostgresStore>(postgres);
        } else {
            storage = std::make_unique<backend::store::SqliteStore>(options.db.substr(7));
        }
        backend::service::Store& store = *storage;
        backend::service::ServiceConfig config;
        if (!options.rateLimits) {
            config.loginPerAccount = config.loginPerAddress = {};
            config.writesPerAccount = config.writesPerAddress = {};
        }
        backend::service::Service service(store, config);
        backend::http::HttpServerOptions serverOptions;
        serverOptions.certFile = options.cert;
        serverOptions.keyFile = options.key;
        serverOptions.webDir = options.webDir;
        serverOptions.log = log;
        backend::http::HttpServer server(service, serverOptions);
        if (!server.valid()) {
            std::cerr << "vantor-backend: cannot load the certificate or key, or serve the --web folder\n";
            return 1;
        }
        // Gives the port to announce, which is not the option's value when that is 0. Binding
        // comes before the thread starts, since returning with an unjoined std::thread would
        // terminate the program.
        const int port = server.bind(options.host, options.port);
        if (port < 0) {
            std::cerr << "vantor-backend: cannot listen on " << options.host << ":" << options.port
                      << "\n";
            return 1;
        }
        // The thread uses server and stopSignals by reference, so it is joined below before they
        // go.
        std::thread stopper([&] {
            int sig = 0;
            sigwait(&stopSignals, &sig);
            server.stop();
        });
        // endl flushes, so a program reading this through a pipe sees the line at once.
        std::cout << "listening on " << options.host << ":" << port
                  << (options.cert.empty() ? "" : " (https)") << std::endl;
        const bool served = server.run();
        // SIGTERM is blocked in the waiting thread too, so sigwait collects it and the process
        // does not end from it.
        if (stopper.joinable()) {
            // run() may also end on its own; wake the waiter so it can be joined.
            pthread_kill(stopper.native_handle(), SIGTERM);
            stopper.join();
        }
        return served ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "vantor-backend: " << e.what() << "\n";
        return 1;
    }
}
