#pragma once
// The service over HTTP/1.1 with JSON bodies under /v1/ (backend/API.md lists the calls and the
// limits below). Event-driven: a few loop threads hold every connection, so what it can hold is
// bounded by memory, not by threads; the calls that may wait on the store's disk or network
// (every write; the reads of a store whose reads may wait) run on bounded pools of workers,
// so a slow store call never stalls the loop; a store that offers reads for the loops
// (Store::loopReads) answers the board reads on the loop itself, without blocking it. Every error
// is a JSON object with a code, a message and the endpoint; bad input never earns a 5xx. Optional
// TLS from a certificate and key in PEM files.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "backend/service/Service.h"

namespace backend::http {

struct HttpServerOptions {
    // The cap on a request body, whatever its framing (length, chunked).
    std::size_t maxBodyBytes = 16 * 1024;
    // The cap on a request line and its header fields together.
    std::size_t maxHeaderBytes = 8 * 1024;
    // Absolute deadlines, never extended by a byte arriving: the request line and header from
    // their first byte, the body from the end of the header, an answer from its first write.
    std::chrono::milliseconds headerTimeout{5000};
    std::chrono::milliseconds bodyTimeout{5000};
    std::chrono::milliseconds writeTimeout{5000};
    // How long a kept-alive connection may wait for its next request's first byte.
    std::chrono::milliseconds idleTimeout{30000};
    // Connections beyond this are closed as soon as they are accepted.
    std::size_t maxConnections = 50000;
    // Threads that run the connections; workers that run the writes (which wait on commits, so
    // many of them let commits share a flush); readers that run the reads that may wait (a
    // round trip each: a few busy threads answer more of them than many sleeping ones).
    int loopThreads = 2;
    int workers = 16;
    int readers = 4;
    // TLS when both are set.
    std::string certFile;
    std::string keyFile;
    // A folder served as static files at /, beside /v1/ (the web build of the game); empty
    // serves none. Paths that would leave the folder are refused.
    std::string webDir;
    // One line per request (no tickets in it); nothing is logged when empty.
    std::function<void(const std::string&)> log;
};

class HttpServer {
public:
    HttpServer(service::Service& service, HttpServerOptions options = {});
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // False when TLS was asked for and the certificate or key could not be loaded, or the web
    // folder is not a folder.
    bool valid() const;
    // Binds `host`:`port` (0 picks a free port). Returns the port, or -1.
    int bind(const std::string& host, int port);
    // Serves until stop(); returns false when it could not.
    bool run();
    // Thread-safe; run() returns soon after.
    void stop();
    // Blocks until run() is serving (for tests and programs that start run() on a thread).
    void waitUntilServing() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace backend::http
