#pragma once
// One client connection, on one loop thread for its whole life: reads one request at a time
// with Beast's parser under absolute deadlines and caps, hands it to the router (on the workers
// when it reaches the store), writes the answer and only then reads the next request, so
// pipelined requests are answered in order. `Stream` is a beast::tcp_stream, or an SSL stream over one.

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "Exchange.h"
#include "Router.h"
#include "WebFolder.h"
#include "backend/http/HttpServer.h"
#include "backend/service/Api.h"

namespace backend::http {

namespace beast = boost::beast;
namespace asio = boost::asio;

// What every connection shares: the options, the router, the pools that run the calls that
// may wait and the count of open connections.
struct ConnectionContext {
    const HttpServerOptions& options;
    const Router& router;
    const WebFolder& web;  // serves nothing unless valid
    asio::thread_pool& workers;  // writes
    asio::thread_pool& readers;  // reads that may wait
    std::atomic<std::size_t>& open;
};

template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
public:
    // `reads`: the board reads of the connection's loop (nullptr: none).
    template <class... Args>
    Connection(ConnectionContext& context, service::LoopReads* reads, std::string address,
               Args&&... streamArgs)
        : context_(context),
          reads_(reads),
          address_(std::move(address)),
          stream_(std::forward<Args>(streamArgs)...),
          buffer_(kBufferBytes) {
        ++context_.open;
    }
    ~Connection() { --context_.open; }

    void start() {
        if constexpr (kTls) {
            socket().expires_after(options().headerTimeout);
            stream_.async_handshake(
                asio::ssl::stream_base::server,
                [self = this->shared_from_this()](beast::error_code ec) {
                    if (!ec) self->awaitRequest();
                });
        } else {
            awaitRequest();
        }
    }

private:
    using Parser = beast::http::request_parser<beast::http::string_body>;
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;
    // Unparsed bytes held at once: a header and some of what follows it.
    static constexpr std::size_t kBufferBytes = 64 * 1024;
    // What a waiting connection reads into: room for a usual request line and header, not
    // more, since every idle connection holds this much (the buffer grows for a longer one).
    static constexpr std::size_t kFirstReadBytes = 1024;
    // After an answer that closes the connection, what the client still sends is read and
    // dropped for this long (at most kDrainBytes), so that the close does not reset the
    // connection before the client has read the answer.
    static constexpr std::chrono::milliseconds kDrainTime{1000};
    static constexpr std::size_t kDrainBytes = 1 << 20;
    static constexpr std::size_t kDropBytes = 4096;

    const HttpServerOptions& options() const { return context_.options; }
    beast::tcp_stream& socket() { return beast::get_lowest_layer(stream_); }

    // Waits for the first byte of the next request under the idle deadline; the header's own
    // deadline runs from there.
    void awaitRequest() {
        if (buffer_.size() > 0) return readHeader();
        socket().expires_after(options().idleTimeout);
        stream_.async_read_some(
            buffer_.prepare(kFirstReadBytes),
            [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                if (ec) return self->close();
                self->buffer_.commit(n);
                self->readHeader();
            });
    }

