#pragma once
// The memory a benchmark's process holds, as the kernel counts it.

#include <fstream>
#include <string>

// Kilobytes of the process's resident set: now ("VmRSS:") or at its peak
// ("VmHWM:"); -1 when the kernel does not tell.
inline long residentKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    }
    return -1;
}
