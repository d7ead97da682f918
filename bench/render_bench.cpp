// Frame time of 5,000 moving sprites with bloom at 1920×1080, drawn off-screen; each frame waits
// for the GPU so its work is inside the measurement.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/devices/window.h"

namespace {

// Holds the window, the camera and 5,000 sprites for one run. The camera and transform pointers
// own nothing, so they must not be used after the destructor's Engine::Reset().
struct SpriteScene {
  std::unique_ptr<Window> window;
  Camera* camera = nullptr;
  std::vector<Transform*> sprites;

  explicit SpriteScene(bool bloom) {
    // The final 0 keeps a driver already set in the environment; this has to come before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window = Window::CreateOffscreenContext(64, 64);
    auto camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    camObject->transform()->localPosition = {0, 5, -10};
    auto cam = camObject->AddComponent<Camera>();
    cam->orthographicSize = 5;
    cam->targetTexture = RenderTexture::Create(1920, 1080);
    cam->postProcessing = bloom;
    camera = cam.Get();
    auto volume = GameObject::Create("Volume")->AddComponent<PostProcessVolume>();
    volume->profile->enabled = true;
    volume->profile->intensity = 1.8f;
    volume->profile->threshold = 0.8f;
    volume->profile->scatter = 0.7f;
    auto sprite = Sprite::Create(Texture::White(), 1);
    for (int i = 0; i < 5000; ++i) {
      auto go = GameObject::Create("Note");
      go->layer = 9;
      go->transform()->localScale = {0.12f, 0.4f, 1};
      auto sr = go->AddComponent<SpriteRenderer>();
      sr->sprite = sprite;
      sr->color = Color::HSVToRGB(static_cast<float>(i % 88) / 88.0f, 0.8f, 1.2f);
      sprites.push_back(go->transform());
    }
  }
  ~SpriteScene() {
    // The window member is destroyed after this body, so both calls still run while it exists.
    Engine::Reset();
    RenderPipeline::Shutdown();
  }

  void Frame(int frame) {
    for (size_t i = 0; i < sprites.size(); ++i) {
      // 88 columns 0.2 apart, from -8.8 to 8.6. Integer division gives the row, and fmod wraps y
      // within -1 to 11. Sprite 100 at frame 0 is column 12, row 1: x = -6.4, y = -0.63.
      float x = static_cast<float>(i % 88) * 0.2f - 8.8f;
      float y = std::fmod(static_cast<float>(i / 88) * 0.37f + frame * 0.05f, 12.0f) - 1.0f;
      sprites[i]->localPosition = {x, y, 0};
    }
    // Rendering directly, without Engine::RunFrame(), leaves the engine's per-frame pass out of
    // the measurement.
    camera->Render();
  }
};

void RunFrames(benchmark::State& state, bool bloom) {
  SpriteScene scene(bloom);
  int frame = 0;
  // Reset after the scene is built, so the counter covers the loop's frames alone.
  GraphicsDevice::Stats().Reset();
  for (auto _ : state) {
    scene.Frame(frame++);
    GraphicsDevice::Finish();
  }
  // An average per frame; the max avoids dividing by zero if no frame ran.
  state.counters["draw_calls"] = GraphicsDevice::Stats().drawCalls / std::max<double>(frame, 1);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frame), benchmark::Counter::kIsRate);
}

void BM_FiveThousandSpritesWithBloom1080p(benchmark::State& state) { RunFrames(state, true); }
void BM_FiveThousandSpritesNoPost1080p(benchmark::State& state) { RunFrames(state, false); }

}  // namespace

// Wall time is used because waiting for the GPU may cost this thread little CPU time.
BENCHMARK(BM_FiveThousandSpritesWithBloom1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_FiveThousandSpritesNoPost1080p)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
