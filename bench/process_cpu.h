#pragma once
// CPU time of the whole process (every thread, the software rasteriser's too): the work a frame
// costs, which the wall time of a shared machine hides under other jobs' load.
#include <sys/resource.h>

inline double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}
