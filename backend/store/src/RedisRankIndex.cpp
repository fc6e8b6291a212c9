#include "backend/store/RedisRankIndex.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <limits>

#include "Pool.h"
#include "backend/service/Crypto.h"
#include "backend/service/Store.h"

namespace backend::store {

using service::StoreError;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// KEYS: board, members, ready, building. ARGV: account, value, member, account, ...
// The members hash maps each account to its member, so that a new best replaces the old one.
constexpr const char* kPut = R"(
if redis.call('EXISTS', KEYS[3]) == 0 and redis.call('EXISTS', KEYS[4]) == 0 then return 0 end
for i = 1, #ARGV, 3 do
  local old = redis.call('HGET', KEYS[2], ARGV[i])
  local apply = true
  if old then
    local s = redis.call('ZSCORE', KEYS[1], old)
    if s and tonumber(s) >= tonumber(ARGV[i + 1]) then apply = false end
  end
  if apply then
    if old then redis.call('ZREM', KEYS[1], old) end
    redis.call('ZADD', KEYS[1], ARGV[i + 1], ARGV[i + 2])
    redis.call('HSET', KEYS[2], ARGV[i], ARGV[i + 2])
  end
end
return 1
)";

// The names of listed rows, from the names hash (field: a member's account part, the 19
// digits after its ':'); false for a name the index does not hold.
#define VANTOR_NAMES_OF_ROWS \
    "local function namesOf(rows, names)\n" \
    "  local fields = {}\n" \
    "  for i = 1, #rows, 2 do fields[#fields + 1] = string.sub(rows[i], 21) end\n" \
    "  if #fields == 0 then return {} end\n" \
    "  return redis.call('HMGET', names, unpack(fields))\n" \
    "end\n"

// KEYS: board, ready, names. ARGV: start, count. Nil while the index is not complete.
constexpr const char* kRange = VANTOR_NAMES_OF_ROWS R"(
if redis.call('EXISTS', KEYS[2]) == 0 then return false end
local start = tonumber(ARGV[1])
local rows = redis.call('ZREVRANGE', KEYS[1], start, start + tonumber(ARGV[2]) - 1, 'WITHSCORES')
return {redis.call('ZCARD', KEYS[1]), start, rows, namesOf(rows, KEYS[3])}
)";

// KEYS: board, members, ready, names. ARGV: account, count. The window is
// service::windowStart's.
constexpr const char* kAround = VANTOR_NAMES_OF_ROWS R"(
if redis.call('EXISTS', KEYS[3]) == 0 then return false end
local total = redis.call('ZCARD', KEYS[1])
local m = redis.call('HGET', KEYS[2], ARGV[1])
local r = m and redis.call('ZREVRANK', KEYS[1], m)
if not r then return {total, 0, {}, {}} end
local count = tonumber(ARGV[2])
local start = r - math.floor(count / 2)
if start > total - count then start = total - count end
if start < 0 then start = 0 end
local rows = redis.call('ZREVRANGE', KEYS[1], start, start + count - 1, 'WITHSCORES')
return {total, start, rows, namesOf(rows, KEYS[4])}
)";
#undef VANTOR_NAMES_OF_ROWS

// KEYS: names, ready, building. ARGV: field, order, name. A name change, kept only when its
// order (from the database, taken under the account's row lock) is later than the held one's.
constexpr const char* kSetName = R"(
if redis.call('EXISTS', KEYS[2]) == 0 and redis.call('EXISTS', KEYS[3]) == 0 then return 0 end
local old = redis.call('HGET', KEYS[1], ARGV[1])
if old and tonumber(string.match(old, '^(%d+):')) >= tonumber(ARGV[2]) then return 0 end
redis.call('HSET', KEYS[1], ARGV[1], ARGV[2] .. ':' .. ARGV[3])
return 1
)";

