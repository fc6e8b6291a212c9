#include "engine/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include "WriteAheadLog.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Marks the file as a preference store of this engine ("PREF"); see PRAGMA application_id.
constexpr int kApplicationId = 0x50524546;
constexpr int kSchemaVersion = 1;

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

constexpr const char* kTables =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL,"
    " ivalue INTEGER, fvalue REAL, svalue TEXT);"
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT);";
constexpr const char* kMetaRows =
    "INSERT OR REPLACE INTO meta(key, value) VALUES('format', 'engine preference store');"
    "INSERT OR REPLACE INTO meta(key, value) VALUES('schema', '1');";
constexpr const char* kFormat = "engine preference store";
constexpr const char* kChecksumKey = "checksum";
constexpr const char* kRowsInKeyOrder =
    "SELECT key, kind, ivalue, fvalue, svalue FROM prefs ORDER BY key";

// The logs SQLite keeps beside a database; they belong to it and travel with it.
constexpr std::array<const char*, 3> kCompanions = {"-wal", "-shm", "-journal"};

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

// Reading a private copy fails for want of memory, disk or access; anything else SQLite
// refuses in it (not a database, corrupt, unsupported format) is in the bytes.
bool isDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOMEM:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_INTERRUPT:
            return false;
        default:
            return true;
    }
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

// FNV-1a over every stored column of every row in key order, with each column's SQLite type:
// any changed byte of a row changes it. Written at each save, it catches what no SQLite check
// can see, such as a flipped bit inside a value.
class RowChecksum {
public:
    void addRow(sqlite3_stmt* stmt) {
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) addColumn(stmt, column);
    }
    std::string hex() const {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string out;
        for (int shift = 60; shift >= 0; shift -= 4) out += kDigits[(hash_ >> shift) & 0xf];
        return out;
    }

private:
    void addColumn(sqlite3_stmt* stmt, int column) {
        int type = sqlite3_column_type(stmt, column);
        addByte(static_cast<unsigned char>(type));
        switch (type) {
            case SQLITE_INTEGER:
                addWord(static_cast<std::uint64_t>(sqlite3_column_int64(stmt, column)));
                break;
            case SQLITE_FLOAT: {
                double value = sqlite3_column_double(stmt, column);
                std::uint64_t bits;
                std::memcpy(&bits, &value, sizeof bits);
                addWord(bits);
                break;
            }
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void* data = type == SQLITE_TEXT
                                       ? static_cast<const void*>(sqlite3_column_text(stmt, column))
                                       : sqlite3_column_blob(stmt, column);
                auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
                addWord(size);
                for (std::size_t i = 0; i < size; ++i)
                    addByte(static_cast<const unsigned char*>(data)[i]);
                break;
            }
            default:
                break;  // NULL: the type alone
        }
    }
    void addWord(std::uint64_t word) {
        for (int shift = 0; shift < 64; shift += 8)
            addByte(static_cast<unsigned char>(word >> shift));
    }
    void addByte(unsigned char byte) {
        hash_ ^= byte;
        hash_ *= 0x100000001b3ull;
    }

    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

// The checksum of the prefs rows as they are stored; false when they cannot be read.
bool checksumOfRows(sqlite3* db, std::string& hex) {
    Statement rows(db, kRowsInKeyOrder);
    if (!rows.ok()) return false;
    RowChecksum sum;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) sum.addRow(rows.get());
    hex = sum.hex();
    return rc == SQLITE_DONE;
}

// One line per sqlite_schema entry: type, name, table and SQL (NULL marked apart from text).
using SchemaLines = std::vector<std::string>;

int readSchema(sqlite3* db, SchemaLines& lines) {
    Statement list(db, "SELECT type, name, tbl_name, sql, sql IS NULL FROM sqlite_schema");
    if (!list.ok()) return list.prepareResult();
    int rc;
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
        std::string line;
        for (int column = 0; column < 3; ++column) line += columnText(list.get(), column) + '\n';
        line += sqlite3_column_int(list.get(), 4) ? "(null)" : "sql " + columnText(list.get(), 3);
        lines.push_back(std::move(line));
    }
    std::sort(lines.begin(), lines.end());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Exactly what this store creates: its two tables with their key indexes, as SQLite records
// them (made once in memory, so the text is SQLite's own).
const SchemaLines& ourSchema() {
    static const SchemaLines lines = [] {
        SchemaLines out;
        sqlite3* db = nullptr;
        if (sqlite3_open(":memory:", &db) == SQLITE_OK &&
            sqlite3_exec(db, kTables, nullptr, nullptr, nullptr) == SQLITE_OK)
            readSchema(db, out);
        sqlite3_close(db);
        return out;
    }();
    return lines;
}

