// A new user's first video: at the default settings the sample piece's falling notes show in the
// colour their mode gives them, and the Create Video panel's Render button asks for a file through
// the save dialog and renders the piece into it, with the same note colours in its frames.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "app/BuildScene.h"
#include "app/DrawFrame.h"
#include "app/SceneSingleton.h"
#include "support/scene_harness.h"
#include "support/video_probe.h"
#include "platform/core/engine.h"
#include "platform/core/image.h"
#include "platform/core/time.h"
#include "platform/devices/dialogs.h"
#include "platform/render/assets.h"
#include "platform/render/particles.h"
#include "platform/render/scene.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "render/CreateVideo.h"
#include "settings/Preferences.h"
#include "render/VideoRenderer.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteOverlayColors.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// The colour a note's body shows: its mode's colour under the lit note of the sprite build.
Color ExpectedNoteColor(const NoteAnimation& notes, const SceneSingleton& s, const Note& note) {
    Color c = NoteOverlayColors::PerNoteColoring(s) ? notes.GetNoteColor(note) : s.KeyColor;
    const bool glow = s.GlowMasterOn && s.NoteGlowOn;
    const std::shared_ptr<Texture>& lit = glow ? notes.glowNoteTexture3 : notes.noteSnapshotTexture;
    float light = 1;
    if (lit && !lit->pixels32().empty()) {
        // The middle of the widest glow's picture, which may share its texture with the others.
        const Rect place = glow && notes.glowSprite3 ? notes.glowSprite3->rect()
                                                     : Rect(0, 0, float(lit->width()), float(lit->height()));
        const size_t centre = size_t(place.y + place.height / 2) * size_t(lit->width()) + size_t(place.x + place.width / 2);
        light = lit->pixels32()[centre].r / 255.0f;
    }
    return Color(std::min(c.r * light, 1.0f), std::min(c.g * light, 1.0f), std::min(c.b * light, 1.0f), 1);
}

// A pixel shows `expected` when its hue and saturation match (its share of each channel within
// 0.05) and it is about as bright: the bloom may brighten it, a few levels over black never pass.
bool ShowsColor(const uint8_t* p, Color expected) {
    const float e[3] = {expected.r * 255, expected.g * 255, expected.b * 255};
    const float esum = e[0] + e[1] + e[2], psum = float(p[0] + p[1] + p[2]);
    if (esum <= 0 || psum <= 0) return false;
    for (int c = 0; c < 3; ++c)
        if (std::fabs(p[c] / psum - e[c] / esum) > 0.05f) return false;
    const float emax = std::max({e[0], e[1], e[2]}), pmax = float(std::max({p[0], p[1], p[2]}));
    return pmax >= 0.75f * emax && pmax <= std::min(255.0f, 1.4f * emax + 8);
}

Transform* Named(Transform* parent, const std::string& name) {
    for (Transform* child : parent->children()) {
        if (child->gameObject()->name == name) return child;
        if (Transform* found = Named(child, name)) return found;
    }
    return nullptr;
}