// KEYS: names, building. ARGV: claim, field, name, ... Names a rebuild read: never over one a
// change wrote, and only while its claim stands (a later rebuild's claim cleared the names, and
// a name changed since this rebuild read them must not come back).
constexpr const char* kFillNames = R"(
if redis.call('GET', KEYS[2]) ~= ARGV[1] then return 0 end
for i = 2, #ARGV, 2 do redis.call('HSETNX', KEYS[1], ARGV[i], '0:' .. ARGV[i + 1]) end
return 1
)";

// KEYS: building, names. ARGV: claim. Claims a rebuild and clears the names it will fill again.
constexpr const char* kClaim = R"(
if not redis.call('SET', KEYS[1], ARGV[1], 'NX', 'EX', '600') then return 0 end
redis.call('DEL', KEYS[2])
return 1
)";

// KEYS: building, ready. ARGV: claim, complete (1 or 0). Ends a rebuild, marking the index
// complete only while the rebuild's claim still stands: a write the index missed meanwhile
// (forget), or a Redis that lost its keys, took it away, and the board must be read again.
constexpr const char* kFinish = R"(
if redis.call('GET', KEYS[1]) ~= ARGV[1] then return 0 end
if ARGV[2] == '1' then redis.call('SET', KEYS[2], '1') end
redis.call('DEL', KEYS[1])
return 1
)";

// KEYS: bucket. ARGV: burst, period (ms), now (ms). A token bucket as RateLimiter keeps it;
// the answer is 0 when a token was taken, otherwise the whole seconds (at least 1) until the
// next. A bucket left alone for a period is full again, so it expires then.
constexpr const char* kTakeToken = R"(
local burst = tonumber(ARGV[1])
local period = tonumber(ARGV[2])
local now = tonumber(ARGV[3])
local perMs = burst / period
local held = redis.call('HMGET', KEYS[1], 'tokens', 'at')
local tokens = tonumber(held[1]) or burst
local at = tonumber(held[2]) or now
if now > at then
  tokens = math.min(burst, tokens + (now - at) * perMs)
  at = now
end
local wait = 0
if tokens >= 1 then
  tokens = tokens - 1
else
  wait = math.max(1, math.ceil((1 - tokens) / perMs / 1000))
end
redis.call('HSET', KEYS[1], 'tokens', string.format('%.6f', tokens), 'at', string.format('%d', at))
redis.call('PEXPIRE', KEYS[1], period)
return wait
)";

struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

}  // namespace

struct RedisRankIndex::Connection {
    const RedisUrl* address = nullptr;
    redisContext* context = nullptr;
    std::string put, range, around, setName, fillNames, claim, finish, takeToken;  // script hashes
    ~Connection() {
        if (context) redisFree(context);
    }
};

class RedisRankIndex::Connections : public Pool<Connection> {
public:
    using Pool<Connection>::Pool;
};

namespace {

using Connection = RedisRankIndex::Connection;

Reply send(redisContext* c, const std::vector<std::string>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lengths;
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* raw = static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!raw) throw StoreError(std::string("Redis: ") + (c->errstr[0] ? c->errstr : "no answer"));
    return Reply(raw);
}

// Connects, then authenticates and selects the database: on the first connection and on
// every reconnection alike, so a restarted Redis that wants a password gets it again.
void open(Connection& c) {
    const RedisUrl& a = *c.address;
    if (c.context) redisFree(c.context);
    const timeval timeout{5, 0};
    c.context = redisConnectWithTimeout(a.host.c_str(), a.port, timeout);
    if (!c.context || c.context->err) {
        const std::string why = c.context ? std::string(": ") + c.context->errstr : "";
        if (c.context) redisFree(c.context);
        c.context = nullptr;
        throw StoreError("cannot reach Redis at " + a.host + ":" + std::to_string(a.port) + why);
    }
    redisSetTimeout(c.context, timeout);
    if (!a.password.empty()) {
        Reply r = a.user.empty() ? send(c.context, {"AUTH", a.password})
                                 : send(c.context, {"AUTH", a.user, a.password});
        if (r->type != REDIS_REPLY_STATUS) throw StoreError("Redis refused the password");
    }
    if (a.database != 0) {
        Reply r = send(c.context, {"SELECT", std::to_string(a.database)});
        if (r->type != REDIS_REPLY_STATUS) throw StoreError("Redis refused the database number");
    }
}

