// Renders started from the window's Render button: a render over an existing file that is cancelled
// from the render panel keeps that file as it was, one that finishes replaces it; every video layer
// and the particles follow output time while frames are rendered.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "library/LibraryFiles.h"
#include "platform/devices/dialogs.h"
#include "platform/render/effects.h"
#include "platform/render/particles.h"
#include "platform/ui/label.h"
#include "platform/ui/ui.h"
#include "render/CreateVideo.h"
#include "render/VideoRenderer.h"
#include "settings/Preferences.h"
#include "settings/TonelumeSettingsSave.h"
#include "support/shown_objects.h"
#include "support/scene_harness.h"
#include "support/video_probe.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/SpecialAlert.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// The first object of that name below `parent`, depth first.
GameObject* Below(Transform* parent, const std::string& name) {
    for (Transform* child : parent->children())
        if (child->gameObject()->name == name) return child->gameObject();
        else if (GameObject* found = Below(child, name)) return found;
    return nullptr;
}

std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class RenderJourney : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        folder = std::filesystem::temp_directory_path() / ("tonelume-render-journey-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The save dialog answers with the path the test gives.
        FileDialogs::SetPresenter([this](const FileDialogRequest& request, FileDialogs::Done done) {
            asked = request;
            done(answer.empty() ? std::vector<std::string>{} : std::vector<std::string>{answer.string()});
        });
    }
    void TearDown() override {
        FileDialogs::SetPresenter(nullptr);
        SceneHarness::TearDown();
        std::filesystem::remove_all(folder);
    }

    UIManager& ui() { return *scene->UIManager; }
    Handle<VideoRenderer> renderer() { return scene->videoCaptureCam; }

    // The settings window's Video button, then the Create Video panel's Render button; the save
    // dialog answers `path`. The render covers [start, end] at `fps` and a small size.
    void StartRender(const std::filesystem::path& path, float start, float end, int fps) {
        scene->RenderFramerate = fps;
        scene->RenderAspectRatio = "16:9";
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        ASSERT_NO_FATAL_FAILURE(ClickRenderButton(path, start, end));
        ASSERT_TRUE(RunUntil([&] { return scene->isCreatingVideo; }, 30)) << "the render did not start";
    }
    // The settings window's Video button.
    void OpenPanel() {
        if (!ui().SettingsPanel || !ui().SettingsPanel->activeInHierarchy()) ui().OpenSettingsPanel(false);
        Frame();
        ASSERT_TRUE(ui().SettingsPanelClass && ui().SettingsPanelClass->CreateVideoButton);
        Click(ui().SettingsPanelClass->CreateVideoButton->gameObject());
        ASSERT_TRUE(ui().CreateVideo) << "the Video button opens the Create Video panel";
        Frame();
    }
    // The open panel's Render button, for a small video of [start, end].
    void ClickRenderButton(const std::filesystem::path& path, float start, float end) {
        scene->VideoResolution = "small";
        scene->videoWidth = 160;
        scene->videoHeight = 90;
        hub->trackRenderStartTime = start;
        hub->trackRenderEndTime = end;
        hub->trackRenderDuration = end - start;
        answer = path;
        GameObject* button = Below(ui().CreateVideoParentPanel->transform(), "RenderButton");
        ASSERT_NE(button, nullptr);
        Click(button);
    }
    // Frames until the render has ended and its completion alert, whose text goes into `completed`,
    // is answered.
    void FinishRender() {
        ASSERT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; }, 240)) << "the render did not end";
        ASSERT_TRUE(RunUntil([&] {
            ModalWindowAlert* alert = ui().ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Render Complete";
        }, 60));
        completed = ui().ModalWindowAlert->modalWindowTextComponent->text;
        Click(ui().ModalWindowAlert->modalWindowOkButton->gameObject());
        Frame(10);
    }

    std::filesystem::path folder, answer;
    FileDialogRequest asked;  // the last dialog's request
    std::string completed;    // the last completion alert's text
};

