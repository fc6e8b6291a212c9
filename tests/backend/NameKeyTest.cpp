// Display names are unique under full Unicode case folding, and files keyed by the earlier
// ASCII-only folding are re-keyed when they are opened.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <tuple>

#include "BackendTestSupport.h"
#include "backend/service/Api.h"
#include "backend/service/Service.h"

namespace {

using namespace backend::service;
namespace api = backend::api;

TEST(ServiceNameKeys, CaseFoldsTheSameAcrossScripts) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"StarPilot", "sTaRpIlOt", true}, {"Äpfel", "äPFEL", true},     // Latin-1
        {"ÉCLAIR", "éclair", true},       {"Straße", "STRASSE", true},  // full folding: ß is "ss"
        {"Straße", "strasse", true},      {"STRAẞE", "straße", true},   // capital sharp s
        {"ΣΟΦΙΑ", "σοφια", true},                                       // Greek
        {"Σοφίας", "ΣΟΦΊΑΣ", true},                                     // final sigma
        {"ЖУРАВЛЬ", "журавль", true},                                   // Cyrillic
        {"Ёлка", "ёЛКА", true},           {"Äpfel", "Apfel", false},    // accents are kept
        {"Straße", "Strase", false},      {"ΣΟΦΙΑ", "ΣΟΦΊΑ", false},   {"Ж-1", "Ж-2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(nameKey(c.a) == nameKey(c.b), c.same);
        EXPECT_EQ(nameKey(nameKey(c.a)), nameKey(c.a));  // a key is already folded
    }
    // Not UTF-8: no folding, and such a name is refused before any store sees it.
    for (const std::string& bad :
         {std::string("AB\xC3"), std::string("\xED\xA0\x80xyz"), std::string("\xC0\xC1zz")}) {
        EXPECT_EQ(nameKey(bad), bad);
        EXPECT_FALSE(isValidDisplayName(bad));
    }
}

class ServiceNameKeysOnStores : public backendtest::OnEachStore {};

TEST_P(ServiceNameKeysOnStores, NamesDifferingOnlyInCaseAreTaken) {
    backendtest::ManualClock clock;
    Service service(*store, backendtest::roomyConfig(clock));
    const auto caller = [&](const std::string& identity) {
        auto login = service.login("10.0.0.1", identity, true);
        EXPECT_TRUE(login.ok());
        return Caller{"10.0.0.1", login.ok() ? login.value->ticket : ""};
    };
    const Caller owner = caller("owner");
    const Caller other = caller("other");
    const struct {
        const char* held;
        const char* tried;
    } cases[] = {{"StarPilot", "STARPILOT"}, {"Äpfel", "äPFEL"},     {"Straße", "STRASSE"},
                 {"ΣΟΦΊΑ", "σοφία"},         {"ЖУРАВЛЬ", "журавль"}, {"Ёлка", "ёЛКА"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tried);
        ASSERT_TRUE(service.updateDisplayName(owner, c.held).ok());
        auto r = service.updateDisplayName(other, c.tried);
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code, api::kNameNotAvailable);
        EXPECT_EQ(r.error->httpStatus, 409);
        // Its owner may take it in another case.
        EXPECT_TRUE(service.updateDisplayName(owner, c.tried).ok());
    }
    EXPECT_TRUE(service.updateDisplayName(other, "Apfel").ok());
}

INSTANTIATE_TEST_SUITE_P(Stores, ServiceNameKeysOnStores,
                         ::testing::ValuesIn(backendtest::stores()),
                         [](const auto& kind) { return kind.param.name; });

void runSql(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST(ServiceNameKeys, AFileWithAsciiKeysIsReKeyedWhenOpenedAndKeepsEveryName) {
    testsupport::TempDir dir;
    const auto file = dir.path() / "board.db";
    { backend::store::SqliteStore made(file); }
    // Keys as the first version wrote them: ASCII letters lowered, nothing else.
    runSql(file,
           "INSERT INTO accounts(id, login_identity, display_name, name_key, created_at) VALUES"
           " (1, 'a1', 'ÄPFEL', 'Äpfel', 0), (2, 'a2', 'äpfel', 'äpfel', 0),"
           " (3, 'a3', 'ΣΟΦΙΑ', 'ΣΟΦΙΑ', 0), (4, 'a4', 'Straße', 'straße', 0);"
           "PRAGMA user_version=1;");
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        backendtest::ManualClock clock;
        backend::store::SqliteStore store(file);
        Service service(store, backendtest::roomyConfig(clock));
        auto login = service.login("10.0.0.1", "newcomer", true);
        ASSERT_TRUE(login.ok());
        const Caller newcomer{"10.0.0.1", login.value->ticket};
        for (const char* taken : {"äPFEL", "ÄPFEL", "σοφια", "STRASSE", "strasse"}) {
            auto r = service.updateDisplayName(newcomer, taken);
            ASSERT_TRUE(r.error) << taken;
            EXPECT_EQ(r.error->code, api::kNameNotAvailable) << taken;
        }
        // Both players whose names met under the new folding keep them; the later one
        // ("ÄPFEL", account 1 after account 2's "äpfel") keeps its old key, so it cannot set
        // that name again once it leaves it, while the others set theirs as before.
        for (const auto& [identity, name, allowed] :
             {std::tuple{"a1", "ÄPFEL", false}, std::tuple{"a2", "äpfel", true},
              std::tuple{"a3", "ΣΟΦΙΑ", true}}) {
            auto own = service.login("10.0.0.1", identity, false);
            ASSERT_TRUE(own.ok());
            EXPECT_EQ(service.updateDisplayName({"10.0.0.1", own.value->ticket}, name).ok(),
                      allowed)
                << identity;
        }
    }
}

}  // namespace
