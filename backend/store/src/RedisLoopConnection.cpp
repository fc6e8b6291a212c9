#include "RedisLoopConnection.h"

#include <hiredis/async.h>
#include <hiredis/hiredis.h>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

namespace backend::store {

namespace asio = boost::asio;

// hiredis's event hooks over the loop: its socket as an asio descriptor (which never closes it:
// hiredis does), a wait for each direction hiredis asks for. Outlives its context as long as a
// wait still holds it; `live` ends with the context.
class RedisLoopConnection::Watch : public std::enable_shared_from_this<Watch> {
public:
    Watch(asio::io_context& loop, RedisLoopConnection& owner, redisAsyncContext* context)
        : socket_(loop, context->c.fd), owner_(owner), context_(context) {}

    void want(bool read, bool on) {
        (read ? wantRead_ : wantWrite_) = on;
        if (!on) return;
        // A connected socket almost always takes a write: the commands of this turn go out
        // together once the loop is done with it, with no wait on the socket first. What a
        // write leaves (a full socket) waits for the socket.
        if (!read && !writing_ && (context_->c.flags & REDIS_CONNECTED))
            writeSoon();
        else
            wait(read);
    }

    // The context is being freed: no hook runs on it again.
    void end() {
        live_ = false;
        wantRead_ = wantWrite_ = false;
        boost::system::error_code ignored;
        socket_.cancel(ignored);
        socket_.release();
        if (owner_.context_ == context_) {
            owner_.context_ = nullptr;
            owner_.retryAt_ = Clock::now() + kRetryAfter;
        }
    }

private:
    void wait(bool read) {
        bool& waiting = read ? readWaiting_ : writeWaiting_;
        if (waiting || !live_) return;
        waiting = true;
        socket_.async_wait(
            read ? asio::posix::descriptor_base::wait_read
                 : asio::posix::descriptor_base::wait_write,
            [self = shared_from_this(), read](boost::system::error_code ec) {
                (read ? self->readWaiting_ : self->writeWaiting_) = false;
                if (ec || !self->live_ || !(read ? self->wantRead_ : self->wantWrite_)) return;
                // Either may free the context (a closed or broken connection): end() then runs.
                if (read)
                    redisAsyncHandleRead(self->context_);
                else
                    self->write();
                if (self->live_ && (read ? self->wantRead_ : self->wantWrite_)) self->wait(read);
            });
    }

    void writeSoon() {
        if (writeWaiting_ || !live_) return;
        writeWaiting_ = true;
        asio::post(socket_.get_executor(), [self = shared_from_this()] {
            self->writeWaiting_ = false;
            if (!self->live_ || !self->wantWrite_) return;
            self->write();
            // Still wanted: the socket took only part, so wait until it takes more.
            if (self->live_ && self->wantWrite_) self->wait(false);
        });
    }

    void write() {
        writing_ = true;
        redisAsyncHandleWrite(context_);
        writing_ = false;
    }

