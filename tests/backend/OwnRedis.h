#pragma once
// A Redis server of a test's own, with a password, that it can stop, pause and start again on
// the same port (the shared one of scripts/test-services must stay up for the other tests).

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BackendTestSupport.h"
#include "backend/store/PostgresStore.h"
#include "tests/support/Patience.h"

namespace backendtest {

class OwnRedis {
public:
    explicit OwnRedis(const std::filesystem::path& folder) : folder_(folder) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::close(fd);
    }
    ~OwnRedis() { stop(); }

    static bool available() { return std::system("command -v redis-server >/dev/null") == 0; }
    bool answersPing() const {
        redisContext* c = redisConnect("127.0.0.1", port_);
        if (!c) return false;
        bool up = false;
        if (!c->err) {
            freeReplyObject(redisCommand(c, "AUTH %s", password_.c_str()));
            auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
            up = r && r->type == REDIS_REPLY_STATUS;
            freeReplyObject(r);
        }
        redisFree(c);
        return up;
    }
    bool refusesConnections() const {
        redisContext* c = redisConnect("127.0.0.1", port_);
        const bool refused = !c || c->err;
        if (c) redisFree(c);
        return refused;
    }
    std::string url() const {
        return "redis://default:" + password_ + "@127.0.0.1:" + std::to_string(port_);
    }
    bool start() {
        const std::string command =
            "redis-server --port " + std::to_string(port_) + " --bind 127.0.0.1 --requirepass " +
            password_ + " --save '' --appendonly no --daemonize yes --dir '" + folder_.string() +
            "' --pidfile '" + pidFile() + "' --logfile '" + (folder_ / "redis.log").string() + "'";
        if (std::system(command.c_str()) != 0) return false;
        // Up once it answers PING with the password.
        return testsupport::waitUntil([this] { return answersPing(); });
    }
    // Stopped and continued again (SIGSTOP, SIGCONT): connections stay open, answers wait.
    void pause() { signal(SIGSTOP); }
    void resume() { signal(SIGCONT); }
    void stop() {
        std::ifstream in(pidFile());
        long pid = 0;
        if (!(in >> pid) || pid <= 0) return;
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        // Gone once its port takes a new connection no more.
        testsupport::waitUntil([this] { return refusesConnections(); });
        std::filesystem::remove(pidFile());
    }
    // Runs one command; false when Redis did not take it.
    bool command(const std::vector<std::string>& words) const {
        redisContext* c = redisConnect("127.0.0.1", port_);
        if (!c || c->err) {
            if (c) redisFree(c);
            return false;
        }
        freeReplyObject(redisCommand(c, "AUTH %s", password_.c_str()));
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const std::string& w : words) {
            argv.push_back(w.data());
            lengths.push_back(w.size());
        }
        auto* r = static_cast<redisReply*>(
            redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data()));
        const bool ok = r && r->type != REDIS_REPLY_ERROR;
        freeReplyObject(r);
        redisFree(c);
        return ok;
    }
    // Whether the board's index is complete in this Redis.
    bool indexReady(const std::string& schema) const {
        redisContext* c = redisConnect("127.0.0.1", port_);
        if (!c || c->err) {
            if (c) redisFree(c);
            return false;
        }
        freeReplyObject(redisCommand(c, "AUTH %s", password_.c_str()));
        const std::string key = "vantor:" + schema + ":board:HighScore:ready";
        auto* r = static_cast<redisReply*>(redisCommand(c, "EXISTS %s", key.c_str()));
        const bool ready = r && r->type == REDIS_REPLY_INTEGER && r->integer == 1;
        freeReplyObject(r);
        redisFree(c);
        return ready;
    }

private:
    void signal(int number) const {
        std::ifstream in(pidFile());
        long pid = 0;
        if (in >> pid && pid > 0) ::kill(static_cast<pid_t>(pid), number);
    }
    std::string pidFile() const { return (folder_ / "redis.pid").string(); }

    std::filesystem::path folder_;
    int port_ = 0;
    std::string password_ = "restart-" + std::to_string(::getpid());
};

// The test PostgreSQL (a schema of the folder's own) with its rank index in `redis`.
inline backend::store::PostgresOptions postgresWith(const OwnRedis& redis,
                                                    const std::filesystem::path& folder) {
    backend::store::PostgresOptions options;
    options.uri = testPostgres();
    options.schema = schemaFor(folder);
    options.redisUri = redis.url();
    options.connections = 4;
    return options;
}

}  // namespace backendtest