// Copies byte for byte the database and each of its logs that exist to `to` (+ the same
// suffixes); false with the reason when one cannot be copied.
bool copyWithLogs(const std::filesystem::path& from, const std::filesystem::path& to,
                  std::string& failure) {
    std::error_code ec;
    for (const char* suffix : {"", kCompanions[0], kCompanions[1], kCompanions[2]}) {
        std::filesystem::path source = withSuffix(from, suffix);
        if (!std::filesystem::exists(source, ec)) continue;
        if (!std::filesystem::copy_file(source, withSuffix(to, suffix), ec)) {
            failure = "cannot copy " + source.string() + " (" + ec.message() + ")";
            return false;
        }
    }
    return true;
}

}  // namespace

// A private copy of a database with its logs, checked and read there so that SQLite never
// opens (and so never checkpoints or rolls back into) the player's file before it is judged.
// It lives beside the file, under a fixed name: a copy left by a program killed during the
// check is removed by the next start, and nothing is written outside the data folder.
class ScratchCopy {
public:
    explicit ScratchCopy(const std::filesystem::path& original)
        : folder_(withSuffix(original, ".check")), file_(folder_ / "prefs") {}
    ~ScratchCopy() { remove(); }

    // Copies byte for byte each of the database and its logs that exist.
    bool make(const std::filesystem::path& original, std::string& failure) {
        std::error_code ec;
        remove();
        if (!std::filesystem::create_directory(folder_, ec)) {
            failure = "no room to check it in " + folder_.string() +
                      (ec ? " (" + ec.message() + ")" : "");
            return false;
        }
        return copyWithLogs(original, file_, failure);
    }
    const std::filesystem::path& file() const { return file_; }

private:
    void remove() {
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);  // a symbolic link is removed, not followed
    }

    std::filesystem::path folder_, file_;
};

namespace {

// What SQLite reads as a database with no tables is one only when it is empty or starts as one:
// SQLite takes a file shorter than its header (one byte, say) for an empty database.
bool emptyOrDatabase(const std::filesystem::path& file) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its NUL: 16 bytes
    std::ifstream in(file, std::ios::binary);
    char start[sizeof kHeader] = {};
    in.read(start, sizeof start);
    return in.gcount() == 0 ||
           (in.gcount() == sizeof start && std::memcmp(start, kHeader, sizeof start) == 0);
}

