#include "backend/http/HttpServer.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Connection.h"
#include "Router.h"

namespace backend::http {

namespace {

using tcp = asio::ip::tcp;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// A failed accept (out of descriptors, mostly) is tried again after this pause, so the
// loop never spins on it.
constexpr std::chrono::milliseconds kAcceptRetry{20};

// What the web build holds that the library may not name (browsers insist on the wasm type
// for streaming compilation).
constexpr std::pair<const char*, const char*> kWebFileTypes[] = {
    {"wasm", "application/wasm"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"webmanifest", "application/manifest+json"},
    {"json", "application/json"},
    {"data", "application/octet-stream"},
};

}  // namespace

class HttpServer::Impl {
public:
    Impl(service::Service& service, HttpServerOptions options)
        : options_(std::move(options)),
          router_(service),
          web_(options_.webDir),
          workers_(static_cast<std::size_t>(std::max(1, options_.workers))),
          readers_(static_cast<std::size_t>(std::max(1, options_.readers))),
          context_{options_, router_, web_, workers_, readers_, open_},
          loops_(makeLoops(options_.loopThreads)),
          acceptor_(*loops_.front()),
          retry_(*loops_.front()) {
        for (auto& loop : loops_) loopReads_.push_back(service.loopReads(*loop));
        if (!options_.certFile.empty() && !options_.keyFile.empty()) loadTls();
    }

    ~Impl() {
        stop();
        workers_.join();
        readers_.join();
    }

    bool valid() const {
        return tlsAsked() == (tls_ != nullptr) && (options_.webDir.empty() || web_.valid());
    }

    int bind(const std::string& host, int port) {
        if (!valid()) return -1;
        beast::error_code ec;
        const auto address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
        if (ec) return -1;
        const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
        acceptor_.open(endpoint.protocol(), ec);
        if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_.bind(endpoint, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            acceptor_.close(ec);
            return -1;
        }
        return acceptor_.local_endpoint().port();
    }

    bool run() {
        if (!acceptor_.is_open()) return false;
        accept();
        // Each loop but the first (which holds the acceptor) waits for connections to come.
        std::vector<asio::executor_work_guard<asio::io_context::executor_type>> idle;
        std::vector<std::thread> threads;
        for (std::size_t i = 1; i < loops_.size(); ++i) {
            idle.push_back(asio::make_work_guard(*loops_[i]));
            threads.emplace_back([loop = loops_[i].get()] { loop->run(); });
        }
        {
            std::lock_guard lock(mutex_);
            serving_ = true;
        }
        serving_changed_.notify_all();
        loops_.front()->run();
        for (std::thread& t : threads) t.join();
        return true;
    }

    void stop() {
        asio::post(*loops_.front(), [this] {
            beast::error_code ignored;
            acceptor_.close(ignored);
            retry_.cancel();
            stopLoops();
        });
        // A server that never ran has no loop to take the post.
        if (!serving_) stopLoops();
    }

    void waitUntilServing() {
        std::unique_lock lock(mutex_);
        serving_changed_.wait(lock, [this] { return serving_.load(); });
    }

private:
    // One io_context per loop thread: a connection lives on one loop for its whole life, so the
    // loops share no queue, no lock and no strand; a hint of one thread lets each context skip
    // the locking a context run by several threads needs.
    static std::vector<std::unique_ptr<asio::io_context>> makeLoops(int count) {
        std::vector<std::unique_ptr<asio::io_context>> loops;
        for (int i = 0; i < std::max(1, count); ++i)
            loops.push_back(std::make_unique<asio::io_context>(1));
        return loops;
    }

    void stopLoops() {
        for (auto& loop : loops_) loop->stop();
    }

    // The loop of the next connection: round robin.
    asio::io_context& nextLoop() { return *loops_[nextLoop_++ % loops_.size()]; }

    bool tlsAsked() const { return !options_.certFile.empty() && !options_.keyFile.empty(); }

    void loadTls() {
        auto tls = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use);
        beast::error_code ec;
        tls->use_certificate_chain_file(options_.certFile, ec);
        if (!ec) tls->use_private_key_file(options_.keyFile, asio::ssl::context::pem, ec);
        if (!ec) tls_ = std::move(tls);
    }

    void accept() {
        acceptor_.async_accept(nextLoop(), [this](beast::error_code ec,
                                                              tcp::socket socket) {
            if (ec == asio::error::operation_aborted || !acceptor_.is_open()) return;
            if (ec) {
                retry_.expires_after(kAcceptRetry);
                retry_.async_wait([this](beast::error_code waited) {
                    if (!waited) accept();
                });
                return;
            }
            admit(std::move(socket));
            accept();
        });
    }

    void admit(tcp::socket socket) {
        beast::error_code ec;
        if (open_.load() >= options_.maxConnections) {
            socket.close(ec);
            return;
        }
        socket.set_option(tcp::no_delay(true), ec);
        const auto peer = socket.remote_endpoint(ec);
        if (ec) return;
        std::string address = peer.address().to_string();
        // The connection starts on its own loop, the only thread that ever touches it.
        const auto loop = socket.get_executor();
        service::LoopReads* reads = readsOf(loop.context());
        if (tls_)
            start(loop, std::make_shared<Connection<TlsStream>>(context_, reads, std::move(address),
                                                                std::move(socket), *tls_));
        else
            start(loop, std::make_shared<Connection<beast::tcp_stream>>(
                            context_, reads, std::move(address), std::move(socket)));
    }

    service::LoopReads* readsOf(const asio::execution_context& loop) const {
        for (std::size_t i = 0; i < loops_.size(); ++i)
            if (loops_[i].get() == &loop) return loopReads_[i].get();
        return nullptr;
    }

    template <class Loop, class Started>
    static void start(const Loop& loop, std::shared_ptr<Started> connection) {
        asio::post(loop, [connection = std::move(connection)] { connection->start(); });
    }

    HttpServerOptions options_;
    Router router_;
    WebFolder web_;
    asio::thread_pool workers_;
    asio::thread_pool readers_;
    std::atomic<std::size_t> open_{0};
    ConnectionContext context_;
    std::unique_ptr<asio::ssl::context> tls_;
    std::atomic<bool> serving_{false};
    std::mutex mutex_;
    std::condition_variable serving_changed_;
    // Accepts run on the first loop only, so this needs no lock.
    std::size_t nextLoop_ = 0;
    // Last: their destruction ends the connections still held, which use everything above.
    std::vector<std::unique_ptr<asio::io_context>> loops_;
    // The store's board reads of each loop (nullptr: none); they end before their loops.
    std::vector<std::unique_ptr<service::LoopReads>> loopReads_;
    tcp::acceptor acceptor_;
    asio::steady_timer retry_;
};

HttpServer::HttpServer(service::Service& service, HttpServerOptions options)
    : impl_(std::make_unique<Impl>(service, std::move(options))) {}

HttpServer::~HttpServer() = default;

bool HttpServer::valid() const {
    return impl_->valid();
}

int HttpServer::bind(const std::string& host, int port) {
    return impl_->bind(host, port);
}

bool HttpServer::run() {
    return impl_->run();
}

void HttpServer::stop() {
    impl_->stop();
}

void HttpServer::waitUntilServing() const {
    impl_->waitUntilServing();
}

}  // namespace backend::http
