// Video player speed on a 1280×720, 30 fps H.264 clip made for the run by Debian's ffmpeg:
// frames stepped one at a time (as the video renderer moves a layer), and random seeks.
// "frames_per_second" is frames shown per second of work.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/video.h"

// Makes one clip with ffmpeg, then drives a VideoPlayer through it by explicit steps and seeks.
// The player is moved on by polling: a benchmark asks for a change, and Pump keeps updating until
// a condition shows that it has happened. Both benchmarks share the clip and skip themselves if it
// could not be made. POSIX leaves it to the program to declare environ, which hands ffmpeg this
// process's environment.
extern char** environ;

namespace {

// The clip's folder, removed when the program ends.
struct TempDir {
    // The process id keeps runs at the same time out of each other's folders.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tonelume_video_bench_" + std::to_string(getpid()));
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The statics make the clip once, at the first call. A failure is remembered as an empty path, so
// ffmpeg is not tried again.
const std::string& Clip() {
    static TempDir dir;
    static const std::string path = [] {
        std::filesystem::create_directories(dir.path);
        std::string out = (dir.path / "clip720.mp4").string();
        // Gives 20 * 30 = 600 frames with key frames at most 60 apart, so a seek may have to
        // decode up to two seconds of video to reach its frame.
        std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                         "testsrc2=size=1280x720:rate=30:duration=20", "-c:v", "libx264",
                                         "-preset", "veryfast", "-g", "60", "-pix_fmt", "yuv420p", out};
        // These pointers lead into the strings of args, which must stay unchanged until the spawn.
        // The list has to end in a null.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid;
        int status = 0;
        // The order matters: pid is only set once the spawn has succeeded. A status other than 0
        // covers both a failing exit code and death by a signal.
        if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0 ||
            waitpid(pid, &status, 0) < 0 || status != 0)
            return std::string();
        return out;
    }();
    return path;
}

// Returns at once if the condition already holds, and false after 20 seconds without it. Updates
// pass zero elapsed time.
bool Pump(VideoPlayer& p, const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
        p.Update(0);
    }
    return true;
}

void BM_StepFrames(benchmark::State& state) {
    if (Clip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    VideoPlayer player;
    player.SetUrl(Clip());
    player.Prepare();
    Pump(player, [&] { return player.isPrepared(); });
    player.SetPlaybackSpeed(0);
    player.Play();
    int64_t shown = 0;
    for (auto _ : state) {
        // On the last frame, 599 of 600, there is nothing to step to, so the player goes back to
        // the start with the clock paused.
        if (player.frame() + 1 >= player.frameCount()) {
            state.PauseTiming();
            player.SetTime(0);
            Pump(player, [&] { return player.frame() == 0; });
            state.ResumeTiming();
        }
        // Worked out before the step, because frame() may change as soon as it is asked for.
        int64_t next = player.frame() + 1;
        player.StepForward();
        if (!Pump(player, [&] { return player.frame() == next; })) state.SkipWithError("step timed out");
        ++shown;
    }
    state.counters["frames_per_second"] = benchmark::Counter(double(shown), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StepFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RandomSeek(benchmark::State& state) {
    if (Clip().empty()) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    VideoPlayer player;
    int seeks = 0;
    player.seekCompleted.AddListener([&] { ++seeks; });
    player.SetUrl(Clip());
    player.Prepare();
    Pump(player, [&] { return player.isPrepared(); });
    // The fixed seed repeats the same series of seek times in every run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> when(0.0, player.length());
    for (auto _ : state) {
        // Counted before SetTime, so a seek that completes during the call is still noticed.
        int before = seeks;
        player.SetTime(when(rng));
        if (!Pump(player, [&] { return seeks > before; })) state.SkipWithError("seek timed out");
    }
}
BENCHMARK(BM_RandomSeek)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
