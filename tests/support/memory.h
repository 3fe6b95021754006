// A process's memory as the kernel counts it in /proc.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace memory {

// The kilobytes given for `key` in a file such as /proc/PID/status ("VmRSS")
// or /proc/PID/smaps_rollup ("Pss"); -1 where there is no such line.
inline long kilobytes(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0)
            return std::atol(line.c_str() + key.size() + 1);
    return -1;
}

// What of a process is in memory now (VmRSS), in kilobytes.
inline long resident(pid_t pid = getpid()) {
    return kilobytes("/proc/" + std::to_string(pid) + "/status", "VmRSS");
}

} // namespace memory