// Owns one connection.
class Connection {
public:
    ~Connection() { sqlite3_close_v2(db_); }
    int open(const std::filesystem::path& file) {
        return sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Every meta row; a key or value that is not text reads as a row this store never writes.
int readMeta(sqlite3* db, std::map<std::string, std::string>& rows) {
    Statement list(db, "SELECT key, value FROM meta");
    if (!list.ok()) return list.prepareResult();
    int rc;
    while ((rc = sqlite3_step(list.get())) == SQLITE_ROW) {
        bool text = sqlite3_column_type(list.get(), 0) == SQLITE_TEXT &&
                    sqlite3_column_type(list.get(), 1) == SQLITE_TEXT;
        rows[text ? columnText(list.get(), 0) : "(not text)"] = columnText(list.get(), 1);
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A header can let SQLite read a file that it then refuses to write (a newer write version):
// kept, such a file would never take another save. Tried on the copy, and rolled back.
bool writable(sqlite3* db, std::string& detail) {
    std::string failure;
    bool ok = exec(db, "BEGIN IMMEDIATE; CREATE TABLE probe_of_writing(x);", failure);
    std::string ignored;
    exec(db, "ROLLBACK", ignored);
    if (!ok) detail = "SQLite would not write it: " + failure;
    return ok;
}

// The single value of a PRAGMA that returns one.
int pragmaInt(sqlite3* db, const char* sql, int& value) {
    Statement pragma(db, sql);
    if (!pragma.ok()) return pragma.prepareResult();
    int rc = sqlite3_step(pragma.get());
    if (rc != SQLITE_ROW) return rc;
    value = sqlite3_column_int(pragma.get(), 0);
    return SQLITE_OK;
}

// One count for every store of the process, so that no two stores show the same revision.
std::uint64_t nextRevision() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

}  // namespace

PreferenceStore::PreferenceStore(Log& log) : log_(log), revision_(nextRevision()) {}

PreferenceStore::PreferenceStore(Log& log, std::filesystem::path file)
    : log_(log), file_(std::move(file)), revision_(nextRevision()) {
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
    revision_ = nextRevision();
}
void PreferenceStore::setFloat(const std::string& key, float value) {
    values_[key] = value;
    revision_ = nextRevision();
}
void PreferenceStore::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    revision_ = nextRevision();
}
void PreferenceStore::set(const std::string& key, const Value& value) {
    values_[key] = value;
    revision_ = nextRevision();
}

bool PreferenceStore::hasKey(const std::string& key) const {
    return values_.count(key) != 0;
}
void PreferenceStore::deleteKey(const std::string& key) {
    values_.erase(key);
    revision_ = nextRevision();
}
void PreferenceStore::deleteAll() {
    values_.clear();
    revision_ = nextRevision();
}

void PreferenceStore::load() {
    values_.clear();
    ScratchCopy scratch(file_);  // made, and a leftover of a killed start removed, here
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) {
        // First run: the file is created on the first save. Logs left without their database
        // would be replayed into (or deleted by) that new file: they are kept apart instead.
        for (const char* log : {"-wal", "-journal"})
            if (std::filesystem::exists(withSuffix(file_, log), ec)) {
                setAside("was unreadable (its logs are there but the database is missing)");
                return;
            }
        return;
    }

    std::string detail;
    switch (readFile(scratch, detail)) {
        case FileState::Ours:
            return;
        case FileState::Empty:
            log_.warning("Preference file " + file_.string() +
                         " is empty; starting with empty preferences");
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
            // Not damaged, only out of reach (permissions, no room for the copy to check):
            // leave it alone and never write over contents that were not read.
            values_.clear();
            readFailed_ = true;
            log_.error("Could not read preferences from " + file_.string() + ": " + detail +
                       "; starting with empty preferences that will not be saved");
            return;
    }
}

// Judges a private copy: SQLite would checkpoint a log into the file, or roll a journal back
// into it, as soon as it opened the original. The log is read first, as SQLite leaves it.
PreferenceStore::FileState PreferenceStore::readFile(ScratchCopy& copy, std::string& detail) {
    if (!copy.make(file_, detail)) return FileState::Unavailable;
    writeAheadLog::Verdict log =
        writeAheadLog::inspect(withSuffix(copy.file(), "-wal"), withSuffix(copy.file(), "-shm"));
    if (log.lostCommits) {
        detail = log.detail;
        return FileState::Damaged;
    }
    Connection db;
    int rc = db.open(copy.file());
    if (rc != SQLITE_OK) {
        detail = db.get() ? sqlite3_errmsg(db.get()) : sqlite3_errstr(rc);
        return isDamage(rc) ? FileState::Damaged : FileState::Unavailable;
    }
    FileState state = readCopy(db.get(), detail);
    if (state == FileState::Empty && !emptyOrDatabase(copy.file())) {
        detail = "not an SQLite database";
        return FileState::Damaged;
    }
    return state;
}

// Trusts the file only when SQLite's full check passes, the schema and the meta rows are
// exactly what this store writes, and the rows match their checksum (when the file has one:
// older files do not). Fills values_ only then.
PreferenceStore::FileState PreferenceStore::readCopy(sqlite3* db, std::string& detail) {
    auto failed = [&](int code) {
        detail = sqlite3_errmsg(db);
        return isDamage(code) ? FileState::Damaged : FileState::Unavailable;
    };
    {
        // integrity_check, unlike quick_check, also compares every table with its indexes.
        Statement check(db, "PRAGMA integrity_check");
        if (!check.ok()) return failed(check.prepareResult());
        int rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) return failed(rc);
        std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") {
            detail = "integrity check: " + verdict;
            return FileState::Damaged;
        }
    }
    int applicationId = 0, version = 0;
    SchemaLines schema;
    if (int rc = pragmaInt(db, "PRAGMA application_id", applicationId)) return failed(rc);
    if (int rc = pragmaInt(db, "PRAGMA user_version", version)) return failed(rc);
    if (int rc = readSchema(db, schema)) return failed(rc);

    if (applicationId != kApplicationId) {
        // A zero-length file, or one whose first save never committed, holds nothing at all.
        if (applicationId == 0 && version == 0 && schema.empty())
            return writable(db, detail) ? FileState::Empty : FileState::Damaged;
        return FileState::Foreign;
    }
    if (version != kSchemaVersion) {
        detail = "schema version " + std::to_string(version);
        return FileState::Damaged;
    }
    if (schema != ourSchema()) {
        detail = "tables or indexes this store does not make";
        return FileState::Damaged;
    }
    std::map<std::string, std::string> meta;
    if (int rc = readMeta(db, meta)) return failed(rc);
    std::string checksum = meta[kChecksumKey];
    meta.erase(kChecksumKey);
    if (meta != std::map<std::string, std::string>{{"format", kFormat},
                                                   {"schema", std::to_string(kSchemaVersion)}}) {
        detail = "meta rows this store does not write";
        return FileState::Damaged;
    }

    Statement rows(db, kRowsInKeyOrder);
    if (!rows.ok()) return failed(rows.prepareResult());
    RowChecksum sum;
    std::map<std::string, Value> values;
    int skipped = 0, rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sum.addRow(rows.get());  // first: reading a column as another type converts it
        std::string key;
        Value value;
        if (readRow(rows.get(), key, value))
            values[key] = std::move(value);
        else
            ++skipped;
    }
    if (rc != SQLITE_DONE) return failed(rc);
    if (!checksum.empty() && checksum != sum.hex()) {
        detail = "the rows do not match their checksum";
        return FileState::Damaged;
    }
    if (!writable(db, detail)) return FileState::Damaged;
    values_ = std::move(values);
    if (skipped > 0)
        log_.warning("Preference file " + file_.string() + " held " + std::to_string(skipped) +
                     " entries of an unknown kind; they were skipped");
    return FileState::Ours;
}

