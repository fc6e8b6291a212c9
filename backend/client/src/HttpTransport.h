#pragma once
// One HTTP(S) connection to a service, as the client's worker uses it. The implementation over
// cpp-httplib lives in a module of its own (HttplibTransport.cpp), loaded by the first client
// that connects: the game starts without the HTTP and TLS libraries unless it talks to a
// shared service.

#include <chrono>
#include <memory>
#include <string>

namespace backend::client {

struct HttpAnswer {
    int status = 0;  // 0: no answer
    std::string body;
    std::string error;  // why there was no answer
};

class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    // A POST when `body` is given (JSON), else a GET; `authorization` is sent when not empty.
    virtual HttpAnswer send(const std::string& method, const std::string& path,
                            const std::string& authorization, const std::string* body) = 0;
    // Ends a request under way from another thread.
    virtual void stop() = 0;
};

struct HttpTransportSettings {
    std::string baseUrl;
    std::chrono::microseconds connectTimeout{0};
    std::chrono::microseconds readTimeout{0};
    std::string caFile;
};

// The module's one entry point, looked up by this name.
using MakeHttpTransport = HttpTransport* (*)(const HttpTransportSettings& settings,
                                             std::string& error);
inline constexpr const char* kMakeHttpTransport = "vantorMakeHttpTransport";

// A transport from the module, loaded on the first call; null, with the reason, when the
// module or its libraries cannot be loaded or the address is not usable.
std::unique_ptr<HttpTransport> openHttpTransport(const HttpTransportSettings& settings,
                                                 std::string& error);

}  // namespace backend::client
