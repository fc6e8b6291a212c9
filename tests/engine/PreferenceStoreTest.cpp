/*
 * Tests a preference store that keeps typed values in memory and writes them to a SQLite file on
 * save. Most tests save through one store, change the files behind its back, and open a second
 * store on the same path. The second must show exactly the saved values, or start empty and move
 * the files aside unchanged with a warning. Helpers read and write raw bytes, run SQL over a
 * separate connection, and copy a database with its write-ahead log as a crash would leave them.
 * The last test kills a saving child process again and again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <tuple>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "tests/support/CommitSnapshot.h"
#include "tests/support/EndWithParent.h"
#include "tests/support/SameValues.h"
#include "tests/support/TempDir.h"

namespace enginetest {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
using Values = std::map<std::string, PreferenceStore::Value>;

using testsupport::sameValues;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps the bytes as given, and the stream's destructor closes the file, so it is
    // complete when the function returns.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs SQL on a file with the plain SQLite API, as another program would.
void runSql(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A fatal assertion leaves this helper but not the test that called it, which goes on with its
    // next line.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    // Closing the last connection to a database in WAL mode copies the log into the main file and
    // removes it. The store opened next therefore finds one file.
    sqlite3_close(db);
}

std::string queryText(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    // Gives the first column of the first row as text. A failed statement, no row and NULL all
    // come back as an empty string, so callers compare with a value that is not empty.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        if (auto* text = sqlite3_column_text(stmt, 0)) out = reinterpret_cast<const char*>(text);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
}

// Equal bytes; on a difference, says where instead of printing both files.
::testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    // Walks to the first differing byte, or to the end of the shorter text when one is the start
    // of the other: "abc" against "abcd" reports offset 3.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                         << ", first difference at offset " << at;
}

using Files = std::map<std::string, std::string>;  // file name -> bytes

::testing::AssertionResult sameFiles(const Files& actual, const Files& expected) {
    // Two passes are needed: this one finds missing and changed files, the second finds files that
    // should not be there.
    for (const auto& [name, bytes] : expected) {
        auto it = actual.find(name);
        if (it == actual.end()) return ::testing::AssertionFailure() << name << " is missing";
        if (auto same = sameBytes(it->second, bytes); !same) return same << " in " << name;
    }
    for (const auto& [name, bytes] : actual)
        if (!expected.count(name)) return ::testing::AssertionFailure() << name << " appeared";
    return ::testing::AssertionSuccess();
}

// Every file in a folder with its bytes.
Files filesIn(const std::filesystem::path& folder) {
    // Keyed by bare file name, without the folder; subfolders are left out.
    Files files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path out = file;
    // += joins the text directly, where / would start a new path part: "prefs.db" and "-wal" give
    // "prefs.db-wal".
    out += suffix;
    return out;
}

// The database and its logs as a crash would leave them right after `sql` committed: copied
// while the connection is still open, before closing checkpoints the log into the database.
Files afterCommitWithoutClose(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    // Keyed by suffix, with the empty suffix for the database itself, so the set can be written
    // back under another name.
    Files files;
    for (const char* suffix : {"", "-wal", "-shm"})
        if (std::filesystem::exists(withSuffix(file, suffix)))
            files[suffix] = readFile(withSuffix(file, suffix));
    sqlite3_close(db);
    return files;
}

// Replaces the first `from` inside one page of the file; the page must hold it.
void replaceInPage(const std::filesystem::path& file, int page, const std::string& from,
                   const std::string& to) {
    // Equal lengths keep every offset in the page right. The page stays well formed and just its
    // content is wrong, which is the kind of damage these cases need.
    ASSERT_EQ(from.size(), to.size());
    constexpr std::size_t kPageSize = 4096;
    std::string bytes = readFile(file);
    // SQLite counts pages from 1, so page 3 starts at byte 8192.
    std::size_t at = bytes.find(from, (page - 1) * kPageSize);
    ASSERT_LE(at + from.size(), page * kPageSize) << from << " is not in page " << page;
    bytes.replace(at, from.size(), to);
    writeFile(file, bytes);
}

// Sizes from SQLite's log format: one file header, then frames that each hold a 24-byte header and
// one page. They hold just for databases with 4096-byte pages.
constexpr std::size_t kLogHeaderSize = 32;
constexpr std::size_t kFrameSize = 24 + 4096;

// Whole frames in the bytes of a write-ahead log.
std::size_t frames(const std::string& log) {
    // The test for a short log comes first because the sizes are unsigned and the subtraction
    // would wrap. A part of a frame at the end is not counted: 32 + 2 * 4120 + 100 bytes give 2.
    return log.size() < kLogHeaderSize ? 0 : (log.size() - kLogHeaderSize) / kFrameSize;
}

int rootPageOf(const std::filesystem::path& file, const std::string& name) {
    // A table or index small enough for one page lives wholly in its root page, so that is where
    // replaceInPage can find its text. An unknown name gives an empty string, and stoi throws.
    return std::stoi(
        queryText(file, "SELECT rootpage FROM sqlite_schema WHERE name = '" + name + "'"));
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir.path() / "prefs.db"; }

    testsupport::TempDir dir;
    engine::Log log;
    // Listens from the start of each test. Tests with several cases clear it between them, so a
    // message from one case cannot satisfy the next.
    LogCapture capture{log};
};

TEST_F(PreferenceStoreTest, EveryKindAndTrickyKeysSurviveSaveAndReopen) {
    // Filled from the store's memory after the save. The inner block then destroys the store, so
    // the values read later can come just from the file.
    Values written;
    {
        PreferenceStore store(log, file());
        store.setInt("a b", 7);
        store.setInt("x.y", -3);
        // Three keys that differ only in case must stay three rows; a key column that ignored case
        // would merge them.
        store.setInt("Key", 1);
        store.setInt("key", 2);
        store.setInt("KEY", 3);
        store.setInt("min", std::numeric_limits<std::int32_t>::min());
        store.setInt("max", std::numeric_limits<std::int32_t>::max());
        store.setFloat("tenth", 0.1f);
        store.setFloat("negative zero", -0.0f);
        store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.setFloat("infinity", -std::numeric_limits<float>::infinity());
        store.setFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.setFloat("huge", std::numeric_limits<float>::max());
        store.setString("empty", "");
        // The value must be stored as text. Pasted into a statement, its quote would end the
        // literal and the rest would run as SQL.
        store.setString("quote's", "'); DROP TABLE prefs; --");
        store.setString("unicode", "Grüße, 世界");
        // The explicit length is needed: built from the literal alone, the string would stop at
        // the zero byte and hold just "a".
        store.setString("with nul", std::string("a\0b", 3));
        store.setString("", "empty key");
        ASSERT_TRUE(store.save());
        written = store.values();
    }
    PreferenceStore reopened(log, file());
    // Plain == on the maps would fail here, because NaN is not equal to itself.
    EXPECT_TRUE(sameValues(reopened.values(), written));
    EXPECT_EQ(reopened.getInt("Key"), 1);
    EXPECT_EQ(reopened.getInt("key"), 2);
    EXPECT_EQ(reopened.getInt("KEY"), 3);
    EXPECT_EQ(reopened.getFloat("tenth"), 0.1f);
    // -0.0f == 0.0f is true, so only the sign bit shows whether the minus survived.
    EXPECT_TRUE(std::signbit(reopened.getFloat("negative zero")));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(PreferenceStoreTest, EveryWriteOrDeleteChangesTheRevisionAndReadsDoNot) {
    engine::PreferenceStore store(log);
    store.setInt("kept", 1);
    // The changes run in this order on one store: writing the same int again follows the first
    // write, and deleteKey finds the key that the earlier lines set.
    const std::vector<std::pair<const char*, std::function<void(engine::PreferenceStore&)>>>
        changes{
            {"setInt", [](auto& s) { s.setInt("a", 1); }},
            {"the same int again", [](auto& s) { s.setInt("a", 1); }},
            {"setFloat", [](auto& s) { s.setFloat("b", 0.5f); }},
            {"setString", [](auto& s) { s.setString("c", "x"); }},
            {"set", [](auto& s) { s.set("a", engine::PreferenceStore::Value{2}); }},
            {"deleteKey", [](auto& s) { s.deleteKey("a"); }},
            {"deleteAll", [](auto& s) { s.deleteAll(); }},
        };
    for (const auto& [what, change] : changes) {
        std::uint64_t before = store.revision();
        (void)store.getInt("kept");
        (void)store.hasKey("kept");
        (void)store.values();
        // The three reads above must leave the number alone, so a caller can compare revisions to
        // learn whether anything was written.
        EXPECT_EQ(store.revision(), before) << "reads before " << what;
        change(store);
        // Also holds for writing an equal value: the revision counts writes, not differences.
        EXPECT_NE(store.revision(), before) << what;
    }
    // A store made later never shows a number an earlier one showed.
    engine::PreferenceStore other(log);
    // Rules out a counter that starts at the same number in each store. Someone who remembers a
    // revision could then take a new store for the old one.
    EXPECT_NE(other.revision(), store.revision());
    engine::PreferenceStore onFile(log, file());
    EXPECT_NE(onFile.revision(), other.revision());
}

TEST_F(PreferenceStoreTest, MissingKeysAndOtherKindsReadTheDefault) {
    PreferenceStore store(log);
    store.setInt("int", 5);
    store.setFloat("float", 2.5f);
    store.setString("string", "text");

    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_EQ(store.getInt("missing", 9), 9);
    EXPECT_EQ(store.getFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store.getString("missing", "fallback"), "fallback");

    // Kinds are not converted: an int read as a float, or a float as an int, gives the caller's
    // default.
    EXPECT_EQ(store.getInt("float", -1), -1);
    EXPECT_EQ(store.getInt("string", -1), -1);
    EXPECT_EQ(store.getFloat("int", -1), -1);
    EXPECT_EQ(store.getString("int", "d"), "d");
    EXPECT_EQ(store.getInt("Int", -1), -1);  // keys are case-sensitive

    store.setString("int", "now a string");  // a write replaces the kind
    EXPECT_EQ(store.getString("int"), "now a string");
    // The int that was stored under this key is gone, not hidden behind the string, so the read
    // falls back to 0.
    EXPECT_EQ(store.getInt("int"), 0);
    EXPECT_TRUE(store.hasKey("int"));
    store.deleteKey("int");
    EXPECT_FALSE(store.hasKey("int"));
    EXPECT_TRUE(store.save());  // memory only: nothing to write, nothing fails
}

TEST_F(PreferenceStoreTest, DeleteAllThenSaveEmptiesTheFile) {
    {
        PreferenceStore store(log, file());
        store.setInt("gold", 10);
        store.setString("name", "x");
        ASSERT_TRUE(store.save());
        // The second save has to remove rows that the first one wrote. A save that only wrote the
        // present keys would leave both in the file.
        store.deleteAll();
        EXPECT_TRUE(store.values().empty());
        ASSERT_TRUE(store.save());
    }
    PreferenceStore reopened(log, file());
    EXPECT_TRUE(reopened.values().empty());
    EXPECT_FALSE(reopened.hasKey("gold"));
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(PreferenceStoreTest, FileIsPlainSqliteInWalModeWithOurMarks) {
    PreferenceStore store(log, dir.path() / "nested" / "folders" / "prefs.db");
    store.setFloat("volume", 1.0f);
    ASSERT_TRUE(store.save());  // creates the missing folders
    auto path = store.file();
    // WAL mode is recorded in the database file, so a separate connection sees it too.
    EXPECT_EQ(queryText(path, "PRAGMA journal_mode"), "wal");
    EXPECT_NE(queryText(path, "PRAGMA application_id"), "0");
    // "1.0" shows that the value is stored as a real number; an integer column value would read as
    // "1".
    EXPECT_EQ(queryText(path, "SELECT fvalue FROM prefs WHERE key = 'volume'"), "1.0");
    EXPECT_EQ(queryText(path, "SELECT value FROM meta WHERE key = 'format'"),
              "engine preference store");
}

TEST_F(PreferenceStoreTest, GarbageFileIsSetAsideAndTheStoreStartsEmpty) {
    const std::string garbage = "this is not a database, just some text\n" + std::string(5000, 'z');
    writeFile(file(), garbage);
    // Takes the first free name, so the store has to move on to number 2 instead of overwriting an
    // older damaged file.
    writeFile(dir.path() / "prefs.db.damaged-1", "an older damaged file");

    PreferenceStore store(log, file());
    EXPECT_TRUE(store.values().empty());
    auto aside = dir.path() / "prefs.db.damaged-2";
    EXPECT_EQ(readFile(aside), garbage);
    // The file is moved, not copied. The name is free again and the save below starts a new
    // database there.
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_TRUE(capture.contains(LogLevel::Warning,
                                 "Preference file " + file().string() +
                                     " was unreadable (file is not a database) and has been set "
                                     "aside as " +
                                     aside.string() + "; starting with empty preferences"));

    store.setInt("fresh", 1);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(PreferenceStore(log, file()).getInt("fresh"), 1);
}

TEST_F(PreferenceStoreTest, CorruptPagesAreDetectedAndSetAside) {
    {
        PreferenceStore store(log, file());
        // Enough rows to spread over many pages, as the damage below leaves the first two alone.
        for (int i = 0; i < 3000; ++i)
            store.setString("key " + std::to_string(i), std::string(40, 'a' + i % 26));
        ASSERT_TRUE(store.save());
    }  // closing checkpoints the log into the main file
    std::string bytes = readFile(file());
    ASSERT_GT(bytes.size(), 40000u);
    // Overwrites bytes 16 to 79 of each page from the third on, where a well-filled page keeps the
    // list of its cells. The file header stays intact, so the file still opens as a database and
    // the damage shows only when its pages are checked.
    for (std::size_t i = 8192; i < bytes.size(); i += 4096)
        for (std::size_t k = 0; k < 64; ++k) bytes[i + 16 + k] = static_cast<char>(0xA5);
    writeFile(file(), bytes);

    PreferenceStore store(log, file());
    EXPECT_TRUE(store.values().empty());
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.db.damaged-1"));
    EXPECT_TRUE(capture.mentions(LogLevel::Warning, "has been set aside as"));
}

// Damage that SQLite's quick check (or any SQLite check) does not see, and changes no writer of
// this store makes: each leaves a file that is set aside as it was, never read as progress.
TEST_F(PreferenceStoreTest, FileIsTrustedOnlyWhenEveryCheckPasses) {
    struct Case {
        const char* name;
        // Runs on a closed database, after the first store has copied its log into it and gone.
        std::function<void(const std::filesystem::path&)> damage;
    };
    const Case cases[] = {
        {"key renamed in the table row, not in its index",
         [](const auto& f) { replaceInPage(f, rootPageOf(f, "prefs"), "firstGame", "FirstGame"); }},
        {"one byte of a value changed",
         [](const auto& f) {
             // Changes one letter in place. The page structure stays valid, so the content itself
             // has to be compared with something, such as the stored checksum.
             replaceInPage(f, rootPageOf(f, "prefs"), "Ann the Bold", "Ann the Bolt");
         }},
        {"another table", [](const auto& f) { runSql(f, "CREATE TABLE notes(x);"); }},
        {"another index", [](const auto& f) { runSql(f, "CREATE INDEX byKind ON prefs(kind);"); }},
        {"a view",
         [](const auto& f) { runSql(f, "CREATE VIEW everything AS SELECT * FROM prefs;"); }},
        {"another meta row",
         [](const auto& f) { runSql(f, "INSERT INTO meta VALUES('owner', 'someone');"); }},
        {"another schema version", [](const auto& f) { runSql(f, "PRAGMA user_version = 7;"); }},
        {"a header SQLite reads but will not write",
         [](const auto& f) {
             std::string bytes = readFile(f);
             // Readers accept a file whose write version is above the known ones, but SQLite then
             // opens it read-only. A store that only tried reading would load it and fail at the
             // next save.
             bytes[18] = 3;  // the file format's write version
             writeFile(f, bytes);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case, so that each one starts with "damaged-1" as the first free name.
        auto folder = dir.path() / c.name;
        std::filesystem::create_directories(folder);
        auto path = folder / "prefs.db";
        {
            PreferenceStore store(log, path);
            store.setInt("firstGame", 1);
            store.setInt("gold", 750);
            store.setString("name", "Ann the Bold");
            ASSERT_TRUE(store.save());
        }
        c.damage(path);
        // Read after the damage: the file set aside must equal the damaged file, not the one first
        // saved.
        const std::string before = readFile(path);
        capture.clear();

        PreferenceStore store(log, path);
        EXPECT_TRUE(store.values().empty());
        EXPECT_FALSE(std::filesystem::exists(path));
        auto aside = folder / "prefs.db.damaged-1";
        EXPECT_TRUE(sameBytes(readFile(aside), before));
        EXPECT_TRUE(capture.mentions(LogLevel::Warning, "has been set aside as " + aside.string()));
    }
}

TEST_F(PreferenceStoreTest, FileWithoutAChecksumStillLoads) {
    Values written;
    {
        PreferenceStore store(log, file());
        store.setInt("gold", 750);
        store.setString("name", "Ann the Bold");
        ASSERT_TRUE(store.save());
        written = store.values();
    }
    // Makes sure there was a checksum to delete. Without this the test would still pass if the
    // store stopped writing one.
    EXPECT_EQ(queryText(file(), "SELECT count(*) FROM meta WHERE key = 'checksum'"), "1");
    runSql(file(), "DELETE FROM meta WHERE key = 'checksum';");
    PreferenceStore reopened(log, file());
    EXPECT_TRUE(sameValues(reopened.values(), written));
    // A missing checksum loads without a warning, unlike a wrong one, which has the file set
    // aside.
    EXPECT_TRUE(capture.lines().empty());
}

// Reading a file never writes beside it: SQLite is let near the player's files only once they
// have been judged sound.
TEST_F(PreferenceStoreTest, LoadingLeavesTheFolderAsItWas) {
    {
        PreferenceStore store(log, file());
        store.setInt("gold", 750);
        ASSERT_TRUE(store.save());
    }
    // Taken after the first store has closed, when its log is already copied and gone.
    const Files before = filesIn(dir.path());
    PreferenceStore store(log, file());
    EXPECT_EQ(store.getInt("gold"), 750);
    // Compared while the second store is still open, so a log or index file made just for reading
    // would show up.
    EXPECT_TRUE(sameFiles(filesIn(dir.path()), before));
}

// What is set aside is exactly what was there: the database and each of its logs.
TEST_F(PreferenceStoreTest, SetAsideFilesAreTheBytesThatWereThere) {
    struct Case {
        const char* name;
        std::function<Files(const std::filesystem::path&)> make;  // suffix -> bytes
    };
    // The store closes when the lambda returns, which leaves a single database file with no log
    // beside it.
    auto ourFile = [this](const std::filesystem::path& path, int keys) {
        PreferenceStore store(log, path);
        for (int i = 0; i < keys; ++i)
            store.setString("key " + std::to_string(i), std::string(40, 'a' + i % 26));
        EXPECT_TRUE(store.save());
    };
    // Gives the log of an unrelated database. It is well formed in itself, so only a comparison
    // with the database beside it, or the lack of one, can show that it does not belong.
    auto foreignLog = [](const std::filesystem::path& folder) {
        auto other = folder / "other.db";
        return afterCommitWithoutClose(other,
                                       "PRAGMA journal_mode=WAL; CREATE TABLE scores(name TEXT, "
                                       "points INTEGER); INSERT INTO scores VALUES('ann', 3);")
            .at("-wal");
    };
    const Case cases[] = {
        {"damaged database under a live log",
         [&](const std::filesystem::path& path) {
             // 3000 keys make far more than two pages, so the loop below has pages to damage.
             ourFile(path, 3000);
             Files files = afterCommitWithoutClose(
                 path, "UPDATE prefs SET svalue = 'changed' WHERE key = 'key 7';");
             // The damage goes into the copy in memory. The files on disk were closed normally by
             // now and are replaced by this set further down.
             std::string& bytes = files.at("");
             // Only whole pages are touched, so the inner loop stays inside the string.
             for (std::size_t i = 8192; i + 4096 <= bytes.size(); i += 4096)
                 for (std::size_t k = 0; k < 64; ++k) bytes[i + 16 + k] = static_cast<char>(0xA5);
             EXPECT_TRUE(files.count("-wal"));
             return files;
         }},
        {"sound database with another database's log",
         [&](const std::filesystem::path& path) {
             ourFile(path, 20);
             return Files{{"", readFile(path)}, {"-wal", foreignLog(path.parent_path())}};
         }},
        {"log without its database",
         [&](const std::filesystem::path& path) {
             return Files{{"-wal", foreignLog(path.parent_path())}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto folder = dir.path() / c.name;
        std::filesystem::create_directories(folder);
        auto path = folder / "prefs.db";
        const Files files = c.make(path);
        // Making the case leaves files of its own under these names. They go first, so that the
        // folder holds exactly the set being tested.
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(withSuffix(path, suffix));
        for (const auto& [suffix, bytes] : files) writeFile(withSuffix(path, suffix), bytes);
        capture.clear();

        PreferenceStore store(log, path);
        EXPECT_TRUE(store.values().empty());
        auto aside = folder / "prefs.db.damaged-1";
        for (const char* suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(std::string("file") + suffix);
            // Every name must be free afterwards. An old log left here would be taken for the log
            // of the next database saved under this name.
            EXPECT_FALSE(std::filesystem::exists(withSuffix(path, suffix)));
            // A file that was there is compared byte for byte; one that was not must not turn up
            // beside the others.
            if (files.count(suffix))
                EXPECT_TRUE(sameBytes(readFile(withSuffix(aside, suffix)), files.at(suffix)));
            else
                EXPECT_FALSE(std::filesystem::exists(withSuffix(aside, suffix)));
        }
        EXPECT_TRUE(capture.mentions(LogLevel::Warning, "has been set aside as " + aside.string()));

        store.setInt("fresh", 1);
        ASSERT_TRUE(store.save());
        // Holding just the new key shows that nothing from the files set aside came back with the
        // first save.
        EXPECT_TRUE(sameValues(PreferenceStore(log, path).values(), {{"fresh", 1}}));
    }
}

// A log that a crash cut short while its first frame was being written holds no committed
// save: the database alone is the player's file.
TEST_F(PreferenceStoreTest, LogCutShortWhileItWasStartedLeavesTheDatabaseAsItWas) {
    Values written;
    {
        PreferenceStore store(log, file());
        store.setInt("gold", 750);
        ASSERT_TRUE(store.save());
        written = store.values();
    }
    std::string startedLog;
    {
        // Made before the save so that it is there to catch the commit. When save returns, the log
        // has already been copied and emptied.
        testsupport::CommitSnapshot snapshot;
        PreferenceStore store(log, file());
        store.setInt("gold", 900);
        ASSERT_TRUE(store.save());
        // Keeps 32 + 24 + 100 = 156 bytes: the whole log header, the first frame's header and only
        // 100 of the 4096 bytes of its page.
        startedLog = snapshot.files().at("-wal").substr(0, kLogHeaderSize + 24 + 100);
    }
    runSql(file(), "PRAGMA journal_mode=DELETE;");  // back to the database as before the save
    {
        // The save of 900 did reach the database, so 750 is saved again to get back the state from
        // before the log was started.
        PreferenceStore store(log, file());
        store.setInt("gold", 750);
        ASSERT_TRUE(store.save());
    }
    writeFile(withSuffix(file(), "-wal"), startedLog);
    // Includes the cut log, which reading must leave in place just like the database.
    const Files before = filesIn(dir.path());
    capture.clear();

    PreferenceStore store(log, file());
    EXPECT_TRUE(sameValues(store.values(), written));
    EXPECT_TRUE(sameFiles(filesIn(dir.path()), before));
    EXPECT_TRUE(capture.lines().empty());
    // The leftover log must not get in the way of the next save, nor bring anything back when the
    // file is opened again.
    store.setInt("gold", 800);
    ASSERT_TRUE(store.save());
    EXPECT_EQ(PreferenceStore(log, file()).getInt("gold"), 800);
}

// Once save() returns, the database alone holds the save: its log is empty.
TEST_F(PreferenceStoreTest, EachSaveEndsWithItsLogCopiedIntoTheDatabase) {
    PreferenceStore store(log, file());
    store.setInt("gold", 1521);
    ASSERT_TRUE(store.save());
    store.setInt("gold", 2751);
    ASSERT_TRUE(store.save());
    std::error_code ec;
    // With an error code, file_size gives the largest number for a missing file. So 0 means that
    // the log is still there and was cut to nothing.
    EXPECT_EQ(std::filesystem::file_size(withSuffix(file(), "-wal"), ec), 0u);

    auto alone = dir.path() / "alone";
    std::filesystem::create_directories(alone);
    // Copies the database without its log while the store is open. The newest value can be found
    // there only if the save already reached the main file.
    std::filesystem::copy_file(file(), alone / "prefs.db");
    EXPECT_EQ(PreferenceStore(log, alone / "prefs.db").getInt("gold"), 2751);
    EXPECT_TRUE(capture.lines().empty());
}

// A reader that keeps the log from being copied (none does while the folder is locked) leaves
// a save that holds, in the log, and a warning.
TEST_F(PreferenceStoreTest, SaveWhoseLogCannotBeCopiedYetStillHoldsAndSaysSo) {
    PreferenceStore store(log, file());
    store.setInt("gold", 1521);
    ASSERT_TRUE(store.save());
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &reader), SQLITE_OK);
    // BEGIN with a read keeps this connection on the state it first saw. SQLite may not reset the
    // log while such a reader still uses it.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    store.setInt("gold", 2751);
    // Still true: the commit is in the log and holds. Only the copy into the database is put off,
    // which is worth a warning but not a failure.
    EXPECT_TRUE(store.save());
    // Closing ends the reader's transaction, so it no longer holds back the store opened below.
    sqlite3_close(reader);
    EXPECT_TRUE(capture.contains(LogLevel::Warning,
                                 "Preferences saved to " + file().string() +
                                     " stay in its write-ahead log for now (another connection "
                                     "is reading it)"));
    EXPECT_EQ(PreferenceStore(log, file()).getInt("gold"), 2751);
}

// A crash between a save's commit and the copy of its log into the database leaves the save in
// the log only. Read as it is, it gives the newest save; damaged, cut or gone, SQLite would give
// an older one without a word: the files are set aside as they are instead.
TEST_F(PreferenceStoreTest, SaveLeftInTheLogIsReadOrItsFilesSetAside) {
    using Snapshot = testsupport::CommitSnapshot::Files;
    // Saves the rows and one gold value and returns the files as they were at the commit, with the
    // save still only in the log. The file at the path itself goes on to a normal close, so a
    // later call builds on a finished save.
    auto saveGold = [this](const std::filesystem::path& path, std::int32_t gold) {
        testsupport::CommitSnapshot snapshot;
        PreferenceStore store(log, path);
        // Many rows make the save span several frames, so that there is a last frame to damage
        // apart from the first.
        for (int i = 0; i < 200; ++i)
            store.setString("row " + std::to_string(i), std::string(30, 'r'));
        store.setInt("gold", gold);
        EXPECT_TRUE(store.save());
        return snapshot.files();
    };
    auto base = dir.path() / "base" / "prefs.db";
    std::filesystem::create_directories(base.parent_path());
    saveGold(base, 1521);
    // Here the database holds 1521 and the log 2751. A log that is ignored would show as the older
    // value.
    const Snapshot oneSave = saveGold(base, 2751);
    // Puts the database and its unfinished log back, so that the next save adds its frames behind
    // those of the save of 2751.
    testsupport::CommitSnapshot::restore(base, oneSave);
    const Snapshot twoSaves = saveGold(base, 3000);
    ASSERT_GT(frames(oneSave.at("-wal")), 1u);
    // Confirms that the third save was appended. Had the log been started afresh, "last save of
    // two" would test the same thing as the cases with one save.
    ASSERT_GT(frames(twoSaves.at("-wal")), frames(oneSave.at("-wal")));

    struct Case {
        const char* name;
        // A reference to one of the snapshots above, which live until the test ends. The loop
        // copies it before damaging it.
        const Snapshot& start;
        std::function<void(Snapshot&)> damage;
    };
    auto lastFrame = [](const Snapshot& files) {
        // Byte offset of the last whole frame: with three frames, 32 + 2 * 4120 = 8272.
        return kLogHeaderSize + (frames(files.at("-wal")) - 1) * kFrameSize;
    };
    auto flip = [](std::size_t at) {
        // Changes a single bit and keeps the length, so only the checks on content and numbers can
        // notice it.
        return [at](Snapshot& files) { files.at("-wal")[at] ^= 0x01; };
    };
    auto flipInLastFrame = [&lastFrame](std::size_t within) {
        // The offset is worked out when the damage is applied, since it depends on the snapshot.
        // The helper is captured by reference and has to outlive the cases, which it does as a
        // local of the test.
        return [&lastFrame, within](Snapshot& files) {
            files.at("-wal")[lastFrame(files) + within] ^= 0x01;
        };
    };
    // Offsets below 24 fall in a frame's header and the others in its page. The cases cover each
    // part of the log that ties a save together: page content, commit mark, salts, checksums and
    // counters, and then a log that is cut, empty or gone.
    const Case damaged[] = {
        {"page of the commit frame", oneSave, flipInLastFrame(24 + 2000)},
        {"commit mark of the commit frame", oneSave, flipInLastFrame(7)},
        {"salt of the commit frame", oneSave, flipInLastFrame(9)},
        {"checksum of the commit frame", oneSave, flipInLastFrame(20)},
        {"page number of the first frame", oneSave, flip(kLogHeaderSize + 3)},
        {"salt of the log", oneSave, flip(17)},
        {"checkpoint number of the log", oneSave, flip(15)},
        {"last save of two", twoSaves, flipInLastFrame(24 + 100)},
        {"log cut by one frame", oneSave,
         [](Snapshot& files) { files.at("-wal").resize(files.at("-wal").size() - kFrameSize); }},
        {"log cut inside a frame", oneSave,
         [](Snapshot& files) { files.at("-wal").resize(files.at("-wal").size() - 1000); }},
        {"log emptied", oneSave, [](Snapshot& files) { files.at("-wal").clear(); }},
        {"log deleted", oneSave, [](Snapshot& files) { files.erase("-wal"); }},
    };
    auto folderFor = [this](const std::string& name) {
        auto folder = dir.path() / name;
        std::filesystem::create_directories(folder);
        // Messages of the case before would otherwise count for this one.
        capture.clear();
        return folder / "prefs.db";
    };
    // The undamaged snapshots are the control: they must load with the newest value and without a
    // warning, so the refusals further down come from the damage alone.
    for (const auto& [name, files, gold] :
         {std::tuple{"one save", oneSave, 2751}, std::tuple{"two saves", twoSaves, 3000}}) {
        SCOPED_TRACE(name);
        auto path = folderFor(name);
        testsupport::CommitSnapshot::restore(path, files);
        EXPECT_EQ(PreferenceStore(log, path).getInt("gold"), gold);
        EXPECT_TRUE(capture.lines().empty());
    }
    for (const Case& c : damaged) {
        SCOPED_TRACE(c.name);
        auto path = folderFor(c.name);
        Snapshot files = c.start;
        c.damage(files);
        testsupport::CommitSnapshot::restore(path, files);

        PreferenceStore store(log, path);
        // The value is printed on failure because it tells which save was read: 1521 would mean
        // that the log was dropped in silence.
        EXPECT_TRUE(store.values().empty()) << store.getInt("gold");
        auto aside = withSuffix(path, ".damaged-1");
        EXPECT_TRUE(capture.mentions(LogLevel::Warning, "has been set aside as " + aside.string()));
        for (const auto& [suffix, bytes] : files) {
            SCOPED_TRACE(std::string("file") + suffix);
            EXPECT_TRUE(sameBytes(readFile(withSuffix(aside, suffix)), bytes));
            // Checked for the files of this case only. With "log deleted" there is no log to look
            // for.
            EXPECT_FALSE(std::filesystem::exists(withSuffix(path, suffix)));
        }
    }
}

// Files of other programs are never read as ours nor written into.
struct ForeignCase {
    const char* name;
    const char* sql;
};

class ForeignFileTest : public PreferenceStoreTest,
                        public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFileTest, IsSetAsideUntouched) {
    // The helper closes its connection, so the foreign database is complete in one file when its
    // bytes are read next.
    runSql(file(), GetParam().sql);
    std::string before = readFile(file());

    PreferenceStore store(log, file());
    EXPECT_TRUE(store.values().empty());
    auto aside = dir.path() / "prefs.db.damaged-1";
    EXPECT_TRUE(sameBytes(readFile(aside), before));
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "Preference file " + file().string() +
                                                        " belongs to another program and has "
                                                        "been set aside as " +
                                                        aside.string() +
                                                        "; starting with empty preferences"));
    store.setInt("ours", 1);
    ASSERT_TRUE(store.save());
    // The new save must make its tables in a fresh file. Finding a meta table here would mean that
    // the store wrote into the other program's database.
    EXPECT_EQ(queryText(aside, "SELECT count(*) FROM sqlite_schema WHERE name = 'meta'"), "0");
}

// The cases come ever closer to the store's own files: other tables, a table with key, kind and
// value columns but another application id, just the same table name, and a database without a
// table. A matching name alone must not be enough.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ForeignFileTest,
    ::testing::Values(ForeignCase{"OtherTables",
                                  "CREATE TABLE scores(name TEXT, points INTEGER);"
                                  "INSERT INTO scores VALUES('ann', 3);"},
                      ForeignCase{
                          "OtherApplicationId",
                          "PRAGMA application_id = 1234; CREATE TABLE prefs(key TEXT PRIMARY KEY, "
                          "kind INTEGER, ivalue INTEGER, fvalue REAL, svalue TEXT);"},
                      ForeignCase{"SameTableNameWithoutOurMark", "CREATE TABLE prefs(k, v);"},
                      ForeignCase{"OnlyViews", "CREATE VIEW answer AS SELECT 42;"}),
    [](const auto& param) { return std::string(param.param.name); });

// An empty file holds nothing and says so; any other file that is not a sound save is set
// aside, however short (SQLite reads a file shorter than its header as an empty database).
TEST_F(PreferenceStoreTest, TinyFilesAreEmptyOnlyWhenTheyHoldNoByte) {
    // The lengths 0, 1, 2, 15 and 100 all differ, so they can name the folders. 100 bytes is the
    // full length of a SQLite header, here without its opening text.
    for (const std::string& bytes : {std::string(), std::string("S"), std::string("SQ"),
                                     std::string("SQLite format 3"), std::string(100, '\0')}) {
        SCOPED_TRACE(std::to_string(bytes.size()) + " bytes");
        auto folder = dir.path() / std::to_string(bytes.size());
        std::filesystem::create_directories(folder);
        auto path = folder / "prefs.db", aside = folder / "prefs.db.damaged-1";
        writeFile(path, bytes);
        capture.clear();

        PreferenceStore store(log, path);
        EXPECT_TRUE(store.values().empty());
        // With no bytes there is nothing to keep, so the file stays where it is and the message
        // names no second file.
        if (bytes.empty()) {
            EXPECT_TRUE(capture.contains(
                LogLevel::Warning,
                "Preference file " + path.string() + " is empty; starting with empty preferences"));
            EXPECT_FALSE(std::filesystem::exists(aside));
        } else {
            EXPECT_TRUE(sameBytes(readFile(aside), bytes));
            EXPECT_TRUE(
                capture.mentions(LogLevel::Warning, "has been set aside as " + aside.string()));
        }
        // In both branches the path must be usable again: over the empty file, or under the name
        // freed by the move.
        store.setInt("a", 1);
        ASSERT_TRUE(store.save());
        EXPECT_EQ(PreferenceStore(log, path).getInt("a"), 1);
    }
}

// The check's copy is made inside the data folder, where the next start removes what a killed
// start left; the system's temporary folder plays no part.
TEST_F(PreferenceStoreTest, CheckCopyLivesBesideTheFileAndALeftoverIsRemoved) {
    {
        PreferenceStore store(log, file());
        store.setInt("gold", 750);
        ASSERT_TRUE(store.save());
    }
    const auto leftover = withSuffix(file(), ".check");
    std::filesystem::create_directories(leftover);
    // Content that is no database: a check that picked up the old copy instead of making its own
    // would fail.
    writeFile(leftover / "prefs", std::string(10000, 'x'));
    writeFile(dir.path() / "not a folder", "");
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied at once, as the setenv call below may invalidate the pointer.
    const std::string keptTmp = oldTmp ? oldTmp : "";
    // Points at a regular file, so making anything in the temporary folder would fail. Only the
    // constructor runs under this setting; it is put back before the checks, which keeps it from
    // other tests.
    setenv("TMPDIR", (dir.path() / "not a folder").c_str(), 1);
    PreferenceStore store(log, file());
    if (oldTmp)
        setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(store.getInt("gold"), 750);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(leftover));

    // Also when the file itself is gone.
    std::filesystem::create_directories(leftover);
    // Without a file there is nothing to check or copy, yet the leftover must still go.
    std::filesystem::remove(file());
    PreferenceStore fresh(log, file());
    EXPECT_FALSE(std::filesystem::exists(leftover));
}

TEST_F(PreferenceStoreTest, FailedSaveReturnsFalseLogsAndKeepsMemory) {
    // A regular file where the folder should be: nothing can be created under it (even as root).
    writeFile(dir.path() / "blocked", "a file, not a folder");
    PreferenceStore store(log, dir.path() / "blocked" / "prefs.db");
    store.setInt("gold", 42);

    EXPECT_FALSE(store.save());
    // The value stays in memory, so the caller can try to save again later.
    EXPECT_EQ(store.getInt("gold"), 42);
    EXPECT_TRUE(capture.mentions(
        LogLevel::Error,
        "Could not save preferences to " + (dir.path() / "blocked" / "prefs.db").string()));
}

// The child saves two different full maps in turn until it is killed at a random moment; after
// every kill the file must hold exactly one of them.
Values bigMap(char variant) {
    // The two variants differ under every key and each has one key of its own. A single row from
    // the wrong save, or one that was not deleted, makes the contents equal to neither map.
    Values values;
    for (int i = 0; i < 2000; ++i) {
        std::string key = "key." + std::to_string(i);
        switch (i % 3) {
            case 0:
                // The extra -1 matters for i = 0, where i and -i would be the same: the variants
                // hold 0 and -1.
                values[key] = static_cast<std::int32_t>(variant == 'a' ? i : -i - 1);
                break;
            case 1:
                values[key] = variant == 'a' ? i * 0.25f : i * -0.5f - 1;
                break;
            default:
                values[key] = std::string(variant == 'a' ? "old value " : "new value ") +
                              std::to_string(i) + std::string(30, variant);
        }
    }
    values[variant == 'a' ? "only in old" : "only in new"] = std::int32_t{1};
    return values;
}

// Runs in the forked child and leaves only through _exit, which skips the destructors and exit
// handlers inherited from the test program. The exit codes 3 and 4 tell a failed save from a
// failed report, and the parent treats either as an error.
[[noreturn]] void saveForever(const std::filesystem::path& file, const Values& first,
                              const Values& second, int reportFd) {
    engine::Log childLog;
    PreferenceStore store(childLog, file);
    for (bool useFirst = true;; useFirst = !useFirst) {
        // Clears the key that only the other map has; without this the maps would mix in memory
        // before any kill.
        store.deleteAll();
        for (const auto& [key, value] : useFirst ? first : second) {
            if (auto* i = std::get_if<std::int32_t>(&value))
                store.setInt(key, *i);
            else if (auto* f = std::get_if<float>(&value))
                store.setFloat(key, *f);
            else
                store.setString(key, std::get<std::string>(value));
        }
        if (!store.save()) _exit(3);
        char done = 's';
        // One byte for each finished save, sent after save() returned. The parent can therefore
        // rely on a counted save being in the file.
        if (write(reportFd, &done, 1) != 1) _exit(4);
    }
}

TEST_F(PreferenceStoreTest, SaveKilledAtAnyMomentLeavesOldOrNewContents) {
    const Values oldValues = bigMap('a');
    const Values newValues = bigMap('b');
    // A fixed seed repeats the same delays in every run, though the point in a save that each kill
    // hits still varies with the machine.
    std::mt19937 random(20261223);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    // Kept across rounds, as the file is: once a save has finished, no later round may find it
    // empty.
    bool anySaveCompleted = false;
    int completedSaves = 0, oldSeen = 0, newSeen = 0;

    for (int round = 0; round < 60; ++round) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        // Taken before the fork, because getpid in the child would give the child's own number.
        const pid_t parent = getpid();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            testsupport::endWithParent(parent);
            close(report[0]);
            // Changing the order lets kills soon after the first save fall on the way from old to
            // new as well as from new to old.
            bool oldFirst = round % 2 == 0;
            saveForever(file(), oldFirst ? oldValues : newValues, oldFirst ? newValues : oldValues,
                        report[1]);
        }
        // The parent has to give up its write end. Otherwise the reading loop below would wait for
        // ever, as the pipe would never report its end.
        close(report[1]);
        // Wait for the child's first completed save, so a slow machine still sees both maps,
        // then kill it somewhere in the saves that follow.
        char first = 0;
        // Blocks until the first report. A child that ends before saving closes the pipe, and read
        // then gives 0 instead of 1.
        ASSERT_EQ(read(report[0], &first, 1), 1) << "the saving child never saved, round " << round;
        completedSaves += 1;
        anySaveCompleted = true;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting also makes sure that the child is gone before the file is opened, so no save is
        // still running while the result is judged.
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saving child ended on its own in round " << round;
        char buffer[256];
        ssize_t n;
        // Collects the reports sent before the kill. The loop ends when read gives 0, as the child
        // held the last write end.
        while ((n = read(report[0], buffer, sizeof buffer)) > 0) {
            completedSaves += static_cast<int>(n);
            anySaveCompleted = true;
        }
        close(report[0]);

        // Opened on the same file in each round, so the next child carries on from whatever this
        // kill left behind.
        PreferenceStore store(log, file());
        const Values& seen = store.values();
        if (seen.empty()) {
            EXPECT_FALSE(anySaveCompleted) << "empty after a completed save, round " << round;
        } else {
            bool isOld = sameValues(seen, oldValues), isNew = sameValues(seen, newValues);
            EXPECT_TRUE(isOld || isNew)
                << "a mix of " << seen.size() << " entries in round " << round;
            // A bool adds 0 or 1, so the two counters record how often each map was found.
            oldSeen += isOld;
            newSeen += isNew;
        }
        // A file that had been set aside would leave a warning here, so a kill may not even make
        // the store doubt its file.
        ASSERT_TRUE(capture.lines().empty()) << capture.lines().front().text;
    }
    EXPECT_TRUE(anySaveCompleted);
    // Both maps were seen, so kills landed between and during saves of either kind.
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    // Goes into the test report only; the number depends on the machine's speed and is not
    // checked.
    RecordProperty("completedSaves", completedSaves);
}

}  // namespace
}  // namespace enginetest
