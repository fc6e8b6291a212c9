#pragma once
// Pins the calling thread (and the threads it starts from now on) to the cores listed in an
// environment variable ("2,3", "8-11"), so that a benchmark's clients are not charged to the
// server it measures; nothing happens when the variable is unset or empty.

#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

inline void pinTo(const char* variable) {
    const char* list = std::getenv(variable);
    if (!list || !*list) return;
    cpu_set_t cores;
    CPU_ZERO(&cores);
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) {
        const auto dash = item.find('-');
        const int first = std::atoi(item.c_str());
        const int last = dash == std::string::npos ? first : std::atoi(item.c_str() + dash + 1);
        for (int core = first; core <= last && core < CPU_SETSIZE; ++core) CPU_SET(core, &cores);
    }
    if (sched_setaffinity(0, sizeof cores, &cores) != 0) {
        std::fprintf(stderr, "cannot pin to %s=%s\n", variable, list);
        std::exit(1);
    }
}