Reply command(Connection& c, const std::vector<std::string>& args) {
    // A broken connection (or one never made) is made anew on its next use.
    if (!c.context || c.context->err) open(c);
    Reply reply = send(c.context, args);
    if (reply->type == REDIS_REPLY_ERROR &&
        std::string(reply->str, reply->len).rfind("NOSCRIPT", 0) != 0)
        throw StoreError("Redis: " + std::string(reply->str, reply->len));
    return reply;
}

std::string loadScript(Connection& c, const char* script) {
    Reply r = command(c, {"SCRIPT", "LOAD", script});
    if (r->type != REDIS_REPLY_STRING) throw StoreError("Redis: cannot load a script");
    return std::string(r->str, r->len);
}

std::int64_t integerOf(const redisReply* r) {
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    throw StoreError("Redis: an unexpected answer");
}

}  // namespace

std::optional<RedisUrl> parseRedisUrl(const std::string& url) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    RedisUrl out;
    if (const auto slash = rest.find('/', rest.rfind('@') == std::string::npos ? 0 : rest.rfind('@'));
        slash != std::string::npos) {
        const std::string db = rest.substr(slash + 1);
        rest.resize(slash);
        if (db.size() > 4 || db.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        out.database = db.empty() ? 0 : std::stoi(db);
    }
    if (const auto at = rest.rfind('@'); at != std::string::npos) {
        const std::string credentials = rest.substr(0, at);
        rest = rest.substr(at + 1);
        const auto colon = credentials.find(':');
        if (colon == std::string::npos) return std::nullopt;
        out.user = credentials.substr(0, colon);
        out.password = credentials.substr(colon + 1);
    }
    const auto colon = rest.rfind(':');
    if (colon != std::string::npos && rest.find(']', colon) == std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        if (port.empty() || port.find_first_not_of("0123456789") != std::string::npos ||
            port.size() > 5)
            return std::nullopt;
        out.port = std::stoi(port);
        rest = rest.substr(0, colon);
    }
    if (rest.size() > 2 && rest.front() == '[' && rest.back() == ']')
        rest = rest.substr(1, rest.size() - 2);
    if (rest.empty() || out.port < 1 || out.port > 65535) return std::nullopt;
    out.host = rest;
    return out;
}

RedisRankIndex::RedisRankIndex(const std::string& uri, std::string prefix, int connections)
    : prefix_(std::move(prefix)) {
    std::optional<RedisUrl> address = parseRedisUrl(uri);
    if (!address) throw StoreError("a Redis address is redis://[USER:PASSWORD@]HOST:PORT");
    address_ = *address;
    pool_ = std::make_unique<Connections>(connections, [this] {
        auto c = std::make_unique<Connection>();
        c->address = &address_;
        open(*c);
        c->put = loadScript(*c, kPut);
        c->range = loadScript(*c, kRange);
        c->around = loadScript(*c, kAround);
        c->setName = loadScript(*c, kSetName);
        c->fillNames = loadScript(*c, kFillNames);
        c->claim = loadScript(*c, kClaim);
        c->finish = loadScript(*c, kFinish);
        c->takeToken = loadScript(*c, kTakeToken);
        rangeHash_ = c->range;
        aroundHash_ = c->around;
        return c;
    });
}

RedisRankIndex::~RedisRankIndex() = default;

std::string RedisRankIndex::member(std::int64_t reachedSeq, std::int64_t accountId) {
    char text[48];
    std::snprintf(text, sizeof text, "%019" PRId64 ":%019" PRId64, kMax - reachedSeq,
                  kMax - accountId);
    return text;
}