// Both frameworks: the movie-capture back end ("AVPro") and the MP4 recorder ("Basic").
TEST_F(RenderJourney, ACancelledRenderKeepsTheFileItWouldReplaceAndAFinishedOneReplacesIt) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    for (const bool movieCapture : {true, false}) {
        SCOPED_TRACE(movieCapture ? "AVPro" : "Basic");
        scene->UseMovieCapture = movieCapture;
        const std::filesystem::path kept = folder / "kept.mp4";
        const std::string old = "an earlier render the user keeps";
        { std::ofstream(kept, std::ios::binary) << old; }

        ASSERT_NO_FATAL_FAILURE(StartRender(kept, 0, 3, 30));
        ASSERT_TRUE(RunUntil([&] { return renderer() && renderer()->committedFrames >= 5; }, 120))
            << "no frames were rendered";
        GameObject* cancel = Below(ui().CreateVideoParentPanel->transform(), "CancelButton");
        ASSERT_NE(cancel, nullptr);
        ASSERT_TRUE(cancel->activeInHierarchy()) << "the render panel shows its cancel control";
        Click(cancel);
        ASSERT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; }, 30));
        // The recorder finishes on its own thread; its file is dealt with a few frames later.
        RunUntil([&] { return FilesIn(folder).size() == 1; }, 20);
        Frame(30);
        EXPECT_EQ(Bytes(kept), old) << "the cancelled render left the existing file as it was";
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.mp4"}) << "no temporary file is left";

        ASSERT_NO_FATAL_FAILURE(StartRender(kept, 0, 1, 30));
        ASSERT_NO_FATAL_FAILURE(FinishRender());
        EXPECT_EQ(Probe(kept, "v:0")["nb_read_frames"], "30") << "the finished render replaced the file";
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"kept.mp4"});
        std::filesystem::remove(kept);
    }
}

// A name given another extension than the container written: the dialog asked about the name given
// only, so a file under the written name is kept and the render takes a stamped name beside it,
// which the completion alert names. Both frameworks.
TEST_F(RenderJourney, AFileUnderTheWrittenNameIsKeptAndTheRenderTakesAStampedName) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const auto clockBefore = LibraryClock;
    LibraryClock = [] { return std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50)); };
    const std::string stamped = "clip" + LibraryTimeStamp() + ".mp4";
    for (const bool movieCapture : {true, false}) {
        SCOPED_TRACE(movieCapture ? "AVPro" : "Basic");
        scene->UseMovieCapture = movieCapture;
        scene->RenderVideoCodec = "H264";
        scene->RenderAudioCodec = "AAC";
        scene->RenderExtension = ".mp4";
        const std::filesystem::path kept = folder / "clip.mp4";
        const std::string old = "an earlier render the user keeps";
        { std::ofstream(kept, std::ios::binary) << old; }

        ASSERT_NO_FATAL_FAILURE(StartRender(folder / "clip.mkv", 0, 1, 30));
        ASSERT_NO_FATAL_FAILURE(FinishRender());
        EXPECT_EQ(completed, "File saved as:\n\n\n" + stamped + "\n\n");
        EXPECT_EQ(Bytes(kept), old) << "the file under the written name is kept";
        EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{stamped, "clip.mp4"}));  // sorted
        EXPECT_EQ(Probe(folder / stamped, "v:0")["nb_read_frames"], "30");
        std::filesystem::remove(folder / stamped);
    }
    LibraryClock = clockBefore;
}

