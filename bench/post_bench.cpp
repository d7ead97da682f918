// The post stack alone on a 1920x1080 HDR picture: bloom (the default look), and bloom with
// anti-aliasing. Counters per frame: full-screen passes and passes at output size. Each frame waits
// for the GPU so its work is inside the measurement. Run from the repository root (the assets).
#include <benchmark/benchmark.h>

#include "process_cpu.h"

#include <cstdlib>
#include <memory>

#include "platform/render/render.h"
#include "platform/devices/window.h"

namespace {

struct PostScene {
  std::unique_ptr<Window> window;
  std::shared_ptr<RenderTexture> hdr, out;

  PostScene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = Window::CreateOffscreenContext(64, 64);
    RenderAssets::SetRoot("assets");
    hdr = RenderTexture::Create(1920, 1080, 0, TextureFormat::RGBA16F);
    out = RenderTexture::Create(1920, 1080, 0);
    // A bright bar field: some glow everywhere.
    auto src = Texture::Create(1920, 1080, TextureFormat::RGBA16F);
    for (int y = 0; y < 1080; ++y)
      for (int x = 0; x < 1920; ++x) {
        const bool bar = (x / 24) % 5 == 0 && (y / 90) % 3 != 1;
        src->SetPixel(x, y, bar ? Color(1.6f, 0.8f + 0.4f * (x % 7) / 7.0f, 0.3f, 1) : Color(0.02f, 0.02f, 0.05f, 1));
      }
    src->Apply();
    PostProcess::Copy(*src, hdr.get());
    GraphicsDevice::Finish();
  }
  ~PostScene() { RenderPipeline::Shutdown(); }
};

void RunPost(benchmark::State& state, AntialiasingMode aa) {
  PostScene scene;
  BloomSettings bloom;
  bloom.enabled = true;
  bloom.intensity = 1.8f;
  bloom.threshold = 0.9f;
  bloom.scatter = 0.7f;
  GraphicsDevice::Stats().Reset();
  long frames = 0;
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) {
    PostProcess::Apply(*scene.hdr, scene.out.get(), 0, 0, bloom, aa);
    GraphicsDevice::Finish();
    ++frames;
  }
  const double n = std::max<double>(frames, 1);
  state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000 / n;
  state.counters["post_passes"] = GraphicsDevice::Stats().postPasses / n;
  state.counters["output_size_passes"] = GraphicsDevice::Stats().outputSizePasses / n;
}

void BM_PostBloom1080p(benchmark::State& state) { RunPost(state, AntialiasingMode::None); }
void BM_PostBloomAntialiasing1080p(benchmark::State& state) { RunPost(state, AntialiasingMode::SMAA); }

}  // namespace

BENCHMARK(BM_PostBloom1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_PostBloomAntialiasing1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