class FirstVideo : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        DrawEveryFrame(true);
        runLimit = 120;
        folder = std::filesystem::temp_directory_path() / ("tonelume-first-video-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The save dialog answers with the path the test gives, or cancels with none.
        FileDialogs::SetPresenter([this](const FileDialogRequest& request, FileDialogs::Done done) {
            requests.push_back(request);
            done(answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{answer.string()});
        });
    }
    void TearDown() override {
        FileDialogs::SetPresenter(nullptr);
        SceneHarness::TearDown();
        std::filesystem::remove_all(folder);
    }
    // The program started as main.cpp starts it, the welcome closed, the sample piece loaded.
    void StartScene() {
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(RunUntil([&] { return !hub->loading && hub->MIDILoaded; }));
        ui = UIManager::Instance;
        // The packaged note texture paints the notes with its own picture; these journeys check the
        // notes' own colours, so the texture is switched off as the setting would switch it.
        scene->NoteTextureOn = false;
        Preferences::Instance->UpdateSceneForVariable("NoteTextureOn", false, true, true);
        for (int i = 0; i < 4; ++i) Frame();
        es = EventSystem::Current();
        ASSERT_NE(es, nullptr);
        es->readMouse = false;
    }
    // The bodies of the falling notes above the keyboard that show their colour, of those checked.
    std::pair<int, int> NotesShowingTheirColor(const Image& frame) {
        const Camera& camera = *scene->mainCamera;
        const NoteAnimation& notes = *NoteAnimation::Instance;
        const int keyboardTop =
            frame.height - static_cast<int>(camera.WorldToScreenPoint({0, KeyboardAnimation::Instance->keyboardTop, 0}).y);
        int checked = 0, shown = 0;
        for (Transform* child : notes.notes->transform()->children()) {
            Handle<Note> note = child->gameObject()->GetComponent<Note>();
            if (!note || !note->note) continue;
            const Vector3 p = camera.WorldToScreenPoint(note->note->transform()->position());
            const int x = static_cast<int>(p.x), y = frame.height - 1 - static_cast<int>(p.y);
            // Away from the lit keys' glow and the window's edges.
            if (x < 2 || x >= frame.width - 2 || y < frame.height / 10 || y > keyboardTop - 40) continue;
            ++checked;
            shown += ShowsColor(frame.At(x, y), ExpectedNoteColor(notes, *scene, *note));
        }
        return {checked, shown};
    }
    // Presses the Create Video panel's Render button; the dialog answers with `path`.
    void PressRender(const std::filesystem::path& path) {
        answer = path;
        ASSERT_TRUE(ui->CreateVideoParentPanel);
        Transform* button = Named(ui->CreateVideoParentPanel->transform(), "RenderButton");
        ASSERT_NE(button, nullptr);
        es->Click(button->gameObject());
    }
    // A render of [start, end] seconds at `fps` and a small size, from the Video button of the
    // settings window to the completion alert.
    void Render(const std::filesystem::path& path, float start, float end, int fps, int width, int height) {
        scene->RenderFramerate = fps;
        scene->RenderAspectRatio = "16:9";
        scene->RenderAudio = true;
        if (!ui->SettingsPanel || !ui->SettingsPanel->activeInHierarchy()) ui->OpenSettingsPanel(false);
        ASSERT_TRUE(ui->SettingsPanelClass && ui->SettingsPanelClass->CreateVideoButton);
        es->Click(ui->SettingsPanelClass->CreateVideoButton->gameObject());
        ASSERT_TRUE(ui->CreateVideo) << "the Video button opens the Create Video panel";
        Frame();
        // A size smaller than the panel offers keeps the test short.
        scene->VideoResolution = "small";
        scene->videoWidth = width;
        scene->videoHeight = height;
        hub->trackRenderStartTime = start;
        hub->trackRenderEndTime = end;
        hub->trackRenderDuration = end - start;
        const size_t asked = requests.size();
        ASSERT_NO_FATAL_FAILURE(PressRender(path));
        ASSERT_EQ(requests.size(), asked + 1) << "the Render button opens the save dialog";
        EXPECT_EQ(requests.back().kind, FileDialogKind::SaveFile);
        EXPECT_EQ(requests.back().extension, "mp4");
        EXPECT_EQ(requests.back().title, "Save Video As\u2026");
        ASSERT_EQ(requests.back().filters.size(), 1u) << "the container's filter";
        EXPECT_EQ(requests.back().filters[0].name, "MP4 video");
        EXPECT_EQ(requests.back().filters[0].extensions, std::vector<std::string>{"mp4"});
        ASSERT_TRUE(RunUntil([&] { return scene->isCreatingVideo; }, 30)) << "the render did not start";
        ASSERT_TRUE(RunUntil([&] { return scene->isRenderingVideo || !scene->isCreatingVideo; }));
        // The video pass, one engine frame at a time; the particles of the last frames are noted.
        Handle<VideoRenderer> renderer = scene->videoCaptureCam;
        const int total = static_cast<int>(std::ceil((end - start) * fps));
        engineFramesOfVideoPass = 0;
        lastParticleHeights.clear();
        ASSERT_TRUE(RunUntil([&] {
            if (renderer && renderer->committedFrames >= total - 1 && lastParticleHeights.empty() && ui->emitterSystem)
                for (const Particle& p : ui->emitterSystem->particles()) lastParticleHeights.push_back(p.position.y);
            ++engineFramesOfVideoPass;
            return !scene->isCreatingVideo;
        })) << "the render did not end";
        // A frame whose layers are ready takes one engine frame; one whose saber video has not
        // decoded its next frame yet, or seeks back to its start, waits for it, as long as the
        // decoder takes on a loaded machine.
        ASSERT_TRUE(renderer);
        EXPECT_LE(engineFramesOfVideoPass - renderer->layerWaitFrames, total * 2 + 2)
            << "at most one pause per output frame besides the waits for the layers' pictures";
        ASSERT_TRUE(RunUntil([&] {
            ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Render Complete";
        }, 60));
        EXPECT_EQ(ui->ModalWindowAlert->modalWindowTextComponent->text,
                  "File saved as:\n\n\n" + path.filename().string() + "\n\n");
        es->Click(ui->ModalWindowAlert->modalWindowOkButton->gameObject());
        for (int i = 0; i < 30; ++i) Frame();
    }

    int engineFramesOfVideoPass = 0;
    std::vector<float> lastParticleHeights;
    std::filesystem::path folder, answer;
    std::vector<FileDialogRequest> requests;
    Handle<UIManager> ui;
    EventSystem* es = nullptr;
};