// A 3 s render of 30 frames a second with particles and a background video of 10 frames a second:
// the particles of the last frame have risen above the keys, and the background advances one of
// its frames per three output frames, in its field and in the rendered pictures.
TEST_F(RenderJourney, ParticlesAndTheBackgroundVideoFollowOutputTime) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    // frames_10fps.mp4: 3 s, 30 frames, the red of frame i is 8 x i.
    std::filesystem::copy_file(std::filesystem::path(TONELUME_FIXTURES) / "video" / "frames_10fps.mp4",
                               std::filesystem::path(ui().backgroundFilesPath) / "clip.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    scene->BackgroundOn = scene->BackgroundImageOn = true;
    scene->BackgroundImageOpacity = 100;
    scene->BackgroundFile = "clip.mp4";
    ASSERT_TRUE(scene->ParticlesOn);
    Background& background = *Background::Instance;
    background.StartCoroutine(background.LoadBackground());
    ASSERT_TRUE(RunUntil([&] { return background.BackgroundLoaded && background.BackgroundPlayer &&
                                      background.BackgroundPlayer->hasFrame(); }, 60))
        << "the background video did not load";

    const std::filesystem::path path = folder / "layers.mp4";
    ASSERT_NO_FATAL_FAILURE(StartRender(path, 4, 7, 30));
    ASSERT_TRUE(RunUntil([&] { return scene->isRenderingVideo; }, 60));
    struct Sample {
        int committed, stepped;
    };
    std::vector<Sample> samples;
    std::vector<float> lastHeights;  // on the screen, from its bottom
    const int total = 90;
    ASSERT_TRUE(RunUntil([&] {
        Handle<VideoRenderer> r = renderer();
        if (r && scene->isRenderingVideo) {
            samples.push_back({r->committedFrames, r->backgroundFramesStepped});
            if (r->committedFrames >= total - 1 && lastHeights.empty())
                for (const Particle& p : ui().emitterSystem->particles())
                    lastHeights.push_back(
                        scene->mainCamera->WorldToScreenPoint(ui().emitterSystem->transform()->TransformPoint(p.position)).y);
        }
        return !scene->isCreatingVideo;
    }, 240)) << "the render did not end";
    ASSERT_NO_FATAL_FAILURE(FinishRender());

    ASSERT_GT(samples.size(), 60u);
    EXPECT_EQ(renderer()->backgroundFramesStepped, VideoRenderer::LayerFrameTarget(10, total - 1, 30));
    EXPECT_EQ(renderer()->backgroundFramesStepped, 30) << "3 s of output time: 30 frames of the background";
    // The saber and note-texture videos, when their packaged clips loaded, follow it too.
    KeyboardAnimation& keyboard = *KeyboardAnimation::Instance;
    if (keyboard.saberVideoLoaded) {
        EXPECT_EQ(renderer()->saberFramesStepped,
                  VideoRenderer::LayerFrameTarget(keyboard.keyboardSaberPlayer->frameRate(), total - 1, 30));
    }
    if (keyboard.noteTextureLoaded && keyboard.NoteTextureIsVideo()) {
        EXPECT_EQ(renderer()->textureFramesStepped,
                  VideoRenderer::LayerFrameTarget(keyboard.noteTexturePlayer->frameRate(), total - 1, 30));
    }
    for (const Sample& s : samples) {
        // Between engine frames the step of the next output frame may already have moved it.
        const int due = VideoRenderer::LayerFrameTarget(10, s.committed - 1, 30);
        EXPECT_LE(std::abs(s.stepped - due), 1) << "output frame " << s.committed;
    }

    // Output frames 9 and 39 are one second apart: ten background frames, 80 levels of red more.
    auto red = [&](int index) {
        const Image frame = DecodeFrame(path, index, folder / ("frame" + std::to_string(index) + ".png"));
        EXPECT_FALSE(frame.Empty());
        double sum = 0;
        int count = 0;
        for (int y = 0; y < frame.height / 6; ++y)
            for (int x = 0; x < frame.width; ++x, ++count) sum += frame.At(x, y)[0];
        return count ? sum / count : 0.0;
    };
    const double early = red(9), later = red(39);
    EXPECT_GT(later - early, 40) << "red " << early << " then " << later;

    // The particles of the last frame have risen above the keyboard.
    ASSERT_GT(lastHeights.size(), 20u) << "particles in the last frame";
    // Heights on the screen, counted from its bottom, as the particles' are.
    const float keyboardTop = scene->mainCamera->WorldToScreenPoint({0, KeyboardAnimation::Instance->keyboardTop, 0}).y;
    const auto above = std::count_if(lastHeights.begin(), lastHeights.end(), [&](float y) { return y > keyboardTop; });
    EXPECT_GT(above, static_cast<long>(lastHeights.size() / 2)) << "of " << lastHeights.size() << " particles";
}

