// How busy a process has been, as the kernel counts it in /proc: what the idle
// figures of the benchmarks are read from.
#pragma once

#include "support/memory.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <utility>

// CPU ticks of the whole process and context switches of all its threads.
inline std::pair<long, long> activity(pid_t pid) {
    const std::string base = "/proc/" + std::to_string(pid);
    std::ifstream stat(base + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 3; fields >> field; ++i)
        if (i == 14 || i == 15)
            ticks += std::atol(field.c_str());
    long switches = 0;
    if (DIR* tasks = opendir((base + "/task").c_str())) {
        while (dirent* task = readdir(tasks)) {
            if (task->d_name[0] == '.')
                continue;
            const std::string status = base + "/task/" + task->d_name + "/status";
            switches += memory::kilobytes(status, "voluntary_ctxt_switches") +
                        memory::kilobytes(status, "nonvoluntary_ctxt_switches");
        }
        closedir(tasks);
    }
    return {ticks, switches};
}