    void readHeader() {
        parser_.emplace();
        parser_->header_limit(static_cast<std::uint32_t>(options().maxHeaderBytes));
        parser_->body_limit(options().maxBodyBytes);
        socket().expires_after(options().headerTimeout);
        beast::http::async_read_header(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return self->refuse(ec);
                self->readBody();
            });
    }

    void readBody() {
        const auto& header = parser_->get();
        if (const std::string why = unreadable(header); !why.empty())
            return finish(Router::error(415, api::kUnsupportedEncoding, why.c_str(), path()),
                          false);
        if (parser_->is_done()) return dispatch();
        socket().expires_after(options().bodyTimeout);
        if (beast::iequals(header[beast::http::field::expect], "100-continue")) {
            auto go = std::make_shared<beast::http::response<beast::http::empty_body>>(
                beast::http::status::continue_, 11);
            beast::http::async_write(
                stream_, *go, [self = this->shared_from_this(), go](beast::error_code ec, std::size_t) {
                    if (ec) return self->close();
                    self->readRest();
                });
            return;
        }
        readRest();
    }

    void readRest() {
        beast::http::async_read(
            stream_, buffer_, *parser_,
            [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return self->refuse(ec);
                self->dispatch();
            });
    }

    // Bodies are taken as sent: a compressed body (or any coding but chunked framing) is
    // refused before a byte of it is read, so nothing is ever inflated.
    static std::string unreadable(const beast::http::request_header<>& header) {
        const auto coding = header[beast::http::field::content_encoding];
        if (!coding.empty() && !beast::iequals(coding, "identity"))
            return "compressed request bodies are not accepted";
        for (const auto& token : beast::http::token_list(header[beast::http::field::transfer_encoding]))
            if (!beast::iequals(token, "chunked"))
                return "a transfer coding other than chunked is not accepted";
        return "";
    }

    // A request that could not be read: a cap gets its own answer, a broken request a 400;
    // a deadline or a peer that went away just closes.
    void refuse(beast::error_code ec) {
        using Fault = beast::http::error;
        if (ec == Fault::body_limit)
            return finish(Router::error(413, api::kBodyTooLarge, "the request body is too large",
                                        path()),
                          false);
        if (ec == Fault::header_limit)
            return finish(Router::error(431, api::kInvalidRequest,
                                        "the request header is too large", path()),
                          false);
        const bool malformed = ec.category() == beast::http::make_error_code(Fault::bad_method).category() &&
                               ec != Fault::end_of_stream && ec != Fault::partial_message;
        if (!malformed) return close();
        finish(Router::error(400, api::kInvalidRequest, "the request could not be read", path()),
               false);
    }

    std::string path() const {
        // The request line is kept as soon as it is read, even when a field after it fails.
        if (!parser_) return "";
        const auto target = parser_->get().target();
        return std::string(target.substr(0, target.find('?')));
    }

    void dispatch() {
        Request request = requestOf(parser_->get());
        if (context_.web.valid() && request.method == "GET" && request.path.rfind("/v1/", 0) != 0)
            return sendFile(request.path);
        const Router::Wait wait = context_.router.waitOf(request);
        if (wait == Router::Wait::Never)
            return finish(context_.router.answer(request), parser_->keep_alive());
        if (wait == Router::Wait::OnReads && reads_) return readOnLoop(std::move(request));
        answerAway(wait, std::move(request));
    }

    // A read asked through the loop's own reads; the loop serves other connections until the
    // answer comes (this connection is held until then, even when its peer has gone). What
    // that path cannot answer goes to the readers.
    void readOnLoop(Request request) {
        reading_ = std::move(request);
        const bool started = context_.router.answerOnLoop(
            reading_, *reads_, [self = this->shared_from_this()](std::optional<Reply> reply) {
                if (!reply)
                    return self->answerAway(Router::Wait::OnReads, std::move(self->reading_));
                self->finish(std::move(*reply), self->parser_->keep_alive());
            });
        if (!started) answerAway(Router::Wait::OnReads, std::move(reading_));
    }

    // The store may block: a worker waits on it, and the answer comes back to this loop.
    void answerAway(Router::Wait wait, Request request) {
        auto& pool = wait == Router::Wait::OnWrites ? context_.workers : context_.readers;
        asio::post(pool, [self = this->shared_from_this(),
                                      request = std::move(request)]() mutable {
            Reply reply = self->context_.router.answer(request);
            asio::post(self->socket().get_executor(),
                       [self, reply = std::move(reply)]() mutable {
                           self->finish(std::move(reply), self->parser_->keep_alive());
                       });
        });
    }

    Request requestOf(beast::http::request<beast::http::string_body>& message) const {
        Request request;
        request.address = address_;
        request.method = std::string(message.method_string());
        const std::string target(message.target());
        const auto mark = target.find('?');
        request.path = httplib::detail::decode_url(target.substr(0, mark), false);
        if (mark != std::string::npos) request.query = target.substr(mark + 1);
        request.authorization = std::string(message[beast::http::field::authorization]);
        request.body = std::move(message.body());
        return request;
    }

    void finish(Reply reply, bool keepAlive) {
        response_.emplace(static_cast<beast::http::status>(reply.status), 11);
        response_->set(beast::http::field::content_type, "application/json");
        if (reply.retryAfterSeconds > 0)
            response_->set(beast::http::field::retry_after,
                           std::to_string(reply.retryAfterSeconds));
        response_->keep_alive(keepAlive);
        response_->body() = std::move(reply.body);
        response_->prepare_payload();
        logLine(response_->result_int(), response_->body().size());
        send(*response_, keepAlive);
    }

    // A file of the web folder, streamed from the disk (never whole in memory); revalidated
    // on each load so that a new build replaces the old one.
    void sendFile(const std::string& path) {
        beast::http::file_body::value_type body;
        beast::error_code ec;
        const auto file = context_.web.fileOf(path);
        if (file) body.open(file->c_str(), beast::file_mode::scan, ec);
        if (!body.is_open())
            return finish(Router::error(404, api::kNotFound, "no such file", path),
                          parser_->keep_alive());
        const auto size = body.size();
        fileResponse_.emplace(std::piecewise_construct, std::make_tuple(std::move(body)),
                              std::make_tuple(beast::http::status::ok, 11));
        fileResponse_->set(beast::http::field::content_type,
                           WebFolder::typeOf(*file));
        fileResponse_->set(beast::http::field::cache_control, "no-cache");
        fileResponse_->keep_alive(parser_->keep_alive());
        fileResponse_->content_length(size);
        logLine(200, static_cast<std::size_t>(size));
        send(*fileResponse_, parser_->keep_alive());
    }

    template <class Message>
    void send(Message& message, bool keepAlive) {
        socket().expires_after(options().writeTimeout);
        beast::http::async_write(
            stream_, message,
            [self = this->shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
                self->fileResponse_.reset();
                if (ec) return self->close();
                if (keepAlive) return self->awaitRequest();
                self->drain();
            });
    }

    void logLine(unsigned status, std::size_t size) {
        if (!options().log) return;
        // The path only: tickets travel in a header and are never written down.
        std::string method = parser_ ? std::string(parser_->get().method_string()) : "";
        if (method.empty()) method = "-";
        const nlohmann::json path = this->path();
        options().log(address_ + " " + method + " " +
                      path.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + " " +
                      std::to_string(status) + " " + std::to_string(size));
    }

    // Ends the sending side, then reads and drops what the client still sends, bounded in
    // time and bytes, before the connection closes.
    void drain() {
        beast::error_code ignored;
        if constexpr (!kTls) socket().socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
        socket().expires_after(kDrainTime);
        drop_ = std::make_unique<char[]>(kDropBytes);
        drainSome(0);
    }

    void drainSome(std::size_t dropped) {
        if (dropped > kDrainBytes) return close();
        stream_.async_read_some(
            asio::buffer(drop_.get(), kDropBytes),
            [self = this->shared_from_this(), dropped](beast::error_code ec, std::size_t n) {
                if (ec) return self->close();
                self->drainSome(dropped + n);
            });
    }

    void close() {
        beast::error_code ignored;
        socket().socket().shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        socket().close();
    }

    ConnectionContext& context_;
    service::LoopReads* reads_;
    Request reading_;  // the request a loop read is answering
    std::string address_;
    Stream stream_;
    beast::flat_buffer buffer_;
    std::optional<Parser> parser_;
    std::optional<beast::http::response<beast::http::string_body>> response_;
    std::optional<beast::http::response<beast::http::file_body>> fileResponse_;
    std::unique_ptr<char[]> drop_;  // made only for a drain
};

}  // namespace backend::http