TEST_F(FirstVideo, FallingNotesShowTheColourOfTheirModeAtTheDefaultSettings) {
    ASSERT_NO_FATAL_FAILURE(StartScene());
    ASSERT_TRUE(scene->GlowMasterOn && scene->NoteGlowOn) << "the default look glows";
    ASSERT_EQ(scene->ColorMode, "singleColor");
    stepChecks.Waive(StepChecks::ControlsShown);  // the picture is looked at without the window
    if (ui->SettingsPanelOpen) ui->CloseSettingsPanel(false);
    hub->StartCoroutine(hub->StartTrack());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    const double started = now;
    while (now - started < scene->MIDIStartTimeBuffer + 3) Frame();

    const auto [checked, shown] = NotesShowingTheirColor(ReadWindow());
    ASSERT_GE(checked, 5) << "notes fall above the keyboard";
    EXPECT_GE(shown, checked * 3 / 4) << shown << " of " << checked << " note bodies show the key colour";

    // Twelve colours, as a settings file brings them: each note takes its pitch class's colour.
    scene->ColorMode = "twelveColor";
    Preferences::Instance->UpdateSceneForVariable("ColorMode", false, true, true);
    for (int i = 0; i < 10; ++i) Frame();
    const auto [checked12, shown12] = NotesShowingTheirColor(ReadWindow());
    ASSERT_GE(checked12, 5);
    EXPECT_GE(shown12, checked12 * 3 / 4) << shown12 << " of " << checked12 << " note bodies show their pitch colour";
}

TEST_F(FirstVideo, TheRenderButtonRendersThePieceIntoTheFileTheSaveDialogNames) {
    ASSERT_NO_FATAL_FAILURE(StartScene());
    // The panel names the piece that is current.
    ASSERT_TRUE(ui->SettingsPanelClass && ui->SettingsPanelClass->CreateVideoButton);
    es->Click(ui->SettingsPanelClass->CreateVideoButton->gameObject());
    ASSERT_TRUE(ui->CreateVideo);
    Frame();
    EXPECT_EQ(ui->CreateVideo->CreateVideoPieceLabel->text, scene->Title);

    // Cancelling the dialog renders nothing and keeps the panel open.
    const std::filesystem::path kept = folder / "kept.mp4";
    { std::ofstream(kept) << "not a render"; }
    ASSERT_NO_FATAL_FAILURE(PressRender({}));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(scene->isCreatingVideo);
    EXPECT_TRUE(ui->CreateVideo) << "the panel stays open after a cancel";
    EXPECT_TRUE(std::filesystem::exists(kept));
    ui->CreateVideo->CloseCreateVideoPanel();
    for (int i = 0; i < 5; ++i) Frame();

    const std::filesystem::path path = folder / "first.mp4";
    ASSERT_NO_FATAL_FAILURE(Render(path, 0, 2, 30, 480, 270));
    ASSERT_TRUE(std::filesystem::exists(path));
    std::map<std::string, std::string> video = Probe(path, "v:0");
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["width"], "480");
    EXPECT_EQ(video["height"], "270");
    EXPECT_EQ(video["nb_read_frames"], "60") << "2 s at 30 frames per second";
    EXPECT_EQ(Probe(path, "a:0")["codec_type"], "audio");

    // The last frame's notes show the key colour, as the window's do.
    const Image frame = DecodeFrame(path, 59, folder / "frame.png");
    if (const char* keep = std::getenv("TONELUME_KEEP_FRAME")) std::filesystem::copy_file(folder / "frame.png", keep, std::filesystem::copy_options::overwrite_existing);
    ASSERT_FALSE(frame.Empty());
    Note probe;
    const Color expected = ExpectedNoteColor(*NoteAnimation::Instance, *scene, probe);
    long noteColored = 0;
    for (int y = 0; y < frame.height * 6 / 10; ++y)
        for (int x = 0; x < frame.width; ++x) noteColored += ShowsColor(frame.At(x, y), expected);
    EXPECT_GT(noteColored, 200) << "note bodies in the key colour in the rendered frame";

    // A range that starts after 0 s renders whole.
    const std::filesystem::path later = folder / "later.mp4";
    ASSERT_NO_FATAL_FAILURE(Render(later, 5, 8, 60, 160, 90));
    EXPECT_EQ(Probe(later, "v:0")["nb_read_frames"], "180") << "3 s at 60 frames per second";
    // The keys struck in the range sent particles up from their emitters, one output frame per frame.
    ASSERT_GT(lastParticleHeights.size(), 50u) << "particles in the last frames";
    const float born = *std::min_element(lastParticleHeights.begin(), lastParticleHeights.end());
    const auto risen = std::count_if(lastParticleHeights.begin(), lastParticleHeights.end(),
                                     [born](float y) { return y > born + 1; });
    EXPECT_GT(risen, static_cast<long>(lastParticleHeights.size() / 4)) << "particles rise from the keys";
    EXPECT_EQ(Probe(later, "a:0")["codec_type"], "audio");
}

}  // namespace