// The second video framework, chosen in the More tab: a render of two seconds moves the performance
// video by seeking, so the rendered frames show it advancing (red = 8 x its frame index).
TEST_F(RenderJourney, ThePerformanceVideoAdvancesInARenderOnTheSecondFramework) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    std::filesystem::create_directories(ui().videoFilesPath);
    std::filesystem::copy_file(std::filesystem::path(TONELUME_FIXTURES) / "video" / "frames_10fps.mp4",
                               std::filesystem::path(ui().videoFilesPath) / "clip.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    scene->VideoFile = "clip.mp4";
    scene->PerformanceVideoOn = true;
    scene->VideoOpacity = 100;
    scene->VideoScale = 100;

    if (!ui().SettingsPanel || !ui().SettingsPanel->activeInHierarchy()) ui().OpenSettingsPanel(false);
    Frame();
    Click(Below(ui().SettingsPanel->transform(), "SettingsAdvancedTabButton"));
    Frame(3);
    ASSERT_TRUE(ui().SettingsAdvanced);
    SegmentedControl& framework = *ui().SettingsAdvanced->VideoFrameworkControl;
    ASSERT_TRUE(RunUntil([&] { return framework.isInitialized && framework.segments.size() == 2; }, 10));
    Click(framework.segments[1]->gameObject());
    ASSERT_TRUE(scene->GetUseAVProVideo()) << "the second framework is chosen";
    VideoPlayer* player = nullptr;
    ASSERT_TRUE(RunUntil([&] {
        player = hub->performanceMediaPlayer.get();
        return hub->videoLoaded && !hub->loadingVideo && player && player->hasMediaInfo();
    }, 60)) << "the video loads on the second framework";
    Frame(10);

    // Track time 4 to 6 s: the video's own seconds 1 to 3 after the piano roll's lead-in.
    const std::filesystem::path path = folder / "performance.mp4";
    ASSERT_NO_FATAL_FAILURE(StartRender(path, 4, 6, 30));
    ASSERT_NO_FATAL_FAILURE(FinishRender());
    // The video's colour: blue about half, red and green summing to about 255; its red tells the frame.
    auto red = [&](int index) {
        const Image frame = DecodeFrame(path, index, folder / ("performance" + std::to_string(index) + ".png"));
        EXPECT_FALSE(frame.Empty());
        double sum = 0;
        long count = 0;
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const uint8_t* p = frame.At(x, y);
                const int rg = p[0] + p[1];
                if (std::abs(p[2] - 128) < 30 && rg > 215 && rg < 295) sum += p[0], ++count;
            }
        EXPECT_GT(count, 200) << "the video shows in output frame " << index;
        return count ? sum / count : 0.0;
    };
    const double early = red(3), later = red(45);
    EXPECT_GT(later - early, 60) << "red " << early << " then " << later << ": the video advanced";
}

