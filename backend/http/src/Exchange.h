#pragma once
// One request as the router reads it and the answer it gives: plain data, free of the HTTP
// library, so the connections and the calls stay apart.

#include <string>

namespace backend::http {

struct Request {
    std::string address;        // the peer's
    std::string method;         // "GET", "POST", ...
    std::string path;           // percent-decoded
    std::string query;          // after '?', as sent
    std::string authorization;  // the header's value
    std::string body;
};

struct Reply {
    int status = 200;
    std::string body;         // JSON
    int retryAfterSeconds = 0;  // a Retry-After header when set
};

}  // namespace backend::http
