// The UI's per-frame costs on a settings-sized canvas: the layout pass, the raycast under the
// pointer, building the draw batches, drawing, and scrolling a list of 10,000 rows.
#include <benchmark/benchmark.h>

#include <optional>

#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/core/time.h"
#include "platform/ui/ui.h"
#include "platform/devices/window.h"

namespace {

// Builds one offscreen scene on first use and times the stages of a UI frame against it. The scene
// holds a settings column and a virtual list, whose rows come from a delegate that fills cells
// made from a registered template. The benchmarks share the scene, so the scroll position one
// leaves is what the next finds. Setup stays out of the timings because each benchmark fetches the
// scene before its loop.
class BenchRow : public ListViewCell {
public:
    Handle<Label> label;
};

class BenchRows : public Component, public ListViewDelegate {
public:
    int GetNumberOfCells(ListView&) override { return 10000; }
    float GetCellViewSize(ListView&, int) override { return 30; }
    ListViewCell* GetCellView(ListView& list, int index, int) override {
        // The cast relies on the template of this name, registered in Scene, putting a BenchRow on
        // its root object. The text is set on every call because a reused cell still shows its
        // former row.
        auto* cell = static_cast<BenchRow*>(list.GetCellView("Bench/Row"));
        cell->label->text = "Piece number " + std::to_string(index);
        return cell;
    }
};

struct Scene {
    std::unique_ptr<Window> window;
    Handle<GameObject> canvas;
    Handle<ListView> list;
    std::shared_ptr<RenderTexture> target;

    Scene() {
        // The window comes first so that a graphics context exists for the render target made
        // below. Its 64 by 64 size does not limit the canvas, which is laid out for the overridden
        // 1280 by 720 screen.
        window = Window::CreateOffscreenContext(64, 64);
        Engine::Reset();
        // A fixed step of a sixtieth of a second keeps UI time independent of the machine's speed.
        Time::UseManualClock(1.0 / 60.0);
        UIScreen::SetOverride(1280, 720);
        // Must be registered before ReloadData below, which can already ask the delegate for
        // cells.
        RegisterTemplate("Bench/Row", [] {
            auto go = CreateUIObject("Row");
            auto cell = go->AddComponent<BenchRow>();
            go->AddComponent<UIImage>()->color = UITheme::control;
            cell->label = BuildLabel(go->transform(), "Name", "");
            GetRect(cell->label.Get())->Stretch(10, 0, 0, 0);
            return go;
        });
        canvas = CreateCanvas("SettingsCanvas");
        // A settings column of 150 rows: label, slider and number field each.
        auto column = BuildPanel(canvas->transform(), "Column");
        Place(GetRect(column.Get()), {0, 0}, {0, 1}, {0, 0}, {420, 0});
        auto group = column->gameObject()->AddComponent<VerticalLayoutGroup>();
        // Rows keep their preferred 26 units instead of sharing out the column's height. With the
        // gaps they need 150 * 26 + 149 * 4 = 4496 units, far more than the 720 of the screen.
        group->childForceExpandHeight = false;
        group->spacing = 4;
        for (int i = 0; i < 150; ++i) {
            auto row = CreateUIObject("Row " + std::to_string(i), column->gameObject());
            row->AddComponent<LayoutElement>()->preferredHeightValue = 26;
            auto rowGroup = row->AddComponent<HorizontalLayoutGroup>();
            rowGroup->spacing = 8;
            BuildLabel(row->transform(), "Label", "Setting " + std::to_string(i));
            BuildSlider(row->transform(), "Slider");
            BuildInputField(row->transform(), "Value", "0");
        }
        auto pieces = BuildListView(canvas->transform(), "PieceScroller");
        PlaceFixed(GetRect(pieces.go.Get()), {1, 1}, {400, 600}, {-20, -20});
        auto rows = pieces.go->AddComponent<BenchRows>();
        // The delegate is set before the reload, since the list learns its row count and sizes
        // from it.
        pieces.list->SetDelegate(rows.Get());
        pieces.list->ReloadData(0);
        list = pieces.list;
        target = RenderTexture::Create(1280, 720);
        Canvas::ForceUpdateCanvases();
    }
    // The target is released while the graphics context still exists. The window is the first
    // member, so it is destroyed last, after this body has run.
    ~Scene() {
        target.reset();
        Engine::Reset();
        RenderPipeline::Shutdown();
    }
};

// Made at the first bench and ended by main, before the exit handlers destroy the caches its
// shutdown still touches.
std::optional<Scene>& HeldScene() {
    static std::optional<Scene> scene;
    return scene;
}

// The library may call a benchmark function several times while it settles on an iteration count,
// and holding the scene here means it is built just once.
Scene& TheScene() {
    std::optional<Scene>& scene = HeldScene();
    if (!scene) scene.emplace();
    return *scene;
}

void BM_CanvasLayoutPass(benchmark::State& state) {
    // Called only to have the scene built before timing starts.
    TheScene();
    for (auto _ : state) Canvas::ForceUpdateCanvases();
    state.SetLabel("150 rows of label, slider and field, 21 list cells");
}
BENCHMARK(BM_CanvasLayoutPass)->Unit(benchmark::kMicrosecond);

void BM_RaycastUnderPointer(benchmark::State& state) {
    Scene& s = TheScene();
    EventSystem* es = EventSystem::Get();
    // An x of 200 falls inside the 420 wide settings column, so the ray meets the crowded part of
    // the canvas.
    for (auto _ : state) benchmark::DoNotOptimize(es->RaycastAll({200, 400}));
    (void)s;
}
BENCHMARK(BM_RaycastUnderPointer)->Unit(benchmark::kMicrosecond);

void BM_BuildBatches(benchmark::State& state) {
    Scene& s = TheScene();
    size_t batches = 0;
    for (auto _ : state) batches = UIRenderer::BuildBatches(s.canvas->GetComponent<Canvas>().Get()).size();
    state.counters["batches"] = static_cast<double>(batches);
}
BENCHMARK(BM_BuildBatches)->Unit(benchmark::kMicrosecond);

void BM_DrawCanvas(benchmark::State& state) {
    Scene& s = TheScene();
    for (auto _ : state) {
        UIRenderer::DrawCanvases(s.target.get());
        // Finishing inside the loop counts the drawing itself, not just the handing over of
        // commands.
        GraphicsDevice::Finish();
    }
    state.counters["drawCalls"] = UIRenderer::lastDrawCalls();
}
BENCHMARK(BM_DrawCanvas)->Unit(benchmark::kMillisecond);

void BM_ScrollTenThousandRows(benchmark::State& state) {
    Scene& s = TheScene();
    float pos = 0;
    for (auto _ : state) {
        // A step of 37 is longer than a 30 unit row, so each one moves past at least one row edge
        // and the list has to bring in new rows.
        pos += 37;
        if (pos > s.list->ScrollSize()) pos = 0;
        s.list->SetScrollPosition(pos);
    }
    state.counters["cellsMade"] = s.list->createdCellCount();
}
BENCHMARK(BM_ScrollTenThousandRows)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out instead of using BENCHMARK_MAIN so that the scene can be ended before main returns.
// If a filter left it unbuilt, the reset does nothing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    HeldScene().reset();
    benchmark::Shutdown();
    return 0;
}