// The Create Video panel's settings page offers the format choices; each is made by clicking its
// segment, and a codec the computer cannot encode falls back to H.264 with the install notice.
TEST_F(RenderJourney, TheFormatControlsChooseTheCodecsContainerAndTransparency) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    const std::string viewAspect = scene->AspectRatio;
    ASSERT_NE(viewAspect, scene->RenderAspectRatio);
    if (!ui().SettingsPanel || !ui().SettingsPanel->activeInHierarchy()) ui().OpenSettingsPanel(false);
    Frame();
    Click(ui().SettingsPanelClass->CreateVideoButton->gameObject());
    ASSERT_TRUE(ui().CreateVideo);
    CreateVideo& panel = *ui().CreateVideo;
    Click(Below(ui().CreateVideoParentPanel->transform(), "SettingsButton"));
    Frame(3);
    SegmentedControl* video = panel.RenderVideoCodecControl.Get();
    SegmentedControl* audio = panel.RenderAudioCodecControl.Get();
    SegmentedControl* container = panel.RenderExtensionControl.Get();
    SegmentedControl* transparent = panel.RenderTransparentControl.Get();
    ASSERT_TRUE(video && audio && container && transparent);
    ASSERT_TRUE(RunUntil([&] { return video->isInitialized && audio->isInitialized && container->isInitialized &&
                                      transparent->isInitialized; }, 10)) << "the format controls are shown";
    ASSERT_EQ(video->numberOfSegments, 4);
    EXPECT_EQ((*video->segmentTitles)[0], "H.264");
    EXPECT_EQ((*video->segmentTitles)[3], "Magic");
    EXPECT_EQ(video->selectedSegment, 0) << "the stored H264";
    EXPECT_EQ(audio->numberOfSegments, 2);
    EXPECT_EQ(container->numberOfSegments, 2);
    if (const char* shot = std::getenv("TONELUME_FORMATS_PNG")) ReadFrame().SavePNG(shot);

    auto click = [&](SegmentedControl* control, int segment) {
        ASSERT_LT(segment, static_cast<int>(control->segments.size()));
        Click(control->segments[segment]->gameObject());
        Frame();
    };
    ASSERT_NO_FATAL_FAILURE(click(audio, 1));
    EXPECT_EQ(scene->RenderAudioCodec, "LPCM");
    EXPECT_EQ(panel.RenderAudioCodecLabel->text, "LPCM");
    ASSERT_NO_FATAL_FAILURE(click(container, 1));
    EXPECT_EQ(scene->RenderExtension, ".avi");

    // No Lagarith encoder here: back to H.264, the install notice open.
    ASSERT_LT(CreateVideo::GetCodecIndex("lagarith"), 0);
    ASSERT_NO_FATAL_FAILURE(click(video, 2));
    EXPECT_EQ(scene->RenderVideoCodec, "H264");
    EXPECT_EQ(video->selectedSegment, 0) << "the control shows the codec that stays";
    ModalWindowAlert* alert = ui().ModalWindowAlert.Get();
    ASSERT_TRUE(alert && alert->gameObject()->activeInHierarchy());
    EXPECT_EQ(alert->modalWindowTitle->text, "Install Lagarith");
    Click(alert->modalWindowOkButton->gameObject());
    Frame(30);
    // The choices saved on the way keep the view's own aspect, not the render's one the panel shows.
    const std::string prefs = ui().preferencesPath + "tonelumepreferences.tlsettings";
    EXPECT_EQ(scene->AspectRatio, scene->RenderAspectRatio) << "the panel shows the render's aspect";
    EXPECT_EQ(TonelumeSettingsSave::Load(prefs).AspectRatio, viewAspect);
    EXPECT_EQ(TonelumeSettingsSave::Load(prefs).RenderVideoCodec, "H264");

    // MagicYUV stays when the encoder is there; the codec keeps transparency, which the switch turns on.
    const bool magic = CreateVideo::GetCodecIndex("magicyuv") >= 0;
    ASSERT_NO_FATAL_FAILURE(click(video, 3));
    EXPECT_EQ(scene->RenderVideoCodec, magic ? "MagicYUV" : "H264");
    if (!magic) {
        Click(ui().ModalWindowAlert->modalWindowOkButton->gameObject());
        Frame(30);
    }
    scene->BloomOn = false;
    ASSERT_NO_FATAL_FAILURE(click(transparent, 1));
    EXPECT_TRUE(scene->RenderTransparent);
    EXPECT_EQ(panel.RenderTransparentLabel->text, magic ? "On" : "Off");

    // The codec's configuration window names the codec; Back closes it.
    Click(Below(ui().CreateVideoParentPanel->transform(), "ConfigureVideoCodecButton"));
    Frame();
    ModalWindowTutorial* window = ui().ModalWindowTutorial.Get();
    ASSERT_TRUE(window && window->gameObject()->activeInHierarchy()) << "the configuration window opens";
    EXPECT_EQ(window->modalWindowTutorialTitle->text, "Configure " + scene->RenderVideoCodec);
    EXPECT_EQ(window->modalWindowTutorialTextComponent->text.rfind("Select these options in the Configure window: ", 0), 0u);
    EXPECT_EQ(window->modalWindowTutorialTextComponent->text.find("RGBA") != std::string::npos, magic);
    Click(window->modalWindowTutorialButton2->gameObject());
    Frame(2);
    EXPECT_TRUE(window->gameObject()->activeInHierarchy()) << "Configure leaves the window open";
    Click(window->modalWindowTutorialOkButton->gameObject());
    ASSERT_TRUE(RunUntil([&] { return !ui().ModalWindowTutorial || !ui().ModalWindowTutorial->gameObject()->activeInHierarchy(); }, 10))
        << "Back closes the window";
}

