// Probe.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "app/startup_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "platform/render/assets.h"
#include "platform/render/scene.h"
#include "platform/render/texture.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"

namespace {
constexpr double kStep = 1.0 / 60.0;
class Probe : public StartupSceneTest {
  protected:
    void SetUp() override {
        StartupSceneTest::SetUp();
        RenderAssets::SetRoot(TONELUME_ASSETS);
        Time::UseManualClock(0);
        Engine::SetDrawHook([] { DrawFrame(*window_); });
    }
    void TearDown() override {
        Engine::SetDrawHook({});
        StartupSceneTest::TearDown();
    }
    void Frame() {
        now += kStep;
        Time::SetManualTime(now);
        Engine::RunFrame();
    }
    bool RunUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            if (std::chrono::steady_clock::now() > limit) return false;
            Frame();
        }
        return true;
    }
    double now = 0;
};
TEST_F(Probe, Notes) {
    BuildScene();
    ASSERT_TRUE(RunUntil([] { return SceneSingleton::Instance && SceneSingleton::Instance->sceneInitialized; }));
    Handle<SceneSingleton> scene = SceneSingleton::Instance;
    if (scene->UIManager->HelpClass) scene->UIManager->CloseHelp();
    if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
    Handle<MIDIControl> hub = MIDIControl::Instance;
    ASSERT_TRUE(RunUntil([&] { return !hub->loading && hub->MIDILoaded; }));
    hub->StartCoroutine(hub->StartTrack());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    const double started = now;
    while (now - started < scene->MIDIStartTimeBuffer + 4) Frame();
    AsyncReadback rb;
    rb.Start(nullptr, window_->DrawableWidth(), window_->DrawableHeight());
    Image img = rb.Collect();
    img.SavePNG("/tmp/fv_probe.png");
    auto dump = [](const std::shared_ptr<Texture>& t, const char* name) {
        if (!t) { printf("%s missing\n", name); return; }
        Image im; im.width = t->width(); im.height = t->height();
        for (auto& c : t->pixels32()) { im.pixels.push_back(c.r); im.pixels.push_back(c.g); im.pixels.push_back(c.b); im.pixels.push_back(c.a); }
        const auto& c = t->pixels32()[t->pixels32().size() / 2 + t->width() / 2];
        printf("%s centre %d %d %d %d\n", name, c.r, c.g, c.b, c.a);
        im.SavePNG(std::string("/tmp/fv_") + name + ".png");
    };
    auto* na = NoteAnimation::Instance.Get();
    dump(na->glowTexture0, "glow0"); dump(na->glowNoteTexture0, "glownote0"); dump(na->glowTexture3, "glow3"); dump(na->glowNoteTexture3, "glownote3"); dump(na->noteSnapshotTexture, "snap");
    const Camera& cam = *scene->mainCamera;
    for (auto* child : NoteAnimation::Instance->notes->transform()->children()) {
        Handle<Note> n = child->gameObject()->GetComponent<Note>();
        if (!n || !n->note) continue;
        Vector3 p = cam.WorldToScreenPoint(n->note->transform()->position());
        int x = int(p.x), y = img.height - 1 - int(p.y);
        Color c = NoteAnimation::Instance->GetNoteColor(*n);
        if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
        const uint8_t* px = img.At(x, y);
        printf("note pitch %g at %d,%d px %d %d %d color %.2f %.2f %.2f\n", n->pitch, x, y, px[0], px[1], px[2], c.r, c.g,
               c.b);
    }
}
}  // namespace
