#pragma once
// The service over HTTP/1.1 with JSON bodies under /v1/ (backend/API.md lists the calls).
// Every error is a JSON object with a code, a message and the endpoint; bad input never
// earns a 5xx. Optional TLS from a certificate and key in PEM files.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "backend/service/Service.h"

namespace httplib {
class Server;
}

namespace backend::http {

struct HttpServerOptions {
    std::size_t maxBodyBytes = 16 * 1024;
    std::chrono::seconds readTimeout{5};
    std::chrono::seconds writeTimeout{5};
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
    void routes();
    void serveWebFolder();

    service::Service& service_;
    HttpServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    bool webServed_ = true;
};

}  // namespace backend::http