// The settings page names each choice by what it sets, and the framework choice keeps its name on
// the main page it moves to: each name is drawn at the left of its row.
TEST_F(RenderJourney, EveryChoiceOfTheSettingsPageIsDrawnUnderItsName) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Transform* panel = ui().CreateVideoParentPanel->transform();
    // The name of a shown choice, drawn left of the choice in the frame.
    auto expectNamed = [&](const Image& frame, const std::string& control, const std::string& name) {
        SCOPED_TRACE(control);
        GameObject* caption = FindShown(control + " Row/" + control + " Name");
        GameObject* choice = FindShown(control + " Row/" + control);
        ASSERT_TRUE(caption && choice) << "the choice is shown beside a name";
        EXPECT_EQ(caption->GetComponent<Label>()->text, name);
        const Rect text = GetRect(caption)->WorldRect(), segments = GetRect(choice)->WorldRect();
        EXPECT_LE(text.x + text.width, segments.x + 1) << "the name stands left of the choice";
        EXPECT_GT(InkIn(frame, text), 20) << "the name \"" << name << "\" is drawn";
    };
    const Image main = KeepShot(ReadFrame(), "render-main-page");
    expectNamed(main, "RenderFrameworkControl", "Framework");

    Click(Below(panel, "SettingsButton"));
    Frame(3);
    const Image page = KeepShot(ReadFrame(), "render-settings-page");
    const std::pair<const char*, const char*> rows[] = {
        {"Capture Framerate Control", "Frame Rate"}, {"Video Resolution Control", "Resolution"},
        {"Video Quality Control", "Quality"},       {"RenderAspectRatioControl", "Aspect Ratio"},
        {"RenderVideoCodecControl", "Video Codec"}, {"RenderAudioCodecControl", "Audio Codec"},
        {"RenderExtensionControl", "Container"},    {"RenderTransparentControl", "Transparency"}};
    for (const auto& [control, name] : rows) expectNamed(page, control, name);
    GameObject* boost = FindShown("VolumeBoost/VolumeBoost Name");
    ASSERT_NE(boost, nullptr);
    EXPECT_GT(InkIn(page, GetRect(boost)->WorldRect()), 20) << "the volume boost's row is named";
}