    asio::posix::stream_descriptor socket_;
    RedisLoopConnection& owner_;
    redisAsyncContext* context_;
    bool live_ = true;
    bool wantRead_ = false, wantWrite_ = false;
    bool readWaiting_ = false, writeWaiting_ = false;
    bool writing_ = false;
};

struct RedisLoopConnection::Waiting {
    Answer answer;
};

RedisLoopConnection::RedisLoopConnection(asio::io_context& loop, RedisUrl address,
                                         std::vector<std::vector<std::string>> opening)
    : loop_(loop),
      address_(std::move(address)),
      opening_(std::move(opening)),
      deadline_(loop),
      self_(std::make_shared<RedisLoopConnection*>(this)) {}

RedisLoopConnection::~RedisLoopConnection() {
    closing_ = true;
    if (context_) redisAsyncFree(context_);
}

void RedisLoopConnection::connect() {
    redisAsyncContext* c = redisAsyncConnect(address_.host.c_str(), address_.port);
    retryAt_ = Clock::now() + kRetryAfter;
    if (!c) return;
    if (c->err) {
        redisAsyncFree(c);
        return;
    }
    try {
        watch_ = std::make_shared<Watch>(loop_, *this, c);
    } catch (const boost::system::system_error&) {
        redisAsyncFree(c);  // the loop could not watch its socket
        return;
    }
    context_ = c;
    c->data = this;
    c->ev.data = watch_.get();
    c->ev.addRead = [](void* w) { static_cast<Watch*>(w)->want(true, true); };
    c->ev.delRead = [](void* w) { static_cast<Watch*>(w)->want(true, false); };
    c->ev.addWrite = [](void* w) { static_cast<Watch*>(w)->want(false, true); };
    c->ev.delWrite = [](void* w) { static_cast<Watch*>(w)->want(false, false); };
    c->ev.cleanup = cleanedUp;
    // Queued behind the connect, in order, before any command of a caller. A refusal (a
    // wrong password, a missing database) drops the connection, failing what it holds; the
    // next one is tried after kRetryAfter.
    const auto refused = [this, c](const redisReply* reply) {
        if (reply && reply->type == REDIS_REPLY_ERROR && context_ == c) redisAsyncFree(c);
    };
    if (!address_.password.empty()) {
        if (address_.user.empty())
            append({"AUTH", address_.password}, refused);
        else
            append({"AUTH", address_.user, address_.password}, refused);
    }
    if (address_.database != 0) append({"SELECT", std::to_string(address_.database)}, refused);
    for (const auto& words : opening_) append(words, refused);
    // hiredis learns that the connect finished from the socket turning writable.
    watch_->want(false, true);
}

void RedisLoopConnection::send(const std::vector<std::string>& words, Answer answer) {
    if (!context_ && Clock::now() >= retryAt_) connect();
    if (!context_ || waiting_ >= kMaxWaiting) return answer(nullptr);
    if (!append(words, answer)) return answer(nullptr);
}

bool RedisLoopConnection::append(const std::vector<std::string>& words, Answer answer) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& w : words) {
        argv.push_back(w.data());
        lengths.push_back(w.size());
    }
    auto waiting = std::make_unique<Waiting>(Waiting{std::move(answer)});
    // Refused once the context is being closed or freed.
    if (redisAsyncCommandArgv(context_, answered, waiting.get(), static_cast<int>(argv.size()),
                              argv.data(), lengths.data()) != REDIS_OK)
        return false;
    waiting.release();
    if (waiting_++ == 0) lastAnswer_ = Clock::now();
    watchDeadline();
    return true;
}

void RedisLoopConnection::answered(redisAsyncContext* context, void* reply, void* waiting) {
    std::unique_ptr<Waiting> w(static_cast<Waiting*>(waiting));
    auto& self = *static_cast<RedisLoopConnection*>(context->data);
    --self.waiting_;
    self.lastAnswer_ = Clock::now();
    if (!self.closing_) w->answer(static_cast<const redisReply*>(reply));
}

void RedisLoopConnection::cleanedUp(void* watch) {
    static_cast<Watch*>(watch)->end();
}

void RedisLoopConnection::watchDeadline() {
    if (deadlineArmed_) return;
    deadlineArmed_ = true;
    deadline_.expires_at(lastAnswer_ + kAnswerDeadline);
    deadline_.async_wait([alive = std::weak_ptr(self_)](boost::system::error_code) {
        const auto self = alive.lock();
        if (!self) return;
        RedisLoopConnection& c = **self;
        c.deadlineArmed_ = false;
        if (c.closing_ || !c.context_ || c.waiting_ == 0) return;
        if (Clock::now() - c.lastAnswer_ >= kAnswerDeadline) {
            // Fails every command it holds; the next send connects anew after kRetryAfter.
            redisAsyncFree(c.context_);
            return;
        }
        c.watchDeadline();
    });
}

}  // namespace backend::store
