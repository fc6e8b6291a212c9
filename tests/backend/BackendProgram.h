#pragma once
// The vantor-backend program as the tests run it: started on a free loopback port with the
// given options, its port read from its "listening on HOST:PORT" line.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace backendtest {

// The pid and the port (0 when the program did not come up). Its stderr goes to /dev/null.
inline std::pair<pid_t, int> startBackend(const std::vector<std::string>& options) {
    int out[2];
    if (::pipe(out) != 0) return {-1, 0};
    const std::string program = std::string(VANTOR_BUILD_DIR) + "/apps/vantor-backend";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    char c;
    while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(out[0]);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) return {pid, 0};
    return {pid, std::stoi(line.substr(colon + 1))};
}

}  // namespace backendtest
