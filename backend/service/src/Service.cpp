/*
 * Turns client requests into store calls: login by device identity, display names, the HighScore
 * statistic and its boards. Login trades an identity for a random ticket of which the store gets
 * only the hash; the other requests hash the caller's ticket to find the account, then check their
 * arguments, and writes spend rate-limit tokens last. Answers are a Result with a value or an
 * Error carrying an HTTP status. Board reads come in two forms: one returns its answer and may
 * wait on the store, the other hands it to a callback through LoopReads.
 */
#include "backend/service/Service.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>

#include "backend/service/Api.h"
#include "backend/service/Crypto.h"

namespace backend::service {

namespace {

// Expired sessions are swept at most this often, on a login.
constexpr std::int64_t kSweepEveryMs = 10 * 60 * 1000;

Error error(int status, const char* code, std::string message) {
    return Error{status, code, std::move(message), 0};
}

// The catch blocks below take any std::exception, so a failed hash or random source ends here too.
// The exception's own text is not passed on to the client.
Error storeFailure() {
    return error(503, api::kServiceUnavailable, "the service cannot reach its storage");
}

// A malformed, an unknown and an expired ticket all get this same answer.
Error notAuthenticated() {
    return error(401, api::kNotAuthenticated, "a valid session ticket is needed; log in again");
}

Error tooMany(int retryAfter) {
    Error e = error(429, api::kTooManyRequests, "too many requests; try again later");
    e.retryAfterSeconds = retryAfter;
    return e;
}

template <class T>
Result<T> fail(Error e) {
    Result<T> r;
    r.error = std::move(e);
    return r;
}

template <class T>
Result<T> succeed(T value) {
    Result<T> r;
    r.value = std::move(value);
    return r;
}

// Both the statistic write and the board reads pass through this check, so the store is asked
// about no other name.
bool knownStatistic(const std::string& name) {
    return name == api::kHighScore;
}

// The account id of each row is left behind here; a client gets the position, the name and the
// value.
BoardReply toReply(std::vector<BoardRow> rows) {
    BoardReply reply;
    reply.rows.reserve(rows.size());
    for (BoardRow& row : rows)
        reply.rows.push_back(BoardEntry{row.position, std::move(row.displayName), row.value});
    return reply;
}

// Decodes one code point at `i`, advancing it; -1 for bytes that are not valid UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
long decode(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    int extra;
    long cp;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        // 80 to BF can only continue a sequence, C0 and C1 could only begin overlong forms, and F5
        // and up would pass U+10FFFF.
        return -1;
    }
    // The last byte needed sits at i + extra, so a sequence cut off by the end of the string is
    // refused before it is read.
    if (i + extra >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return -1;
        // Each continuation byte adds six bits: C3 A9 starts with cp = 3 and gives (3 << 6) | 0x29
        // = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 would give 0, ED A0 80 the surrogate
    // D800, and F4 90 80 80 the value 0x110000.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    // The index moves only on success; after -1 it still points at the lead byte.
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

// The answer of a store without loop reads. It is defined out of the header because LoopReads is
// only declared there, and a unique_ptr needs the complete type wherever it may destroy its
// object.
std::unique_ptr<LoopReads> Store::loopReads(boost::asio::io_context& loop) {
    (void)loop;
    return nullptr;
}

// With 200 rows and count 10, position 50 gives 45 and position 198 gives min(193, 190) = 190, so
// the window stays full at the end. The clamp to 0 comes last because a board shorter than count
// makes total - count negative.
std::int64_t windowStart(std::int64_t position, std::int64_t total, int count) {
    std::int64_t start = position - count / 2;
    start = std::min(start, total - count);
    return std::max<std::int64_t>(0, start);
}

// A successful decode moves the index forward, so the loop ends. The empty string passes; callers
// that need text check for it themselves.
bool isValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();)
        if (decode(text, i) < 0) return false;
    return true;
}

// Counting stops at the first malformed byte and returns the code points before it.
std::size_t codePointCount(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        if (decode(text, i) < 0) return count;
    return count;
}

std::string nameKey(const std::string& name) {
    // Full Unicode case folding (CaseFolding.txt, statuses C and F, through ICU): "Ä" and "ä"
    // share a key, and so do "ß", "ss" and "SS". No normalization: a precomposed letter and
    // the same letter built from combining marks stay different.
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    // Measures only: with no buffer, ICU reports an overflow for any text that is not empty and
    // still sets the length, so that status is the expected one here.
    u_strFromUTF8(nullptr, 0, &units, name.data(), static_cast<int32_t>(name.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return name;  // not UTF-8
    std::u16string text(static_cast<std::size_t>(units), u'\0');
    status = U_ZERO_ERROR;
    // The buffer has exactly the measured size and no room for a terminator, which ICU reports as
    // a warning, not as a failure.
    u_strFromUTF8(text.data(), units, nullptr, name.data(), static_cast<int32_t>(name.size()),
                  &status);
    if (U_FAILURE(status)) return name;
    // Folding grows a string at most threefold (one code unit to three).
    std::u16string folded(text.size() * 3 + 1, u'\0');
    status = U_ZERO_ERROR;
    const int32_t foldedUnits = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                              text.data(), units, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) return name;
    // Three bytes per UTF-16 unit are enough: a unit outside a surrogate pair needs at most three,
    // and a pair needs four for its two units.
    std::string key(static_cast<std::size_t>(foldedUnits) * 3, '\0');
    int32_t bytes = 0;
    status = U_ZERO_ERROR;
    u_strToUTF8(key.data(), static_cast<int32_t>(key.size()), &bytes, folded.data(), foldedUnits,
                &status);
    if (U_FAILURE(status)) return name;
    key.resize(static_cast<std::size_t>(bytes));
    return key;
}

namespace {

// A code point a name may not hold at all: controls, format characters (zero-width spaces
// and joiners, direction overrides, tags), line and paragraph separators, surrogates, private
// use and unassigned code points, and whatever Unicode says to draw as nothing (default
// ignorable: U+3164 HANGUL FILLER, variation selectors and the like).
bool forbiddenInName(UChar32 cp) {
    switch (u_charType(cp)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
            return true;
        default:
            // These have ordinary categories (U+3164 counts as a letter), so the switch alone
            // would let them through.
            return u_hasBinaryProperty(cp, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
    }
}

// Spaces (Unicode White_Space) and marks draw no letter of their own.
bool visibleInName(UChar32 cp) {
    return !u_isUWhiteSpace(cp) && (U_GET_GC_MASK(cp) & U_GC_M_MASK) == 0;
}

}  // namespace

bool isValidDisplayName(const std::string& name) {
    // A code point takes at most four bytes, so a longer name cannot fit the limit; this bounds
    // the work before anything is decoded.
    if (name.size() > 4 * static_cast<std::size_t>(api::kMaxNameLength)) return false;
    std::size_t count = 0;
    bool visible = false;
    for (std::size_t i = 0; i < name.size(); ++count) {
        const long cp = decode(name, i);
        if (cp < 0 || forbiddenInName(static_cast<UChar32>(cp))) return false;
        // One visible code point is enough; spaces and marks may stand beside it but cannot make
        // up the whole name.
        visible = visible || visibleInName(static_cast<UChar32>(cp));
    }
    return visible && count >= static_cast<std::size_t>(api::kMinNameLength) &&
           count <= static_cast<std::size_t>(api::kMaxNameLength);
}

// The limiters read config_, not the parameter, which has been moved from by then; so config_ must
// be declared before them, as members are initialized in declaration order. The store is not
// copied and must outlive the service.
Service::Service(Store& store, ServiceConfig config)
    : store_(store),
      config_(std::move(config)),
      loginPerAccount_(config_.loginPerAccount),
      loginPerAddress_(config_.loginPerAddress),
      writesPerAccount_(config_.writesPerAccount),
      writesPerAddress_(config_.writesPerAddress) {}

// Wall-clock milliseconds unless the configuration supplies a clock. Session expiry times outlast
// the process in the store, so a steady clock with its arbitrary origin would not do.
std::int64_t Service::now() const {
    if (config_.clock) return config_.clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

Result<LoginReply> Service::login(const std::string& address, const std::string& deviceIdentity,
                                  bool createAccount) {
    // The cast matters where char is signed: without it the bytes of any non-ASCII letter would be
    // negative and count as control characters.
    if (deviceIdentity.empty() || deviceIdentity.size() > api::kMaxIdentityBytes ||
        !isValidUtf8(deviceIdentity) ||
        std::any_of(deviceIdentity.begin(), deviceIdentity.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
        return fail<LoginReply>(error(400, api::kInvalidDeviceIdentity,
                                      "the device identity must be 1 to 256 bytes of text"));
    const std::int64_t at = now();
    // The address is charged first, so an address over its limit does not use up the tokens of the
    // identities it names.
    if (int wait = take(loginPerAddress_, "login-address:" + address, at))
        return fail<LoginReply>(tooMany(wait));
    if (int wait = take(loginPerAccount_, "login-identity:" + deviceIdentity, at))
        return fail<LoginReply>(tooMany(wait));
    try {
        std::int64_t due = nextSweepMs_.load();
        // Of several logins that find the sweep due, the exchange lets one through and the others
        // go on without sweeping. The next time is set before the sweep runs, so one that throws
        // fails this login and is not tried again until the interval has passed.
        if (at >= due && nextSweepMs_.compare_exchange_strong(due, at + kSweepEveryMs))
            store_.removeExpiredSessions(at);
        std::optional<AccountLookup> account =
            store_.findAccount(deviceIdentity, createAccount, at);
        // Happens only when createAccount is false; otherwise the store makes the missing account.
        if (!account)
            return fail<LoginReply>(
                error(404, api::kAccountNotFound, "no account has this device identity"));
        LoginReply reply;
        reply.newlyCreated = account->created;
        reply.ticket = randomHex(api::kTicketBytes);
        reply.expiresInSeconds = config_.sessionLifetime.count();
        // The lifetime is in seconds and the store wants milliseconds: 3600 s makes the session
        // end at + 3600000. The plain ticket exists only in the reply, so it cannot be recovered
        // from the store.
        store_.addSession(sha256Hex(reply.ticket), account->id, at + reply.expiresInSeconds * 1000);
        return succeed(std::move(reply));
    } catch (const std::exception&) {
        return fail<LoginReply>(storeFailure());
    }
}

std::optional<std::string> Service::ticketHashOf(const Caller& caller) {
    // Tickets are hex of a fixed length; anything else cannot be one, so it is not looked up.
    const std::size_t length = 2 * static_cast<std::size_t>(api::kTicketBytes);
    const bool wellFormed = caller.ticket.size() == length &&
                            std::all_of(caller.ticket.begin(), caller.ticket.end(), [](char c) {
                                // Upper-case digits are refused because randomHex writes lower
                                // case, and the hash of another spelling would match no session.
                                return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                            });
    if (!wellFormed) return std::nullopt;
    return sha256Hex(caller.ticket);
}

// Returns nullopt on success, with the account filled in; on an error the account is left as it
// was.
std::optional<Error> Service::authenticate(const Caller& caller, AccountId& account) {
    if (const auto hash = ticketHashOf(caller)) {
        if (std::optional<AccountId> found = store_.sessionAccount(*hash, now())) {
            account = *found;
            return std::nullopt;
        }
    }
    return notAuthenticated();
}

// Called after the arguments have been checked, so a rejected request costs no token. When the
// account's limit refuses, the token of the address has already been spent.
std::optional<Error> Service::admitWrite(const Caller& caller, AccountId account) {
    const std::int64_t at = now();
    if (int wait = take(writesPerAddress_, "write-address:" + caller.address, at))
        return tooMany(wait);
    if (int wait = take(writesPerAccount_, "write-account:" + std::to_string(account), at))
        return tooMany(wait);
    return std::nullopt;
}

// Returns 0 when admitted, otherwise the seconds to wait. A burst of 0 switches the limit off
// before any bucket is touched. The callers' prefixes keep an address and an identity with the
// same text apart, since shared buckets have one set of names.
int Service::take(RateLimiter& local, const std::string& bucket, std::int64_t at) {
    if (!local.limit().burst) return 0;
    // The store's shared buckets when it has them, so N instances allow the limit once.
    if (std::optional<int> shared = store_.takeSharedToken(bucket, local.limit(), at))
        return *shared;
    return local.take(bucket, at);
}

Result<NameReply> Service::updateDisplayName(const Caller& caller, const std::string& displayName) {
    try {
        AccountId account = 0;
        if (auto e = authenticate(caller, account)) return fail<NameReply>(*e);
        if (!isValidDisplayName(displayName))
            return fail<NameReply>(
                error(400, api::kInvalidDisplayName,
                      "a display name has 3 to 25 characters of text without control characters"));
        if (auto e = admitWrite(caller, account)) return fail<NameReply>(*e);
        // The store compares the folded key and keeps the name as typed, so "Anna" is taken once
        // another account has "ANNA". The attempt has cost a token even when the name is taken.
        switch (store_.setDisplayName(account, displayName, nameKey(displayName))) {
            case NameChange::Changed:
                return succeed(NameReply{displayName});
            case NameChange::Taken:
                return fail<NameReply>(
                    error(409, api::kNameNotAvailable, "another player has this display name"));
            case NameChange::NoAccount:
                // The session was valid but its account was not found, so the client gets the
                // status that sends it back to login.
                break;
        }
        return fail<NameReply>(
            error(401, api::kNotAuthenticated, "the account of this session is gone"));
    } catch (const std::exception&) {
        return fail<NameReply>(storeFailure());
    }
}

Result<StatisticReply> Service::updateStatistic(const Caller& caller, const std::string& statistic,
                                                std::int64_t value) {
    try {
        AccountId account = 0;
        if (auto e = authenticate(caller, account)) return fail<StatisticReply>(*e);
        if (!knownStatistic(statistic))
            return fail<StatisticReply>(
                error(400, api::kUnknownStatistic, "the only statistic is HighScore"));
        // Checked while the value still has 64 bits: after the cast below, 4294967297 would have
        // become 1.
        if (value < api::kMinStatValue || value > api::kMaxStatValue)
            return fail<StatisticReply>(
                error(400, api::kValueOutOfRange, "a value lies between 0 and 100000000"));
        if (auto e = admitWrite(caller, account)) return fail<StatisticReply>(*e);
        const std::int32_t best =
            store_.submitBest(statistic, account, static_cast<std::int32_t>(value), now());
        // The reply carries the stored best, which is higher than the submitted value when that
        // value did not beat it.
        return succeed(StatisticReply{statistic, best});
    } catch (const std::exception&) {
        return fail<StatisticReply>(storeFailure());
    }
}

// Shared by both forms of the board reads. Its upper limit on the rows is also what lets callers
// narrow maxResults to int without loss.
std::optional<Error> Service::checkBoardRequest(const std::string& statistic,
                                                std::int64_t maxResults,
                                                std::int64_t startPosition) {
    if (!knownStatistic(statistic))
        return error(400, api::kUnknownStatistic, "the only statistic is HighScore");
    if (maxResults < 1 || maxResults > api::kMaxBoardRows)
        return error(400, api::kInvalidRequest, "a board has 1 to 100 rows");
    if (startPosition < 0)
        return error(400, api::kInvalidRequest, "the start position is 0 or more");
    return std::nullopt;
}

Result<BoardReply> Service::leaderboard(const Caller& caller, const std::string& statistic,
                                        std::int64_t startPosition, std::int64_t maxResults) {
    try {
        AccountId account = 0;
        // The account serves only as proof of a session here; the rows do not depend on it.
        if (auto e = authenticate(caller, account)) return fail<BoardReply>(*e);
        if (auto e = checkBoardRequest(statistic, maxResults, startPosition))
            return fail<BoardReply>(*e);
        return succeed(
            toReply(store_.boardFrom(statistic, startPosition, static_cast<int>(maxResults))));
    } catch (const std::exception&) {
        return fail<BoardReply>(storeFailure());
    }
}

Result<BoardReply> Service::leaderboardAround(const Caller& caller, const std::string& statistic,
                                              std::int64_t maxResults) {
    try {
        AccountId account = 0;
        if (auto e = authenticate(caller, account)) return fail<BoardReply>(*e);
        if (auto e = checkBoardRequest(statistic, maxResults)) return fail<BoardReply>(*e);
        return succeed(
            toReply(store_.boardAround(statistic, account, static_cast<int>(maxResults))));
    } catch (const std::exception&) {
        return fail<BoardReply>(storeFailure());
    }
}

// When this returns nullopt it has already called done, so the caller must return without calling
// it again. A malformed ticket is answered with an error at once. A session that is not at hand
// gives done(nullopt), which is no refusal: the session may still be valid, and only
// sessionAccount can tell.
std::optional<AccountId> Service::knownCaller(const Caller& caller, const BoardDone& done) {
    const auto hash = ticketHashOf(caller);
    if (!hash) {
        done(fail<BoardReply>(notAuthenticated()));
        return std::nullopt;
    }
    std::optional<AccountId> account = store_.knownSessionAccount(*hash, now());
    if (!account) done(std::nullopt);
    return account;
}

namespace {

// The rows as the answer, or nullopt passed on.
LoopReads::Rows answerWith(Service::BoardDone done) {
    // The callback owns done, because the rows may arrive after the request that asked for them
    // has returned.
    return [done = std::move(done)](std::optional<std::vector<BoardRow>> rows) {
        if (!rows) return done(std::nullopt);
        done(succeed(toReply(std::move(*rows))));
    };
}

}  // namespace

void Service::leaderboard(LoopReads& reads, const Caller& caller, const std::string& statistic,
                          std::int64_t startPosition, std::int64_t maxResults, BoardDone done) {
    const std::optional<AccountId> account = knownCaller(caller, done);
    if (!account) return;
    if (auto e = checkBoardRequest(statistic, maxResults, startPosition))
        return done(fail<BoardReply>(*e));
    // done is moved only here, after the last path that answers directly; moved earlier, it would
    // be empty for the error above.
    reads.boardFrom(statistic, startPosition, static_cast<int>(maxResults),
                    answerWith(std::move(done)));
}

void Service::leaderboardAround(LoopReads& reads, const Caller& caller,
                                const std::string& statistic, std::int64_t maxResults,
                                BoardDone done) {
    const std::optional<AccountId> account = knownCaller(caller, done);
    if (!account) return;
    if (auto e = checkBoardRequest(statistic, maxResults)) return done(fail<BoardReply>(*e));
    // The account found from the ticket is the one the board is centred on, so a caller cannot ask
    // for the surroundings of another.
    reads.boardAround(statistic, *account, static_cast<int>(maxResults),
                      answerWith(std::move(done)));
}

}  // namespace backend::service