std::int64_t RedisRankIndex::accountOf(const std::string& member) {
    if (member.size() != 39 || member[19] != ':') return 0;
    std::int64_t inverted = 0;
    for (std::size_t i = 20; i < member.size(); ++i) {
        if (member[i] < '0' || member[i] > '9') return 0;
        inverted = inverted * 10 + (member[i] - '0');
    }
    return kMax - inverted;
}

std::string RedisRankIndex::key(const std::string& board, const char* part) const {
    return prefix_ + board + part;
}

namespace {

// Runs a script by its hash, loading it again into a Redis that lost it (a restart).
template <class Lease>
Reply runScript(Lease& c, std::string& sha, const char* script, std::vector<std::string> args) {
    args.insert(args.begin(), {"EVALSHA", sha});
    Reply r = command(*c, args);
    if (r->type == REDIS_REPLY_ERROR) {
        sha = loadScript(*c, script);
        args[1] = sha;
        r = command(*c, args);
    }
    return r;
}

}  // namespace

void RedisRankIndex::put(const std::string& board, const std::vector<RankEntry>& entries) {
    auto c = pool_->take();
    std::vector<std::string> args{"4", key(board, ""), key(board, ":members"), key(board, ":ready"),
                                  key(board, ":building")};
    for (const RankEntry& e : entries) {
        args.push_back(std::to_string(e.accountId));
        args.push_back(std::to_string(e.value));
        args.push_back(member(e.reachedSeq, e.accountId));
    }
    runScript(c, c->put, kPut, std::move(args));
}

std::string RedisRankIndex::nameField(std::int64_t accountId) {
    return member(0, accountId).substr(20);
}

void RedisRankIndex::putName(const std::string& board, std::int64_t accountId,
                             std::int64_t order, const std::string& name) {
    auto c = pool_->take();
    runScript(c, c->setName, kSetName,
              {"3", key(board, ":names"), key(board, ":ready"), key(board, ":building"),
               nameField(accountId), std::to_string(order), name});
}

void RedisRankIndex::fillNames(const std::string& board, const std::string& claim,
                               const std::vector<RankEntry>& entries) {
    auto c = pool_->take();
    std::vector<std::string> args{"2", key(board, ":names"), key(board, ":building"), claim};
    for (const RankEntry& e : entries) {
        args.push_back(nameField(e.accountId));
        args.push_back(e.name);
    }
    runScript(c, c->fillNames, kFillNames, std::move(args));
}

int RedisRankIndex::takeToken(const std::string& bucketKey, int burst, std::int64_t periodMs,
                              std::int64_t nowMs) {
    auto c = pool_->take();
    Reply r = runScript(c, c->takeToken, kTakeToken,
                        {"1", bucketKey, std::to_string(burst),
                         std::to_string(std::max<std::int64_t>(1, periodMs)),
                         std::to_string(nowMs)});
    return static_cast<int>(integerOf(r.get()));
}

std::optional<std::string> RedisRankIndex::claimRebuild(const std::string& board) {
    // Each claim is told apart from any other, whichever instance made it.
    std::string claim = service::randomHex(16);
    auto c = pool_->take();
    // The claim lasts long enough for a board of millions; a rebuilder that dies lets another
    // try after it.
    Reply r = runScript(c, c->claim, kClaim,
                        {"2", key(board, ":building"), key(board, ":names"), claim});
    if (integerOf(r.get()) != 1) return std::nullopt;
    return claim;
}

bool RedisRankIndex::finishRebuild(const std::string& board, const std::string& claim,
                                   bool complete) {
    auto c = pool_->take();
    Reply r = runScript(c, c->finish, kFinish,
                        {"2", key(board, ":building"), key(board, ":ready"), claim,
                         complete ? "1" : "0"});
    return integerOf(r.get()) == 1;
}

void RedisRankIndex::drop(const std::string& board) {
    auto c = pool_->take();
    command(*c, {"DEL", key(board, ""), key(board, ":members"), key(board, ":ready"),
                 key(board, ":building"), key(board, ":names")});
}

