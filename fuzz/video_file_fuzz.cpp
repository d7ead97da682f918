// Any video file given as a performance, saber or note-texture video ends in frames of whole RGBA
// rows or in an error event: never a crash, a hang or runaway memory. Each input plays a bounded
// number of frames.

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "fuzz/fuzz_input_file.h"
#include "platform/media/video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzInputFile input(data, size, ".video");  // outlives every reader of it
    const std::string path = input.path().string();
    VideoPlayer player;
    bool failed = false, ended = false;
    player.errorReceived.AddListener([&](const std::string&) { failed = true; });
    player.loopPointReached.AddListener([&] { ended = true; });
    player.SetUrl(path);
    player.Play();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    int updates = 0;
    while (!failed && !ended && updates < 120 && std::chrono::steady_clock::now() < limit) {
        player.Update(0.1);
        if (player.hasFrame()) {
            const VideoFrame& frame = player.currentFrame();
            if (frame.width <= 0 || frame.height <= 0 ||
                frame.rgba.size() != static_cast<size_t>(frame.width) * frame.height * 4)
                std::abort();
            ++updates;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // A seek back to the start, as a piece's restart does.
    if (!failed && player.isPrepared()) {
        player.SetTime(0);
        for (int i = 0; i < 20 && !failed; ++i) {
            player.Update(0);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    return 0;
}
