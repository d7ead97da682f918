#pragma once
// Small helpers the program-level benches share: settings from the environment, wall time.

#include <chrono>
#include <cstdlib>

namespace bench {

inline int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

using Clock = std::chrono::steady_clock;
inline double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace bench
