#pragma once
// CPU time of the whole process (every thread, the software rasteriser's too): the work a frame
// costs, which the wall time of a shared machine hides under other jobs' load. And the process's
// peak resident set, which a bench can start afresh before the part it measures.
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

inline double ProcessCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// CPU time of the calling thread alone: the frame loop's own share, which bounds the frame rate
// when the other threads wait on it.
inline double ThreadCpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Starts the peak resident set afresh from the current one (Linux: "5" to clear_refs).
inline void ResetPeakResident() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The resident set now, in bytes.
inline std::size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The peak resident set in bytes since the start or the last ResetPeakResident (0 if unknown).
inline std::size_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      std::size_t kb = 0;
      status >> kb;
      return kb * 1024;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}
