#pragma once
// Small helpers the program-level benches share: settings from the environment, wall time.

#include <chrono>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/devices/backend.h"
#include "platform/render/device.h"

namespace bench {

inline int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v ? std::atoi(v) : fallback;
}

using Clock = std::chrono::steady_clock;
inline double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// As main.cpp ends: the scene goes while the lists its objects leave still stand, then the
// fetches and the device.
inline void EndAsTheProgramEnds() {
    Engine::Shutdown();
    BackendClient::WaitForFetches(true);
    GraphicsDevice::Shutdown();
}

}  // namespace bench
