#include "engine/PreferenceStore.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <set>
#include <system_error>

#include "engine/Log.h"

namespace engine {

namespace {

// Marks the file as a preference store of this engine ("PREF"); see PRAGMA application_id.
constexpr int kApplicationId = 0x50524546;
constexpr int kSchemaVersion = 1;

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL,"
    " ivalue INTEGER, fvalue REAL, svalue TEXT);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT);"
    "INSERT OR REPLACE INTO meta(key, value) VALUES('format', 'engine preference store');"
    "INSERT OR REPLACE INTO meta(key, value) VALUES('schema', '1');";

// Owns one prepared statement.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK; }
    int prepareResult() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool exec(sqlite3* db, const char* sql, std::string& failure) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    failure = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

std::int64_t floatBits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float floatFromBits(std::int64_t stored) {
    auto bits = static_cast<std::uint32_t>(stored);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads one row of prefs; false for a row this version cannot make sense of.
bool readRow(sqlite3_stmt* stmt, std::string& key, PreferenceStore::Value& value) {
    key = columnText(stmt, 0);
    switch (sqlite3_column_int(stmt, 1)) {
        case kInt: {
            std::int64_t v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                return false;
            value = static_cast<std::int32_t>(v);
            return true;
        }
        case kFloat:
            // ivalue holds the exact 32 bits (REAL loses NaN and the sign of zero);
            // fvalue is there for people reading the file.
            if (sqlite3_column_type(stmt, 2) == SQLITE_INTEGER)
                value = floatFromBits(sqlite3_column_int64(stmt, 2));
            else
                value = static_cast<float>(sqlite3_column_double(stmt, 3));
            return true;
        case kString:
            value = columnText(stmt, 4);
            return true;
        default:
            return false;
    }
}

bool bindValue(sqlite3_stmt* stmt, const PreferenceStore::Value& value) {
    int rc = SQLITE_OK;
    if (auto* i = std::get_if<std::int32_t>(&value)) {
        rc = sqlite3_bind_int(stmt, 2, kInt);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        rc = sqlite3_bind_int(stmt, 2, kFloat);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 3, floatBits(*f));
        if (rc == SQLITE_OK) rc = sqlite3_bind_double(stmt, 4, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        rc = sqlite3_bind_int(stmt, 2, kString);
        if (rc == SQLITE_OK)
            rc = sqlite3_bind_text(stmt, 5, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    return rc == SQLITE_OK;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path out = file;
    out += suffix;
    return out;
}

}  // namespace

PreferenceStore::PreferenceStore(Log& log) : log_(log) {}

PreferenceStore::PreferenceStore(Log& log, std::filesystem::path file)
    : log_(log), file_(std::move(file)) {
    load();
}

PreferenceStore::~PreferenceStore() {
    closeFile();
}

std::int32_t PreferenceStore::getInt(const std::string& key, std::int32_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : fallback;
}

float PreferenceStore::getFloat(const std::string& key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string PreferenceStore::getString(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : fallback;
}

void PreferenceStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
}
void PreferenceStore::setFloat(const std::string& key, float value) {
    values_[key] = value;
}
void PreferenceStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}
void PreferenceStore::deleteKey(const std::string& key) {
    values_.erase(key);
}
void PreferenceStore::deleteAll() {
    values_.clear();
}

void PreferenceStore::load() {
    values_.clear();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;  // first run: created on the first save

    std::string detail;
    switch (readFile(detail)) {
        case FileState::Ours:
        case FileState::Empty:
            return;
        case FileState::Damaged:
            values_.clear();
            setAside("was unreadable (" + detail + ")");
            return;
        case FileState::Foreign:
            values_.clear();
            setAside("belongs to another program");
            return;
        case FileState::Unavailable:
            // Not damaged, only out of reach (permissions, another process holding it):
            // leave it alone and never write over contents that were not read.
            values_.clear();
            closeFile();
            readFailed_ = true;
            log_.error("Could not read preferences from " + file_.string() + ": " + detail +
                       "; starting with empty preferences that will not be saved");
            return;
    }
}

PreferenceStore::FileState PreferenceStore::readFile(std::string& detail) {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return isDamage(rc) ? FileState::Damaged : FileState::Unavailable;
    }
    sqlite3_busy_timeout(db_, 5000);
    auto failed = [&](int code) {
        detail = sqlite3_errmsg(db_);
        return isDamage(code) ? FileState::Damaged : FileState::Unavailable;
    };

    {
        Statement check(db_, "PRAGMA quick_check");
        if (!check.ok()) return failed(check.prepareResult());
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failed(rc);
        std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") {
            detail = "integrity check: " + verdict;
            return FileState::Damaged;
        }
    }

    int applicationId = 0;
    {
        Statement id(db_, "PRAGMA application_id");
        if (!id.ok()) return failed(id.prepareResult());
        rc = sqlite3_step(id.get());
        if (rc != SQLITE_ROW) return failed(rc);
        applicationId = sqlite3_column_int(id.get(), 0);
    }