// "<file>.<label>-<n>" for the first n that neither a file nor any of its logs uses.
std::filesystem::path PreferenceStore::unusedSidePath(const std::string& label) const {
    std::error_code ec;
    auto anyOf = [&ec](const std::filesystem::path& base) {
        if (std::filesystem::exists(base, ec)) return true;
        for (const char* log : kCompanions)
            if (std::filesystem::exists(withSuffix(base, log), ec)) return true;
        return false;
    };
    std::filesystem::path target;
    for (int n = 1;; ++n) {
        target = withSuffix(file_, "." + label + "-" + std::to_string(n));
        if (!anyOf(target)) return target;
    }
}

std::filesystem::path PreferenceStore::keepCopy(const std::string& label) {
    std::error_code ec;
    if (file_.empty() || !std::filesystem::exists(file_, ec)) return {};
    const std::filesystem::path target = unusedSidePath(label);
    std::string failure;
    if (copyWithLogs(file_, target, failure)) return target;
    for (const char* suffix : {"", kCompanions[0], kCompanions[1], kCompanions[2]})
        std::filesystem::remove(withSuffix(target, suffix), ec);  // no half copy stays
    log_.error("Could not keep a copy of " + file_.string() + " as " + target.string() + ": " +
               failure);
    return {};
}

// Moves the database and its logs, untouched, to "<file>.damaged-<n>" plus the same suffixes.
void PreferenceStore::setAside(const std::string& reason) {
    closeFile();
    std::error_code ec;
    const std::filesystem::path target = unusedSidePath("damaged");
    // The database first: when it cannot move, its logs stay with it.
    std::string failure;
    for (const char* suffix : {"", kCompanions[0], kCompanions[1], kCompanions[2]}) {
        std::filesystem::path from = withSuffix(file_, suffix);
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, withSuffix(target, suffix), ec);
        if (ec) {
            failure = ec.message();
            break;
        }
    }
    if (!failure.empty()) {
        setAsidePending_ = true;
        log_.error("Preference file " + file_.string() + " " + reason +
                   " and could not be set aside (" + failure +
                   "); starting with empty preferences");
        return;
    }
    setAsidePending_ = false;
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
    checkpoint();
    return true;
}

// A finished save never lives only in the log, where damage, a cut or a deletion would give the
// older contents back without a trace: the log is copied into the database, which is synced,
// and then emptied. Only a crash between the commit and this leaves a save in the log.
void PreferenceStore::checkpoint() {
    Statement step(db_, "PRAGMA wal_checkpoint(TRUNCATE)");
    int rc = step.ok() ? sqlite3_step(step.get()) : step.prepareResult();
    if (rc == SQLITE_ROW && sqlite3_column_int(step.get(), 0) == 0) return;
    const std::string why =
        rc == SQLITE_ROW ? "another connection is reading it" : sqlite3_errmsg(db_);
    log_.warning("Preferences saved to " + file_.string() +
                 " stay in its write-ahead log for now (" + why + ")");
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
    if (!exec(db_, kTables, failure) || !exec(db_, kMetaRows, failure) ||
        !exec(db_, header.c_str(), failure) || !exec(db_, "DELETE FROM prefs", failure))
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
    if (!writeChecksum(failure) || !exec(db_, "COMMIT", failure)) return abandon();
    return true;
}

// Read back from the rows just written, so it covers exactly what a later load will read.
bool PreferenceStore::writeChecksum(std::string& failure) {
    std::string checksum;
    Statement mark(db_, "INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)");
    if (!checksumOfRows(db_, checksum) || !mark.ok() ||
        sqlite3_bind_text(mark.get(), 1, kChecksumKey, -1, SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_bind_text(mark.get(), 2, checksum.data(), static_cast<int>(checksum.size()),
                          SQLITE_STATIC) != SQLITE_OK ||
        sqlite3_step(mark.get()) != SQLITE_DONE) {
        failure = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void PreferenceStore::closeFile() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    configured_ = false;
}

}  // namespace engine
