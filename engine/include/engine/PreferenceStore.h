#pragma once
// The persistent typed map of the game: 32-bit ints, 32-bit floats and strings under
// case-sensitive keys. Reads and writes work on memory; save() commits the whole map to a
// SQLite file in one transaction (WAL, full sync), so a crash at any moment leaves either the
// old or the new contents; each save also stores a checksum of the rows. At load the file and
// its logs are checked on a private copy, so nothing touches them before they are judged: the
// file is trusted only when SQLite's full integrity check passes, its tables, indexes, meta rows
// and marks are exactly what this store writes, and the rows match their checksum (files from
// before checksums load without one). Otherwise the damaged or foreign file and its logs are
// moved aside untouched to "<file>.damaged-<n>" (+ "-wal", "-shm", "-journal"), a warning naming
// that path is logged and the store starts empty. A log whose committed frames SQLite would skip
// (damaged, cut short, or gone while its index names them) makes the file damaged too: each save
// ends by copying the log into the database and emptying it, so only a crash in between leaves a
// save in the log. The check's copy lives in "<file>.check", removed by the next load when a
// kill left it. An empty file is logged as such. One process at a time should use a file: see
// DataFolderLock.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

class Log;
class ScratchCopy;

class PreferenceStore {
public:
    using Value = std::variant<std::int32_t, float, std::string>;

    // Memory only: save() succeeds and writes nothing.
    explicit PreferenceStore(Log& log);
    // Backed by a SQLite file (created with its folder on the first save when missing).
    PreferenceStore(Log& log, std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // A missing key, or a key that holds another kind, reads as the default.
    std::int32_t getInt(const std::string& key, std::int32_t fallback = 0) const;
    float getFloat(const std::string& key, float fallback = 0.0f) const;
    std::string getString(const std::string& key, const std::string& fallback = "") const;

    void setInt(const std::string& key, std::int32_t value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    // Writes a value of whichever kind it holds.
    void set(const std::string& key, const Value& value);

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Commits the whole map. Returns false (and logs an error) when the file cannot be written;
    // the memory contents stay as they are.
    bool save();

    // Copies the file and its logs, byte for byte, to "<file>.<label>-<n>" (the first n free) and
    // returns that path; an empty path when there is no file, or when the copy failed (logged).
    std::filesystem::path keepCopy(const std::string& label);

    const std::map<std::string, Value>& values() const { return values_; }
    // Changes with every write or delete, and differs between stores: a reader that saw the
    // same number before reads the same values.
    std::uint64_t revision() const { return revision_; }
    const std::filesystem::path& file() const { return file_; }

private:
    enum class FileState { Ours, Empty, Damaged, Foreign, Unavailable };

    void load();
    FileState readFile(ScratchCopy& copy, std::string& detail);
    FileState readCopy(sqlite3* db, std::string& detail);
    std::filesystem::path unusedSidePath(const std::string& label) const;
    void setAside(const std::string& reason);
    bool openForWriting(std::string& failure);
    bool writeValues(std::string& failure);
    bool writeChecksum(std::string& failure);
    void checkpoint();
    void closeFile();

    Log& log_;
    std::filesystem::path file_;
    std::map<std::string, Value> values_;
    std::uint64_t revision_;
    sqlite3* db_ = nullptr;         // open between saves once the file has been written
    bool configured_ = false;       // journal and sync settings applied to db_
    bool readFailed_ = false;       // the file exists but could not be read: never overwrite it
    bool setAsidePending_ = false;  // a damaged file could not be moved away yet
};

}  // namespace engine
