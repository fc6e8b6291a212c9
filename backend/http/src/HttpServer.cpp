#include "backend/http/HttpServer.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <utility>

#include "backend/service/Api.h"

namespace backend::http {

namespace {

using nlohmann::json;

std::string dumpJson(const json& j) {
    // Text from outside may hold invalid UTF-8 (a path): replaced, never thrown on.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

void sendError(httplib::Response& res, const std::string& endpoint, const service::Error& e) {
    json body = {
        {"status", e.httpStatus}, {"code", e.code}, {"message", e.message}, {"endpoint", endpoint}};
    if (e.retryAfterSeconds > 0) {
        body["retryAfterSeconds"] = e.retryAfterSeconds;
        res.set_header("Retry-After", std::to_string(e.retryAfterSeconds));
    }
    res.status = e.httpStatus;
    res.set_content(dumpJson(body), "application/json");
}

void sendJson(httplib::Response& res, const json& body) {
    res.status = 200;
    res.set_content(dumpJson(body), "application/json");
}

service::Error badRequest(std::string message) {
    return service::Error{400, api::kInvalidRequest, std::move(message), 0};
}

// The one way request bodies are read: a JSON object whose fields are fetched with their
// kind checked. A missing or wrongly typed field gives an error and no value.
class Body {
public:
    explicit Body(const std::string& text) {
        value_ = json::parse(text, nullptr, false);
        if (value_.is_discarded() || !value_.is_object())
            error_ = badRequest("the body must be a JSON object");
    }
    const std::optional<service::Error>& error() const { return error_; }

    std::optional<std::string> string(const char* name) {
        const json* field = find(name, "a string");
        if (!field) return std::nullopt;
        if (!field->is_string()) return wrong(name, "a string");
        return field->get<std::string>();
    }
    std::optional<bool> boolean(const char* name, std::optional<bool> fallback) {
        if (fallback && !value_.is_discarded() && value_.is_object() && !value_.contains(name))
            return fallback;
        const json* field = find(name, "true or false");
        if (!field) return std::nullopt;
        if (!field->is_boolean()) return wrong(name, "true or false");
        return field->get<bool>();
    }
    // Whole numbers only; values beyond 64 bits come back clamped to its ends, so range checks
    // still refuse them.
    std::optional<std::int64_t> integer(const char* name) {
        const json* field = find(name, "a whole number");
        if (!field) return std::nullopt;
        if (field->is_number_unsigned()) {
            const auto v = field->get<std::uint64_t>();
            return v > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX
                                                             : static_cast<std::int64_t>(v);
        }
        if (field->is_number_integer()) return field->get<std::int64_t>();
        if (field->is_number_float()) {
            // 1e300 is a number far out of range rather than a wrong kind.
            const double d = field->get<double>();
            if (d >= 9.2e18) return INT64_MAX;
            if (d <= -9.2e18) return INT64_MIN;
        }
        return wrong(name, "a whole number");
    }

private:
    const json* find(const char* name, const char* kind) {
        if (error_) return nullptr;
        auto it = value_.find(name);
        if (it == value_.end()) {
            error_ = badRequest(std::string("the field ") + name + " (" + kind + ") is missing");
            return nullptr;
        }
        return &*it;
    }
    std::nullopt_t wrong(const char* name, const char* kind) {
        error_ = badRequest(std::string("the field ") + name + " must be " + kind);
        return std::nullopt;
    }

    json value_;
    std::optional<service::Error> error_;
};

// A query parameter as a whole number: `fallback` when absent, nullopt when malformed.
std::optional<std::int64_t> queryInteger(const httplib::Request& req, const char* name,
                                         std::int64_t fallback) {
    if (!req.has_param(name)) return fallback;
    const std::string text = req.get_param_value(name);
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

service::Caller callerOf(const httplib::Request& req) {
    service::Caller caller;
    caller.address = req.remote_addr;
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    if (header.size() > kBearer.size() && header.compare(0, kBearer.size(), kBearer) == 0)
        caller.ticket = header.substr(kBearer.size());
    return caller;
}

json boardJson(const service::BoardReply& board) {
    json rows = json::array();
    for (const service::BoardEntry& e : board.rows)
        rows.push_back(
            {{"position", e.position}, {"displayName", e.displayName}, {"statValue", e.value}});
    return json{{"leaderboard", rows}};
}

template <class T, class ToJson>
void answer(httplib::Response& res, const std::string& endpoint, const service::Result<T>& r,
            ToJson toJson) {
    if (r.ok())
        sendJson(res, toJson(*r.value));
    else
        sendError(res, endpoint, *r.error);
}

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

HttpServer::HttpServer(service::Service& service, HttpServerOptions options)
    : service_(service), options_(std::move(options)) {
    if (!options_.certFile.empty() && !options_.keyFile.empty())
        server_ = std::make_unique<httplib::SSLServer>(options_.certFile.c_str(),
                                                       options_.keyFile.c_str());
    else
        server_ = std::make_unique<httplib::Server>();
    server_->set_payload_max_length(options_.maxBodyBytes);
    server_->set_read_timeout(options_.readTimeout);
    server_->set_write_timeout(options_.writeTimeout);
    server_->set_keep_alive_max_count(1000);
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_timeout(5);
    routes();
    if (!options_.webDir.empty()) serveWebFolder();
}

HttpServer::~HttpServer() {
    stop();
}

bool HttpServer::valid() const {
    return server_->is_valid() && webServed_;
}

void HttpServer::serveWebFolder() {
    // The page must be revalidated on each start so that a new build replaces the old one.
    webServed_ = server_->set_mount_point("/", options_.webDir, {{"Cache-Control", "no-cache"}});
    for (const auto& [extension, type] : kWebFileTypes)
        server_->set_file_extension_and_mimetype_mapping(extension, type);
}

int HttpServer::bind(const std::string& host, int port) {
    if (!valid()) return -1;
    if (port == 0) return server_->bind_to_any_port(host.c_str());
    return server_->bind_to_port(host.c_str(), port) ? port : -1;
}

bool HttpServer::run() {
    return server_->listen_after_bind();
}

void HttpServer::stop() {
    if (server_) server_->stop();
}

void HttpServer::waitUntilServing() const {
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpServer::routes() {
    httplib::Server& s = *server_;
    const std::string boardPattern = std::string(api::kLeaderboardsPrefix) + "([^/]+)";
    const std::string aroundPattern = boardPattern + api::kAroundMeSuffix;

    s.Post(api::kLoginPath, [this](const httplib::Request& req, httplib::Response& res) {
        Body body(req.body);
        auto identity = body.string("deviceIdentity");
        auto create = body.boolean("createAccount", false);
        if (body.error()) return sendError(res, req.path, *body.error());
        answer(res, req.path, service_.login(req.remote_addr, *identity, *create),
               [](const service::LoginReply& r) {
                   return json{{"newlyCreated", r.newlyCreated},
                               {"ticket", r.ticket},
                               {"expiresInSeconds", r.expiresInSeconds}};
               });
    });
    s.Post(api::kDisplayNamePath, [this](const httplib::Request& req, httplib::Response& res) {
        Body body(req.body);
        auto name = body.string("displayName");
        if (body.error()) return sendError(res, req.path, *body.error());
        answer(res, req.path, service_.updateDisplayName(callerOf(req), *name),
               [](const service::NameReply& r) {
                   return json{{"displayName", r.displayName}};
               });
    });
    s.Post(api::kStatisticsPath, [this](const httplib::Request& req, httplib::Response& res) {
        Body body(req.body);
        auto statistic = body.string("statisticName");
        auto value = body.integer("value");
        if (body.error()) return sendError(res, req.path, *body.error());
        answer(res, req.path, service_.updateStatistic(callerOf(req), *statistic, *value),
               [](const service::StatisticReply& r) {
                   return json{{"statisticName", r.statisticName}, {"best", r.best}};
               });
    });
    s.Get(aroundPattern, [this](const httplib::Request& req, httplib::Response& res) {
        auto max = queryInteger(req, "max", 10);
        if (!max) return sendError(res, req.path, badRequest("max must be a whole number"));
        answer(res, req.path, service_.leaderboardAround(callerOf(req), req.matches[1], *max),
               boardJson);
    });
    s.Get(boardPattern, [this](const httplib::Request& req, httplib::Response& res) {
        auto start = queryInteger(req, "start", 0);
        auto max = queryInteger(req, "max", 10);
        if (!start || !max)
            return sendError(res, req.path, badRequest("start and max must be whole numbers"));
        answer(res, req.path, service_.leaderboard(callerOf(req), req.matches[1], *start, *max),
               boardJson);
    });
    s.Get(api::kHealthPath, [](const httplib::Request&, httplib::Response& res) {
        sendJson(res, json{{"status", "ok"}});
    });

    // A known path with another method.
    const auto notAllowed = [](const httplib::Request& req, httplib::Response& res) {
        sendError(res, req.path,
                  service::Error{405, api::kMethodNotAllowed, "this method is not served here", 0});
    };
    for (const std::string& path :
         {std::string(api::kLoginPath), std::string(api::kDisplayNamePath),
          std::string(api::kStatisticsPath)})
        s.Get(path, notAllowed)
            .Put(path, notAllowed)
            .Delete(path, notAllowed)
            .Patch(path, notAllowed);
    for (const std::string& path : {aroundPattern, boardPattern, std::string(api::kHealthPath)})
        s.Post(path, notAllowed)
            .Put(path, notAllowed)
            .Delete(path, notAllowed)
            .Patch(path, notAllowed);

    // Answers httplib makes itself (no route, body too large, unreadable request) get the
    // same JSON shape.
    s.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request& req, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const char* code = res.status == 404   ? api::kNotFound
                               : res.status == 413 ? api::kBodyTooLarge
                                                   : api::kInvalidRequest;
            const char* message = res.status == 404   ? "no such endpoint"
                                  : res.status == 413 ? "the request body is too large"
                                                      : "the request could not be read";
            sendError(res, req.path, service::Error{res.status, code, message, 0});
            return httplib::Server::HandlerResponse::Handled;
        }));
    s.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
            sendError(res, req.path,
                      service::Error{500, "InternalError", "the service failed on this call", 0});
        });
    if (options_.log) {
        s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            // The path only: tickets travel in a header and are never written down.
            options_.log(req.remote_addr + " " + req.method + " " + dumpJson(json(req.path)) + " " +
                         std::to_string(res.status) + " " + std::to_string(res.body.size()));
        });
    }
}

}  // namespace backend::http