// Every video codec, sound codec and container the panel offers, chosen by clicking its segments,
// renders one second with its sound that the decoder reads back whole: the choice is written where
// the codecs go into it, and where they do not the panel says what is written, the save dialog asks
// for that, and the completion alert names the file written.
TEST_F(RenderJourney, EveryFormatThePanelOffersRendersAFileTheDecoderReads) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    scene->BloomOn = false;
    struct Case {
        const char* framework;  // the segments' titles
        const char* video;
        const char* audio;
        const char* container;
        const char* written;  // the file's extension, without its dot
        const char* format;   // as ffprobe names the container
        const char* videoCodec;
        const char* audioCodec;
        const char* note;  // under the container choice; "" when none shows
    };
    const std::string mov = "Written as .mov: an MP4 file cannot hold LPCM sound";
    const std::string magic = "Written as .avi: an MP4 file cannot hold MagicYUV";
    const std::vector<Case> cases = {
        {"AVPro", "H.264", "AAC", ".mp4", "mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", ""},
        {"AVPro", "H.264", "AAC", ".avi", "avi", "avi", "h264", "aac", ""},
        {"AVPro", "H.264", "LPCM", ".mp4", "mov", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "pcm_s16le", mov.c_str()},
        {"AVPro", "H.264", "LPCM", ".avi", "avi", "avi", "h264", "pcm_s16le", ""},
        {"AVPro", "HEVC", "AAC", ".mp4", "mp4", "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "aac", ""},
        {"AVPro", "HEVC", "AAC", ".avi", "mp4", "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "aac",
         "Written as .mp4: an AVI file cannot hold HEVC"},
        {"AVPro", "HEVC", "LPCM", ".mp4", "mov", "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "pcm_s16le", mov.c_str()},
        {"AVPro", "HEVC", "LPCM", ".avi", "mov", "mov,mp4,m4a,3gp,3g2,mj2", "hevc", "pcm_s16le",
         "Written as .mov: an AVI file cannot hold HEVC, nor an MP4 file LPCM sound"},
        {"AVPro", "Magic", "AAC", ".mp4", "avi", "avi", "magicyuv", "aac", magic.c_str()},
        {"AVPro", "Magic", "AAC", ".avi", "avi", "avi", "magicyuv", "aac", ""},
        {"AVPro", "Magic", "LPCM", ".mp4", "avi", "avi", "magicyuv", "pcm_s16le", magic.c_str()},
        {"AVPro", "Magic", "LPCM", ".avi", "avi", "avi", "magicyuv", "pcm_s16le", ""},
        // The MP4 recorder takes none of the format choices.
        {"Basic", "HEVC", "LPCM", ".avi", "mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac",
         "Basic writes .mp4 with H.264 video and AAC sound"},
    };
    const bool magicHere = CreateVideo::GetCodecIndex("magicyuv") >= 0;
    // Segment of that title of a shown control, clicked.
    auto choose = [&](SegmentedControl* control, const std::string& title) {
        ASSERT_TRUE(control && RunUntil([&] { return control->isInitialized; }, 10));
        for (size_t i = 0; i < control->segments.size(); ++i)
            if (control->segmentTitles && i < control->segmentTitles->size() && (*control->segmentTitles)[i] == title) {
                ASSERT_TRUE(control->segments[i]->gameObject()->activeInHierarchy()) << title << " is shown";
                Click(control->segments[i]->gameObject());
                Frame();
                return;
            }
        FAIL() << "no segment " << title;
    };
    int index = 0;
    for (const Case& c : cases) {
        const std::string name = std::string(c.framework) + " " + c.video + " " + c.audio + " " + c.container;
        SCOPED_TRACE(name);
        ++index;
        if (std::string(c.video) == "Magic" && !magicHere) continue;
        scene->RenderFramerate = 30;
        scene->RenderAspectRatio = "16:9";
        scene->RenderAudio = true;
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        CreateVideo& panel = *ui().CreateVideo;
        ASSERT_NO_FATAL_FAILURE(choose(panel.RenderFrameworkControl.Get(), c.framework));
        Click(Below(ui().CreateVideoParentPanel->transform(), "SettingsButton"));
        Frame(3);
        ASSERT_NO_FATAL_FAILURE(choose(panel.RenderVideoCodecControl.Get(), c.video));
        ASSERT_NO_FATAL_FAILURE(choose(panel.RenderAudioCodecControl.Get(), c.audio));
        ASSERT_NO_FATAL_FAILURE(choose(panel.RenderExtensionControl.Get(), c.container));
        Frame(2);
        if (*c.note) {
            ASSERT_TRUE(panel.RenderContainerNotePanel->activeInHierarchy()) << "the panel says what is written";
            EXPECT_EQ(panel.RenderContainerNoteLabel->text, c.note);
        } else {
            EXPECT_FALSE(panel.RenderContainerNotePanel->activeInHierarchy()) << panel.RenderContainerNoteLabel->text;
        }
        Click(Below(ui().CreateVideoParentPanel->transform(), "BackButton"));
        Frame();

        // The user keeps the name of the container chosen in the panel.
        const std::filesystem::path chosen = folder / ("clip-" + std::to_string(index) + c.container);
        const std::filesystem::path written = std::filesystem::path(chosen).replace_extension(c.written);
        ASSERT_NO_FATAL_FAILURE(ClickRenderButton(chosen, 0, 1));
        ASSERT_TRUE(RunUntil([&] { return scene->isCreatingVideo; }, 30)) << "the render did not start";
        EXPECT_EQ(asked.extension, c.written) << "the save dialog asks for the file written";
        ASSERT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; }, 240)) << "the render did not end";
        ASSERT_TRUE(RunUntil([&] {
            ModalWindowAlert* alert = ui().ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Render Complete";
        }, 60)) << "the render did not complete";
        EXPECT_EQ(ui().ModalWindowAlert->modalWindowTextComponent->text,
                  "File saved as:\n\n\n" + written.filename().string() + "\n\n");
        Click(ui().ModalWindowAlert->modalWindowOkButton->gameObject());
        Frame(10);

        ASSERT_TRUE(std::filesystem::exists(written)) << FilesIn(folder).size() << " files";
        EXPECT_EQ(Probe(written, "")["format_name"], c.format);
        std::map<std::string, std::string> picture = Probe(written, "v:0"), sound = Probe(written, "a:0");
        EXPECT_EQ(picture["codec_name"], c.videoCodec);
        EXPECT_EQ(picture["nb_read_frames"], "30") << "every frame of 1 s at 30 frames a second decodes";
        EXPECT_EQ(sound["codec_name"], c.audioCodec);
        EXPECT_EQ(sound["channels"], "2");
        std::filesystem::remove(written);
    }
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{}) << "each render wrote one file and no other";
}

