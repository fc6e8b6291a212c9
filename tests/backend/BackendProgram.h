#pragma once
// The vantor-backend program itself, started by a test on a free loopback port.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

namespace backendtest {

// Starts the program with `args` plus "--listen 127.0.0.1:0"; returns its pid and the port
// it printed (0 when it printed none: it failed to start). A `descriptorLimit` above 0 is the
// soft limit on open descriptors the program starts with.
inline std::pair<pid_t, int> startProgram(std::vector<std::string> args,
                                          rlim_t descriptorLimit = 0) {
    args.insert(args.end(), {"--listen", "127.0.0.1:0"});
    int out[2];
    if (::pipe(out) != 0) return {-1, 0};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        if (descriptorLimit > 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_NOFILE, &limit);
            limit.rlim_cur = descriptorLimit;
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
        const std::string program = std::string(VANTOR_BUILD_DIR) + "/apps/vantor-backend";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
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
