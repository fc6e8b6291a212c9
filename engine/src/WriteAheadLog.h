#pragma once
// Reads what SQLite's write-ahead log beside a database holds beyond what SQLite itself will
// replay from it. SQLite replays the frames of a log up to the last commit frame of the run whose
// salts and checksums hold, and ignores the rest without a word: a damaged frame inside a
// committed save, a cut-short log or a deleted one would give the older contents back silently.
// SQLite has no call that reports this, so the log and its index are read here, by the layout
// SQLite documents for them (fileformat "The Write-Ahead Log" and walformat "The WAL-Index").

#include <filesystem>
#include <string>

namespace engine::writeAheadLog {

struct Verdict {
    bool lostCommits = false;  // committed saves that SQLite will not replay
    std::string detail;        // why, for the log line
};

// `log` is the "-wal" file and `index` the "-shm" file of one database; either may be missing.
// A log left by a write that was cut short (frames of a save that never committed) is sound.
Verdict inspect(const std::filesystem::path& log, const std::filesystem::path& index);

}  // namespace engine::writeAheadLog
