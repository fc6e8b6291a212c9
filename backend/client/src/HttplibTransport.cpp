// The HTTP transport over cpp-httplib, built as a module of its own (see HttpTransport.h).

#include <httplib.h>

#include "HttpTransport.h"

namespace backend::client {

namespace {

// Wraps one httplib client, which send() uses on the worker thread while stop() may come from
// another.
class HttplibTransport : public HttpTransport {
public:
    explicit HttplibTransport(const HttpTransportSettings& s) : client_(s.baseUrl) {
        const auto connect = s.connectTimeout.count();
        const auto read = s.readTimeout.count();
        // The library takes whole seconds and leftover microseconds: 2500 ms arrives as 2500000
        // and is split into 2 and 500000.
        client_.set_connection_timeout(connect / 1000000, connect % 1000000);
        client_.set_read_timeout(read / 1000000, read % 1000000);
        // The settings have no write timeout of their own, so the read timeout serves for both.
        client_.set_write_timeout(read / 1000000, read % 1000000);
        client_.set_keep_alive(true);
        client_.set_tcp_nodelay(true);
        if (!s.caFile.empty()) client_.set_ca_cert_path(s.caFile.c_str());
    }

    bool valid() const { return client_.is_valid(); }

    HttpAnswer send(const std::string& method, const std::string& path,
                    const std::string& authorization, const std::string* body) override {
        httplib::Headers headers;
        if (!authorization.empty()) headers.emplace("Authorization", authorization);
        httplib::Result r = method == "POST" && body
                                ? client_.Post(path, headers, *body, "application/json")
                                : client_.Get(path, headers);
        // Only a request without any response ends here, with status 0 and the library's reason;
        // an HTTP error such as 404 is still a response and keeps its status and body.
        if (!r) return {0, "", httplib::to_string(r.error())};
        return {r->status, r->body, ""};
    }

    void stop() override { client_.stop(); }

private:
    httplib::Client client_;
};

}  // namespace

}  // namespace backend::client

// C linkage keeps the name unmangled and default visibility exports it, so that dlsym finds it
// under the text in kMakeHttpTransport; the two must stay the same.
extern "C" __attribute__((visibility("default"))) backend::client::HttpTransport*
vantorMakeHttpTransport(const backend::client::HttpTransportSettings& settings,
                        std::string& error) {
    auto transport = std::make_unique<backend::client::HttplibTransport>(settings);
    if (!transport->valid()) {
        error = "the service address is not usable";
        return nullptr;
    }
    // Ownership passes to the caller, which deletes the object through the virtual destructor of
    // HttpTransport. On the failure path above, the unique_ptr frees it instead.
    return transport.release();
}
