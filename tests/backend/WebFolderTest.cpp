// vantor-backend --web DIR: the built page at the origin of /v1/, and nothing outside DIR.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "BackendProgram.h"
#include "backend/service/Api.h"
#include "tests/support/TempDir.h"

namespace {

// The temporary stream is closed at the end of the statement, so the file is complete before the
// program starts. Binary mode keeps the bytes unchanged.
void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Lays out a small site, runs the program on it for the life of the object and stops it at the
// end.
struct WebServer {
    WebServer() {
        std::filesystem::create_directories(dir.path() / "site");
        write(dir.path() / "site" / "index.html", "<title>page</title>");
        // The length is given because the text starts with a zero byte, at which a plain literal
        // would end.
        write(dir.path() / "site" / "vantor.wasm", std::string("\0asm", 4));
        write(dir.path() / "site" / "vantor.js", "var x;");
        write(dir.path() / "site" / "manifest.webmanifest", "{}");
        // Lies one level above the served folder; its text is what the refusal test looks for in
        // replies.
        write(dir.path() / "secret.txt", "outside");
        std::tie(pid, port) = backendtest::startProgram(
            {"--db", "sqlite:" + (dir.path() / "board.db").string(), "--web",
             (dir.path() / "site").string()});
    }
    ~WebServer() {
        // kill with 0 or -1 would signal a whole group of processes instead of one.
        if (pid <= 0) return;
        ::kill(pid, SIGTERM);
        // Waiting for the exit also keeps the folder in place until the program has stopped using
        // it, as members are destroyed after this body.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    testsupport::TempDir dir;
    pid_t pid = -1;
    int port = 0;
};

TEST(WebFolderTest, ServesThePageWithItsTypesBesideTheService) {
    WebServer web;
    ASSERT_GT(web.port, 0) << "the program did not start";
    httplib::Client c("127.0.0.1", web.port);
    struct Case {
        const char* path;
        const char* type;
    };
    for (const Case& k : {Case{"/", "text/html"}, Case{"/index.html", "text/html"},
                          Case{"/vantor.wasm", "application/wasm"},
                          Case{"/vantor.js", "text/javascript"},
                          Case{"/manifest.webmanifest", "application/manifest+json"}}) {
        auto r = c.Get(k.path);
        ASSERT_TRUE(r) << k.path;
        EXPECT_EQ(r->status, 200) << k.path;
        // Only the start is compared, so a charset may follow the type.
        EXPECT_EQ(r->get_header_value("Content-Type").rfind(k.type, 0), 0u)
            << k.path << ": " << r->get_header_value("Content-Type");
    }
    auto health = c.Get(backend::api::kHealthPath);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST(WebFolderTest, RefusesPathsOutsideTheFolder) {
    WebServer web;
    ASSERT_GT(web.port, 0) << "the program did not start";
    httplib::Client c("127.0.0.1", web.port);
    // Climbs out directly, with the dots percent-encoded, and by way of a folder that does not
    // exist; the last path stays inside but names no file.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/x/../../secret.txt",
                             "/missing.js"}) {
        auto r = c.Get(path);
        ASSERT_TRUE(r) << path;
        EXPECT_GE(r->status, 400) << path;
        EXPECT_LT(r->status, 500) << path;
        EXPECT_EQ(r->body.find("outside"), std::string::npos) << path;
    }
}

TEST(WebFolderTest, AMissingFolderStopsTheProgramWithUsage) {
    testsupport::TempDir dir;
    auto [pid, port] = backendtest::startProgram(
        {"--db", "sqlite:" + (dir.path() / "b.db").string(), "--web",
         (dir.path() / "none").string()});
    // Port 0 means the program never began to serve.
    EXPECT_EQ(port, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code has a meaning only after a normal exit, not after a signal.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
