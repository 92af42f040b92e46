#pragma once
// Small helpers the benchmarks share.

#include <algorithm>
#include <vector>

#include <sys/resource.h>

// The middle value (the upper one of the two middle ones).
inline double Median(std::vector<double> V)
{
    std::sort(V.begin(), V.end());
    return V.empty() ? 0 : V[V.size() / 2];
}

// Processor time this process has used so far, user and system, in seconds.
inline double CpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) + double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}
