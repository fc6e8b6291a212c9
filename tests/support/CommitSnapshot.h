#pragma once
// The files of a database as a crash right after a commit leaves them, before the saving code
// goes on to copy its write-ahead log into the database: a statement tracer, put on every SQLite
// connection opened while a CommitSnapshot lives, copies the database, its log and the log's
// index when a COMMIT statement has run. Open the store under test after making one.

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace testsupport {

class CommitSnapshot {
public:
    using Files = std::map<std::string, std::string>;  // "", "-wal", "-shm" -> bytes

    CommitSnapshot() {
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&install));
    }
    ~CommitSnapshot() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&install));
        current() = nullptr;
    }
    CommitSnapshot(const CommitSnapshot&) = delete;
    CommitSnapshot& operator=(const CommitSnapshot&) = delete;

    // The files at the last commit; empty before any.
    const Files& files() const { return files_; }
    int commits() const { return commits_; }

    // Writes `files` as the database `file` and its companions, removing any others.
    static void restore(const std::filesystem::path& file, const Files& files) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::path path = file.string() + suffix;
            std::filesystem::remove(path);
            auto it = files.find(suffix);
            if (it != files.end()) std::ofstream(path, std::ios::binary) << it->second;
        }
    }

private:
    static CommitSnapshot*& current() {
        static CommitSnapshot* snapshot = nullptr;
        return snapshot;
    }
    static int install(sqlite3* db, char**, const sqlite3_api_routines*) {
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &afterStatement, nullptr);
        return SQLITE_OK;
    }
    // Called when a statement has finished running.
    static int afterStatement(unsigned, void*, void* statement, void*) {
        auto* stmt = static_cast<sqlite3_stmt*>(statement);
        if (current() && std::string(sqlite3_sql(stmt)) == "COMMIT")
            current()->take(sqlite3_db_filename(sqlite3_db_handle(stmt), "main"));
        return 0;
    }
    void take(const std::string& file) {
        files_.clear();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::ifstream in(file + suffix, std::ios::binary);
            if (in) files_[suffix] = {std::istreambuf_iterator<char>(in), {}};
        }
        ++commits_;
    }

    Files files_;
    int commits_ = 0;
};

}  // namespace testsupport
