#include "Router.h"

#include <httplib.h>

#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "backend/service/Api.h"

namespace backend::http {

namespace {

using nlohmann::json;

std::string dumpJson(const json& j) {
    // Text from outside may hold invalid UTF-8 (a path): replaced, never thrown on.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

Reply errorReply(const std::string& endpoint, const service::Error& e) {
    json body = {
        {"status", e.httpStatus}, {"code", e.code}, {"message", e.message}, {"endpoint", endpoint}};
    Reply reply{e.httpStatus, "", 0};
    if (e.retryAfterSeconds > 0) {
        body["retryAfterSeconds"] = e.retryAfterSeconds;
        reply.retryAfterSeconds = e.retryAfterSeconds;
    }
    reply.body = dumpJson(body);
    return reply;
}

Reply jsonReply(const json& body) {
    return Reply{200, dumpJson(body), 0};
}

service::Error badRequest(std::string message) {
    return service::Error{400, api::kInvalidRequest, std::move(message), 0};
}

// The one way request bodies are read: a JSON object whose fields are fetched with their
// kind checked. A missing or wrongly typed field gives an error and no value.
class Body {
public:
    explicit Body(const std::string& text) {
        // The JSON reader stops at a NUL byte; raw NULs are never valid JSON text, so a body
        // holding one is refused whole rather than read up to it.
        if (text.find('\0') == std::string::npos) value_ = json::parse(text, nullptr, false);
        else value_ = json(json::value_t::discarded);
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

// The query's parameters, decoded as the client library decodes them (the first of repeated
// names counts).
class Query {
public:
    explicit Query(const std::string& text) { httplib::detail::parse_query_text(text, params_); }

    // A whole number: `fallback` when absent, nullopt when malformed.
    std::optional<std::int64_t> integer(const char* name, std::int64_t fallback) const {
        auto it = params_.find(name);
        if (it == params_.end()) return fallback;
        const std::string& text = it->second;
        std::int64_t value = 0;
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
        return value;
    }

private:
    httplib::Params params_;
};

service::Caller callerOf(const Request& request) {
    service::Caller caller;
    caller.address = request.address;
    constexpr std::string_view kBearer = "Bearer ";
    const std::string& header = request.authorization;
    if (header.size() > kBearer.size() && header.compare(0, kBearer.size(), kBearer) == 0)
        caller.ticket = header.substr(kBearer.size());
    return caller;
}

// The board is the hottest answer: written straight into its text, in the bytes a json
// object would dump (keys in its sorted order), without building the object first. Names are
// still escaped by the JSON library.
std::string boardText(const service::BoardReply& board) {
    std::string text = R"({"leaderboard":[)";
    text.reserve(32 + board.rows.size() * 80);
    for (const service::BoardEntry& e : board.rows) {
        if (&e != board.rows.data()) text += ',';
        text += R"({"displayName":)";
        text += dumpJson(e.displayName);
        text += R"(,"position":)";
        text += std::to_string(e.position);
        text += R"(,"statValue":)";
        text += std::to_string(e.value);
        text += '}';
    }
    text += "]}";
    return text;
}

template <class T, class ToJson>
Reply answerWith(const std::string& endpoint, const service::Result<T>& r, ToJson toJson) {
    return r.ok() ? jsonReply(toJson(*r.value)) : errorReply(endpoint, *r.error);
}

Reply boardAnswer(const std::string& endpoint, service::Result<service::BoardReply> r) {
    return r.ok() ? Reply{200, boardText(*r.value), 0} : errorReply(endpoint, *r.error);
}

// The calls, each at one path (the boards: a prefix, the statistic and maybe a suffix).
enum class Call { None, Login, DisplayName, Statistics, Board, AroundMe, Health };

struct Target {
    Call call = Call::None;
    std::string statistic;
};

Target targetOf(const std::string& path) {
    if (path == api::kLoginPath) return {Call::Login, ""};
    if (path == api::kDisplayNamePath) return {Call::DisplayName, ""};
    if (path == api::kStatisticsPath) return {Call::Statistics, ""};
    if (path == api::kHealthPath) return {Call::Health, ""};
    const std::string_view prefix = api::kLeaderboardsPrefix;
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return {};
    std::string rest = path.substr(prefix.size());
    const std::string_view suffix = api::kAroundMeSuffix;
    Call call = Call::Board;
    if (rest.size() > suffix.size() &&
        rest.compare(rest.size() - suffix.size(), suffix.size(), suffix) == 0) {
        rest.resize(rest.size() - suffix.size());
        call = Call::AroundMe;
    }
    if (rest.find('/') != std::string::npos) return {};
    return {call, rest};
}

// How much of the store a call uses: nothing, its reads, or its writes.
enum class Use { Nothing, Reads, Writes };

struct Route {
    Call call;
    const char* method;
    Use use;
    Reply (*answer)(service::Service&, const Request&, const std::string& statistic);
    // The answer through an event loop's reads, for calls that have one.
    void (*answerOnLoop)(service::Service&, service::LoopReads&, const Request&,
                         const std::string& statistic, Router::LoopDone done);
};

Reply login(service::Service& s, const Request& request, const std::string&) {
    Body body(request.body);
    auto identity = body.string("deviceIdentity");
    auto create = body.boolean("createAccount", false);
    if (body.error()) return errorReply(request.path, *body.error());
    return answerWith(request.path, s.login(request.address, *identity, *create),
                      [](const service::LoginReply& r) {
                          return json{{"newlyCreated", r.newlyCreated},
                                      {"ticket", r.ticket},
                                      {"expiresInSeconds", r.expiresInSeconds}};
                      });
}

Reply displayName(service::Service& s, const Request& request, const std::string&) {
    Body body(request.body);
    auto name = body.string("displayName");
    if (body.error()) return errorReply(request.path, *body.error());
    return answerWith(request.path, s.updateDisplayName(callerOf(request), *name),
                      [](const service::NameReply& r) {
                          return json{{"displayName", r.displayName}};
                      });
}

Reply statistics(service::Service& s, const Request& request, const std::string&) {
    Body body(request.body);
    auto statistic = body.string("statisticName");
    auto value = body.integer("value");
    if (body.error()) return errorReply(request.path, *body.error());
    return answerWith(request.path, s.updateStatistic(callerOf(request), *statistic, *value),
                      [](const service::StatisticReply& r) {
                          return json{{"statisticName", r.statisticName}, {"best", r.best}};
                      });
}

// A board's query: its start (0 for around-me) and row count, or the error of a malformed one.
struct BoardQuery {
    std::int64_t start = 0;
    std::int64_t max = 0;
    std::optional<Reply> error;
};

BoardQuery boardQuery(const Request& request, bool withStart) {
    const Query query(request.query);
    auto start = withStart ? query.integer("start", 0) : std::optional<std::int64_t>(0);
    auto max = query.integer("max", 10);
    if (start && max) return {*start, *max, std::nullopt};
    return {0, 0,
            errorReply(request.path, badRequest(withStart ? "start and max must be whole numbers"
                                                          : "max must be a whole number"))};
}

Reply board(service::Service& s, const Request& request, const std::string& statistic) {
    const BoardQuery q = boardQuery(request, true);
    if (q.error) return *q.error;
    return boardAnswer(request.path, s.leaderboard(callerOf(request), statistic, q.start, q.max));
}

Reply aroundMe(service::Service& s, const Request& request, const std::string& statistic) {
    const BoardQuery q = boardQuery(request, false);
    if (q.error) return *q.error;
    return boardAnswer(request.path, s.leaderboardAround(callerOf(request), statistic, q.max));
}

// The same calls through a loop's reads.
service::Service::BoardDone boardAnswerTo(const std::string& endpoint, Router::LoopDone done) {
    return
        [endpoint, done = std::move(done)](std::optional<service::Result<service::BoardReply>> r) {
            if (!r) return done(std::nullopt);
            done(boardAnswer(endpoint, std::move(*r)));
        };
}

void boardOnLoop(service::Service& s, service::LoopReads& reads, const Request& request,
                 const std::string& statistic, Router::LoopDone done) {
    const BoardQuery q = boardQuery(request, true);
    if (q.error) return done(*q.error);
    s.leaderboard(reads, callerOf(request), statistic, q.start, q.max,
                  boardAnswerTo(request.path, std::move(done)));
}

void aroundMeOnLoop(service::Service& s, service::LoopReads& reads, const Request& request,
                    const std::string& statistic, Router::LoopDone done) {
    const BoardQuery q = boardQuery(request, false);
    if (q.error) return done(*q.error);
    s.leaderboardAround(reads, callerOf(request), statistic, q.max,
                        boardAnswerTo(request.path, std::move(done)));
}

Reply health(service::Service&, const Request&, const std::string&) {
    return jsonReply(json{{"status", "ok"}});
}

constexpr Route kRoutes[] = {
    {Call::Login, "POST", Use::Writes, login, nullptr},
    {Call::DisplayName, "POST", Use::Writes, displayName, nullptr},
    {Call::Statistics, "POST", Use::Writes, statistics, nullptr},
    {Call::Board, "GET", Use::Reads, board, boardOnLoop},
    {Call::AroundMe, "GET", Use::Reads, aroundMe, aroundMeOnLoop},
    {Call::Health, "GET", Use::Nothing, health, nullptr},
};

const Route* routeOf(Call call) {
    for (const Route& r : kRoutes)
        if (r.call == call) return &r;
    return nullptr;
}

}  // namespace

Reply Router::error(int status, const char* code, const char* message,
                    const std::string& endpoint) {
    return errorReply(endpoint, service::Error{status, code, message, 0});
}

Router::Wait Router::waitOf(const Request& request) const {
    const Route* route = routeOf(targetOf(request.path).call);
    if (!route || route->method != request.method) return Wait::Never;
    if (route->use == Use::Writes) return Wait::OnWrites;
    if (route->use == Use::Reads && service_.readsMayWait()) return Wait::OnReads;
    return Wait::Never;
}

bool Router::answerOnLoop(const Request& request, service::LoopReads& reads, LoopDone done) const {
    const Target target = targetOf(request.path);
    const Route* route = routeOf(target.call);
    if (!route || !route->answerOnLoop || route->method != request.method) return false;
    // A call that throws before its answer is given to the blocking call instead; whatever
    // the started one still answers afterwards is dropped, so a request is answered once.
    auto settled = std::make_shared<bool>(false);
    LoopDone once = [settled, done = std::move(done)](std::optional<Reply> reply) {
        if (*settled) return;
        *settled = true;
        done(std::move(reply));
    };
    try {
        route->answerOnLoop(service_, reads, request, target.statistic, std::move(once));
    } catch (const std::exception&) {
        if (*settled) return true;
        *settled = true;
        return false;
    }
    return true;
}

Reply Router::answer(const Request& request) const {
    const Target target = targetOf(request.path);
    const Route* route = routeOf(target.call);
    if (!route) return error(404, api::kNotFound, "no such endpoint", request.path);
    if (request.method != route->method)
        return error(405, api::kMethodNotAllowed, "this method is not served here", request.path);
    try {
        return route->answer(service_, request, target.statistic);
    } catch (const std::exception&) {
        // The service turns store failures into 503 itself; anything else is still an
        // answer in the same shape, never a dropped connection.
        return error(500, "InternalError", "the service failed on this call", request.path);
    }
}

}  // namespace backend::http
