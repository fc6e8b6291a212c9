#pragma once
// One asynchronous Redis connection (hiredis's async API) driven by an event loop's
// io_context, on that loop's thread only: a command is written when the loop next runs (the
// commands of one turn in one write) and its answer is read when it comes, so the loop never
// waits on Redis. It connects on first use, and again after a failure at most once per
// kRetryAfter; every connection first authenticates, selects its database and sends its
// `opening` commands. Bounded: a command fails at once (an answer of nullptr) while there is
// no connection or kMaxWaiting commands already wait; a connection that leaves its commands
// unanswered for kAnswerDeadline (a stopped Redis) is dropped, failing them all.

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/store/RedisRankIndex.h"

struct redisAsyncContext;

namespace backend::store {

class RedisLoopConnection {
public:
    // Runs once with the answer (freed after it returns), or with nullptr when none will come.
    using Answer = std::function<void(const redisReply*)>;

    static constexpr std::chrono::milliseconds kRetryAfter{500};
    static constexpr std::chrono::milliseconds kAnswerDeadline{2000};
    static constexpr std::size_t kMaxWaiting = 4096;

    RedisLoopConnection(boost::asio::io_context& loop, RedisUrl address,
                        std::vector<std::vector<std::string>> opening);
    // The answers still awaited are dropped without being run.
    ~RedisLoopConnection();
    RedisLoopConnection(const RedisLoopConnection&) = delete;
    RedisLoopConnection& operator=(const RedisLoopConnection&) = delete;

    // `answer` may run before this returns (a command that fails at once).
    void send(const std::vector<std::string>& words, Answer answer);

private:
    class Watch;
    struct Waiting;
    using Clock = std::chrono::steady_clock;

    void connect();
    bool append(const std::vector<std::string>& words, Answer answer);
    void watchDeadline();
    // hiredis's callbacks.
    static void answered(redisAsyncContext* context, void* reply, void* waiting);
    static void cleanedUp(void* watch);

    boost::asio::io_context& loop_;
    RedisUrl address_;
    std::vector<std::vector<std::string>> opening_;
    redisAsyncContext* context_ = nullptr;
    std::shared_ptr<Watch> watch_;
    Clock::time_point retryAt_{};
    std::size_t waiting_ = 0;
    Clock::time_point lastAnswer_{};
    boost::asio::steady_timer deadline_;
    bool deadlineArmed_ = false;
    bool closing_ = false;
    // Timer handlers that run after this is gone see it expired.
    std::shared_ptr<RedisLoopConnection*> self_;
};

}  // namespace backend::store
