#pragma once
// Small helpers the benchmarks share.

#include <sys/resource.h>

// Processor time this process has used so far, user and system, in seconds.
inline double CpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) + double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}
