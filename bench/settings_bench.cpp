// What every applied setting change costs in the settings model: the preferences file written whole,
// a snapshot of the live settings and its comparison with the undo entry, and reading a file back.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/BuildScene.h"
#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"

namespace {

void WithScene(benchmark::State& state, void (*body)(benchmark::State&, Preferences&)) {
    Engine::Reset();
    BuildScene();
    SceneSingleton::Instance->piecesList.emplace_back();
    body(state, *Preferences::Instance);
    Engine::Reset();
}

void BM_SnapshotAndCompare(benchmark::State& state) {
    WithScene(state, [](benchmark::State& s, Preferences& prefs) {
        TonelumeSettingsSave last = prefs.CreateSettingsSave(true, true);
        for (auto _ : s) {
            TonelumeSettingsSave next = prefs.CreateSettingsSave(true, true);
            benchmark::DoNotOptimize(prefs.CompareSettingsSaves(next, last));
        }
    });
}
BENCHMARK(BM_SnapshotAndCompare);

void BM_WritePreferencesDocument(benchmark::State& state) {
    TonelumeSettingsSave save;
    for (auto _ : state) benchmark::DoNotOptimize(save.ToXml());
}
BENCHMARK(BM_WritePreferencesDocument);

void BM_ReadPreferencesDocument(benchmark::State& state) {
    const std::string text = TonelumeSettingsSave().ToXml();
    for (auto _ : state) benchmark::DoNotOptimize(TonelumeSettingsSave::FromXml(text));
}
BENCHMARK(BM_ReadPreferencesDocument);

void BM_SavePreferencesFileAtomically(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "tonelume-bench-preferences.tlsettings";
    TonelumeSettingsSave save;
    for (auto _ : state) save.Save(path);
    std::filesystem::remove(path);
}
BENCHMARK(BM_SavePreferencesFileAtomically);

}  // namespace

BENCHMARK_MAIN();