    std::set<std::string> tables;
    {
        Statement list(db_, "SELECT name FROM sqlite_schema WHERE type = 'table'");
        if (!list.ok()) return failed(list.prepareResult());
        while ((rc = sqlite3_step(list.get())) == SQLITE_ROW)
            tables.insert(columnText(list.get(), 0));
        if (rc != SQLITE_DONE) return failed(rc);
    }

    if (applicationId != kApplicationId) {
        // A zero-length file, or one whose first save never committed, is simply empty.
        if (applicationId == 0 && tables.empty()) return FileState::Empty;
        return FileState::Foreign;
    }
    if (!tables.count("prefs")) {
        detail = "no prefs table";
        return FileState::Damaged;
    }

    Statement rows(db_, "SELECT key, kind, ivalue, fvalue, svalue FROM prefs");
    if (!rows.ok()) {
        detail = sqlite3_errmsg(db_);
        return FileState::Damaged;
    }
    int skipped = 0;
    std::string key;
    Value value;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        if (readRow(rows.get(), key, value))
            values_[key] = std::move(value);
        else
            ++skipped;
    }
    if (rc != SQLITE_DONE) return failed(rc);
    if (skipped > 0)
        log_.warning("Preference file " + file_.string() + " held " + std::to_string(skipped) +
                     " entries of an unknown kind; they were skipped");
    return FileState::Ours;
}

void PreferenceStore::setAside(const std::string& reason) {
    closeFile();
    std::error_code ec;
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = withSuffix(file_, ".damaged-" + std::to_string(n));
        if (!std::filesystem::exists(target, ec) &&
            !std::filesystem::exists(withSuffix(target, "-wal"), ec))
            break;
    }
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        setAsidePending_ = true;
        log_.error("Preference file " + file_.string() + " " + reason +
                   " and could not be set aside (" + ec.message() +
                   "); starting with empty preferences");
        return;
    }
    setAsidePending_ = false;
    // The journal files belong to the damaged file; keep them with it.
    for (const char* journal : {"-wal", "-shm"}) {
        std::filesystem::path from = withSuffix(file_, journal);
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, withSuffix(target, journal), ec);
    }
    log_.warning("Preference file " + file_.string() + " " + reason +
                 " and has been set aside as " + target.string() +
                 "; starting with empty preferences");
}

bool PreferenceStore::save() {
    if (file_.empty()) return true;
    if (readFailed_) {
        log_.error("Preferences not saved: " + file_.string() +
                   " could not be read at start and is left as it was");
        return false;
    }
    if (setAsidePending_) {
        setAside("is not a preference file");
        if (setAsidePending_) return false;
    }
    std::string failure;
    if (!openForWriting(failure) || !writeValues(failure)) {
        log_.error("Could not save preferences to " + file_.string() + ": " + failure);
        closeFile();
        return false;
    }
    return true;
}

bool PreferenceStore::openForWriting(std::string& failure) {
    if (!db_) {
        std::error_code ec;
        if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
        int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) {
            failure = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            return false;
        }
        sqlite3_busy_timeout(db_, 5000);
        configured_ = false;
    }
    if (configured_) return true;
    // WAL with a full sync on every commit: a commit that returned survives a power cut, and
    // one that was cut short is never seen.
    {
        Statement journal(db_, "PRAGMA journal_mode=WAL");
        if (!journal.ok() || sqlite3_step(journal.get()) != SQLITE_ROW ||
            columnText(journal.get(), 0) != "wal") {
            failure = "cannot use a write-ahead log (" + std::string(sqlite3_errmsg(db_)) + ")";
            return false;
        }
    }
    if (!exec(db_, "PRAGMA synchronous=FULL", failure)) return false;
    configured_ = true;
    return true;
}

// The whole map in one transaction: readers see the old contents or the new, never a mix.
bool PreferenceStore::writeValues(std::string& failure) {
    if (!exec(db_, "BEGIN IMMEDIATE", failure)) return false;
    auto abandon = [&] {
        std::string ignored;
        exec(db_, "ROLLBACK", ignored);
        return false;
    };
    const std::string header = "PRAGMA application_id=" + std::to_string(kApplicationId) +
                               "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";";
    if (!exec(db_, kSchema, failure) || !exec(db_, header.c_str(), failure) ||
        !exec(db_, "DELETE FROM prefs", failure))
        return abandon();

    Statement insert(
        db_, "INSERT INTO prefs(key, kind, ivalue, fvalue, svalue) VALUES(?1, ?2, ?3, ?4, ?5)");
    if (!insert.ok()) {
        failure = sqlite3_errmsg(db_);
        return abandon();
    }
    for (const auto& [key, value] : values_) {
        sqlite3_stmt* stmt = insert.get();
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) !=
                SQLITE_OK ||
            !bindValue(stmt, value) || sqlite3_step(stmt) != SQLITE_DONE) {
            failure = sqlite3_errmsg(db_);
            return abandon();
        }
    }
    if (!exec(db_, "COMMIT", failure)) return abandon();
    return true;
}

void PreferenceStore::closeFile() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    configured_ = false;
}

}  // namespace engine