// A capture that cannot start says why in its alert, in words that tell a missing folder from one
// that takes no new files, not a guess at the size.
TEST_F(RenderJourney, ACaptureThatCannotStartSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    scene->UseMovieCapture = true;
    scene->RenderFramerate = 30;
    scene->RenderAspectRatio = "16:9";
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {folder / "gone", "The folder does not exist."},
        {"/proc", "The folder exists, but the system does not let files be created in it."},
    };
    for (const auto& [chosen, why] : cases) {
        SCOPED_TRACE(chosen);
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        ASSERT_NO_FATAL_FAILURE(ClickRenderButton(chosen / "clip.mp4", 0, 1));
        ASSERT_TRUE(RunUntil([&] {
            SpecialAlert* alert = ui().SpecialAlert.Get();
            return alert && alert->gameObject()->activeInHierarchy() && alert->SpecialAlertTitle &&
                   alert->SpecialAlertTitle->text == "AVPro Video Render Format Unsupported" &&
                   alert->SpecialAlertTextComponent->text.find(chosen.string() + ":") != std::string::npos;
        }, 30)) << "the alert opens for the folder chosen";
        const std::string text = ui().SpecialAlert->SpecialAlertTextComponent->text;
        EXPECT_NE(text.find(why), std::string::npos) << text;
        EXPECT_EQ(text.find("4K"), std::string::npos) << text;
        EXPECT_FALSE(scene->isCreatingVideo);
        Click(ui().SpecialAlert->SpecialAlertOkButton->gameObject());
        ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(ui().CreateVideo); }, 10)) << "Ok opens the panel again";
        ui().CreateVideo->CloseCreateVideoPanel();
        Frame(3);
    }
}

// With the GPU particle effect, the render simulates the effect by half an output frame per frame
// and holds it still in between: its particles rise above the keys in output time.
TEST_F(RenderJourney, TheParticleEffectRisesInOutputTime) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    scene->VFXEmittersOn = true;
    ui().VFXEmittersOnOff();
    KeyboardAnimation& keyboard = *KeyboardAnimation::Instance;
    ASSERT_TRUE(keyboard.ParticleEffect && keyboard.ParticleEffect->HasGraph());
    VisualEffect& effect = *keyboard.ParticleEffect;

    const std::filesystem::path path = folder / "effect.mp4";
    ASSERT_NO_FATAL_FAILURE(StartRender(path, 4, 6, 30));
    ASSERT_TRUE(RunUntil([&] { return scene->isRenderingVideo; }, 60));
    const int total = 60;
    std::vector<float> lastHeights;  // on the screen, from its bottom
    float playRateInRender = -1;
    ASSERT_TRUE(RunUntil([&] {
        Handle<VideoRenderer> r = renderer();
        if (r && scene->isRenderingVideo && r->committedFrames > 2) playRateInRender = effect.playRate;
        if (r && scene->isRenderingVideo && r->committedFrames >= total - 1 && lastHeights.empty())
            for (const EffectParticle& p : effect.particles())
                lastHeights.push_back(
                    scene->mainCamera->WorldToScreenPoint(effect.transform()->TransformPoint(p.position)).y);
        return !scene->isCreatingVideo;
    }, 240)) << "the render did not end";
    ASSERT_NO_FATAL_FAILURE(FinishRender());
    EXPECT_EQ(playRateInRender, 0) << "the effect stands still between frame steps";
    EXPECT_EQ(effect.playRate, 1) << "the end of the render gives the effect its rate back";
    ASSERT_GT(lastHeights.size(), 20u) << "effect particles in the last frame";
    // They are born together at their emitters' height and have risen from there since.
    const float born = *std::min_element(lastHeights.begin(), lastHeights.end());
    const float keyboardTop = scene->mainCamera->WorldToScreenPoint({0, keyboard.keyboardTop, 0}).y;
    EXPECT_GE(born, keyboardTop) << "born above the keys";
    const auto risen = std::count_if(lastHeights.begin(), lastHeights.end(), [&](float y) { return y > born + 20; });
    EXPECT_GT(risen, static_cast<long>(lastHeights.size() / 4)) << "of " << lastHeights.size() << " particles";
}

}  // namespace