void RedisRankIndex::forget(const std::string& board) {
    auto c = pool_->take();
    // A rebuild under way may have read the record before the missed write: its claim goes too.
    command(*c, {"DEL", key(board, ":ready"), key(board, ":building")});
}

std::optional<RankSlice> RedisRankIndex::sliceOf(const redisReply* r) {
    if (r->type == REDIS_REPLY_NIL) return std::nullopt;
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 4 ||
        r->element[2]->type != REDIS_REPLY_ARRAY || r->element[3]->type != REDIS_REPLY_ARRAY ||
        r->element[3]->elements * 2 != r->element[2]->elements)
        throw StoreError("Redis: an unexpected answer");
    RankSlice slice;
    slice.total = integerOf(r->element[0]);
    slice.start = integerOf(r->element[1]);
    const redisReply* rows = r->element[2];
    for (std::size_t i = 0; i + 1 < rows->elements; i += 2) {
        const redisReply* m = rows->element[i];
        const redisReply* s = rows->element[i + 1];
        if (m->type != REDIS_REPLY_STRING || s->type != REDIS_REPLY_STRING)
            throw StoreError("Redis: an unexpected answer");
        RankEntry e;
        e.accountId = RedisRankIndex::accountOf(std::string(m->str, m->len));
        e.value = static_cast<std::int32_t>(std::stol(std::string(s->str, s->len)));
        if (e.accountId == 0) throw StoreError("Redis: the index holds a member it did not write");
        // "ORDER:NAME"; a row whose name the index lacks makes the whole slice unusable.
        const redisReply* n = r->element[3]->element[i / 2];
        if (n->type != REDIS_REPLY_STRING) slice.namesComplete = false;
        else {
            const std::string held(n->str, n->len);
            const auto colon = held.find(':');
            if (colon == std::string::npos) throw StoreError("Redis: a name it did not write");
            e.name = held.substr(colon + 1);
        }
        slice.rows.push_back(e);
    }
    return slice;
}

std::vector<service::BoardRow> boardRowsOf(const RankSlice& slice) {
    std::vector<service::BoardRow> rows;
    rows.reserve(slice.rows.size());
    std::int64_t position = slice.start;
    for (const RankEntry& e : slice.rows)
        rows.push_back(service::BoardRow{position++, e.accountId, e.name, e.value});
    return rows;
}

std::vector<std::vector<std::string>> RedisRankIndex::readScriptLoads() const {
    return {{"SCRIPT", "LOAD", kRange}, {"SCRIPT", "LOAD", kAround}};
}

std::vector<std::string> RedisRankIndex::rangeCommand(const std::string& board, std::int64_t start,
                                                      int count) const {
    return {"EVALSHA",
            rangeHash_,
            "3",
            key(board, ""),
            key(board, ":ready"),
            key(board, ":names"),
            std::to_string(start),
            std::to_string(count)};
}

std::vector<std::string> RedisRankIndex::aroundCommand(const std::string& board,
                                                       std::int64_t accountId, int count) const {
    return {"EVALSHA",
            aroundHash_,
            "4",
            key(board, ""),
            key(board, ":members"),
            key(board, ":ready"),
            key(board, ":names"),
            std::to_string(accountId),
            std::to_string(count)};
}

namespace {

// A read command's arguments after its script's hash.
std::vector<std::string> scriptArguments(std::vector<std::string> command) {
    return std::vector<std::string>(command.begin() + 2, command.end());
}

}  // namespace

std::optional<RankSlice> RedisRankIndex::range(const std::string& board, std::int64_t start,
                                               int count) {
    auto c = pool_->take();
    Reply r = runScript(c, c->range, kRange, scriptArguments(rangeCommand(board, start, count)));
    return sliceOf(r.get());
}

std::optional<RankSlice> RedisRankIndex::around(const std::string& board, std::int64_t accountId,
                                                int count) {
    auto c = pool_->take();
    Reply r =
        runScript(c, c->around, kAround, scriptArguments(aroundCommand(board, accountId, count)));
    return sliceOf(r.get());
}

}  // namespace backend::store
