/*
 * Checks the scene's background layer against real files: which names count as video, how a
 * picture is placed, cropped, faded and drawn, and how a clip loads and seeks. Settings are
 * written into the shared state object, then LoadBackground runs as a coroutine and the tests read
 * back the objects, materials and player it set up. Files live in a temporary folder that the
 * UIManager gives out as its background path. The video and colour-mode tests also need a
 * MIDIControl, which starts the clip's load, supplies the track time and passes mode changes on to
 * the background.
 */
#include "visuals/scene/Background.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "keyboard_scene.h"
#include "platform/core/image.h"
#include "platform/media/video.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"

namespace {

class BackgroundTest : public KeyboardScene {
  protected:
    void SetUp() override {
        KeyboardScene::SetUp();
        // The process id keeps test processes that run at the same time from sharing a folder, and
        // so from deleting each other's files in TearDown.
        folder =
            std::filesystem::temp_directory_path() / ("tonelume-background-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        // The trailing slash is needed because the file name is appended to this string as it
        // stands, as the path check in the first test shows.
        ui->backgroundFilesPath = folder.string() + "/";
        background = GameObject::Create("Background")->AddComponent<Background>();
        state->sceneWidth = 17.777779f;
        state->sceneHeight = 10;
        state->BackgroundOn = true;
        state->BackgroundImageOn = true;
    }
    void TearDown() override {
        KeyboardScene::TearDown();
        std::filesystem::remove_all(folder);
    }
    // A picture twice as wide as high: red on the left, blue on the right, green added on top.
    void WritePicture(const std::string& name) {
        Image img;
        img.width = 4;
        img.height = 2;
        // Two rows of four RGBA pixels make 32 bytes; filling them with 255 also sets the alpha,
        // which the loop below doesn't touch, so the picture is opaque.
        img.pixels.assign(4 * 2 * 4, 255);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                // The four quarters come out as yellow and cyan in row 0 and red and blue in row
                // 1, so a flip or a mirroring changes a colour that the drawing test samples.
                uint8_t* p = img.At(x, y);
                p[0] = x < 2 ? 255 : 0;
                p[1] = y == 0 ? 255 : 0;  // the top row is green as well
                p[2] = x < 2 ? 0 : 255;
            }
        img.SavePNG((folder / name).string());
    }
    // Starts the load and runs one frame, by which time a picture file is loaded and placed; a
    // video takes longer and its test waits with RunUntil.
    void Load() {
        background->StartCoroutine(background->LoadBackground());
        Engine::RunFrame();
    }

    std::filesystem::path folder;
    Handle<UIManager> ui;
    Handle<Background> background;
};

TEST_F(BackgroundTest, VideoFilesByExtensionInAnyCase) {
    for (auto [file, video] : {std::pair{"a.mp4", true},
                               {"b.WEBM", true},
                               {"c.Mov", true},
                               {"d.gif", false},
                               {"e.png", false},
                               {"", false}}) {
        state->BackgroundFile = file;
        EXPECT_EQ(background->BackgroundIsVideo(), video) << file;
    }
    state->BackgroundFile = "a:b.png";
    EXPECT_EQ(background->GetBackgroundPath(),
              ui->backgroundFilesPath + UIManager::checkCharacters("a:b.png"));
}

// A missing picture hides the picture's quads; the layer keeps its colour plane while the
// background is on, and goes with the master switch and the editor.
TEST_F(BackgroundTest, MissingFileHidesThePictureButNotTheColour) {
    state->BackgroundFile = "gone.png";
    Load();
    ASSERT_TRUE(background->BackgroundObject);
    EXPECT_TRUE(background->BackgroundObject->activeSelf());
    EXPECT_FALSE(background->BackgroundImage->activeSelf());
    EXPECT_FALSE(background->BackgroundVideo->activeSelf());
    state->BackgroundOn = false;
    background->ToggleBackground();
    EXPECT_FALSE(background->BackgroundObject->activeSelf());
    // BackgroundOn goes back to true so that the editor flag alone can be what hides the layer.
    state->BackgroundOn = true;
    state->MIDIEditingOn = true;
    background->ToggleBackground();
    EXPECT_FALSE(background->BackgroundObject->activeSelf());
}

TEST_F(BackgroundTest, PictureIsLoadedAndSizedByItsAspectAndSettings) {
    WritePicture("wide.png");
    state->BackgroundFile = "wide.png";
    state->BackgroundImageScale = 50;
    state->BackgroundImagePositionLeftRight = 10;
    state->BackgroundImagePositionTopBottom = -20;
    state->BackgroundImageCropLeft = 25;
    Load();
    ASSERT_TRUE(background->BackgroundObject->activeSelf());
    EXPECT_TRUE(background->BackgroundImage->activeSelf());
    EXPECT_FALSE(background->BackgroundVideo->activeSelf());
    EXPECT_FLOAT_EQ(background->BackgroundMediaAspect, 2);
    // The settings are percentages. With a scene 17.78 wide, scale 50 gives a picture 8.89 wide,
    // stored as 0.889 because the stored size counts in tens of units; aspect 2 halves that to
    // 0.444 high. The expected values read the scene size from the state, since a frame can
    // measure it anew.
    EXPECT_FLOAT_EQ(background->BackgroundWidth, state->sceneWidth * 0.5f / 10);
    EXPECT_FLOAT_EQ(background->BackgroundHeight, state->sceneWidth / 2 * 0.5f / 10);
    EXPECT_FLOAT_EQ(background->BackgroundSceneWidth, 10 * background->BackgroundWidth);
    const Vector3 p = background->BackgroundImage->transform()->localPosition;
    EXPECT_FLOAT_EQ(p.x, 0.1f * state->sceneWidth);
    // Vertical offsets count from the middle of the scene, at sceneHeight / 2: with a height of
    // 10, -20 percent gives -2 + 5 = 3.
    EXPECT_FLOAT_EQ(p.y, -0.2f * state->sceneHeight + state->sceneHeight / 2);
    EXPECT_FLOAT_EQ(background->BackgroundImageMaterial->GetFloat("_CropLeft"), 0.25f);

    // The opacity comes only once a video has been loaded (BackgroundLoaded).
    state->BackgroundImageOpacity = 40;
    background->SetBackgroundFrame();
    EXPECT_FLOAT_EQ(background->BackgroundImageMaterial->GetColor("_BaseColor").a, 1);
    background->BackgroundLoaded = true;
    background->SetBackgroundFrame();
    EXPECT_FLOAT_EQ(background->BackgroundImageMaterial->GetColor("_BaseColor").a, 0.4f);

    state->BackgroundImageOn = false;
    background->SetBackgroundImageActive();
    EXPECT_FALSE(background->BackgroundImage->activeSelf());
}

TEST_F(BackgroundTest, PictureIsDrawnUprightBehindTheScene) {
    WritePicture("wide.png");
    state->BackgroundFile = "wide.png";
    state->BackgroundImageScale = 100;
    Load();
    state->sceneHeight = 10;  // the frame's view set-up measured the offscreen window
    background->SetBackgroundFrame();
    auto go = GameObject::Create("Main Camera");
    // The view covers y from 0 to 10 in 100 rows, so one unit is ten pixels, and x = 0 falls at
    // column 89 of 178.
    go->transform()->localPosition = {0, 5, -10};
    auto camera = go->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = Color(0, 0, 0, 1);
    camera->targetTexture = RenderTexture::Create(178, 100);
    camera->Render();
    Image img = camera->targetTexture->ReadPixels();
    // The picture stands centred at y = sceneHeight / 2, the full scene width wide.
    const float top = state->sceneHeight / 2 + 17.777779f / 4,
                bottom = state->sceneHeight / 2 - 17.777779f / 4;
    // Image rows count downwards from y = 10, hence the subtraction. The picture spans about 0.56
    // to 9.44; sampling half a unit inside gives y = 8.94, row 10, and y = 1.06, row 89, so
    // neither sample lands on the edge.
    const int topRow = static_cast<int>((10 - (top - 0.5f)) / 10 * 100);
    const int bottomRow = static_cast<int>((10 - (bottom + 0.5f)) / 10 * 100);
    EXPECT_GT(img.At(40, topRow)[1], 150) << "green at the top";
    EXPECT_LT(img.At(40, bottomRow)[1], 100) << "no green at the bottom";
    const uint8_t* left = img.At(40, bottomRow);
    const uint8_t* right = img.At(138, bottomRow);
    EXPECT_GT(left[0], 150) << "red on the left";
    EXPECT_LT(left[2], 100);
    EXPECT_GT(right[2], 150) << "blue on the right";
    EXPECT_LT(right[0], 100);
}

TEST_F(BackgroundTest, UnassignKeepsTheImageSwitchAndAssignTurnsItOn) {
    WritePicture("wide.png");
    state->BackgroundImageOn = false;
    background->ChangeTrackBackgroundImageTo("wide.png");
    EXPECT_EQ(state->BackgroundFile, "wide.png");
    EXPECT_TRUE(state->BackgroundImageOn);
    state->BackgroundImageOn = false;
    background->UnassignBackgroundImage();
    EXPECT_EQ(state->BackgroundFile, "");
    EXPECT_FALSE(state->BackgroundImageOn);
    EXPECT_FLOAT_EQ(background->GetBackgroundVideoFrameLength(), 1.0f / 30) << "no video: 30 frames a second";
}

TEST_F(BackgroundTest, VideoLoadsOnTheEnginePlayerAndSeeksToTheTrackTimeModuloItsLength) {
    std::filesystem::copy_file(std::filesystem::path(TONELUME_FIXTURES) / "video" / "frames_10fps.mp4",
                               folder / "clip.mp4");
    auto media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
    state->MIDIControl = media;
    state->BackgroundFile = "clip.mp4";
    state->BackgroundImageOpacity = 60;
    background->StartCoroutine(background->LoadBackground());
    // No frame has run yet, so these checks see what the coroutine does before it first yields: it
    // raises the request flag, resolves the path and swaps the picture's renderer for the video's.
    EXPECT_TRUE(state->LoadBackgroundBuiltin) << "the engine player's load waits for the media hub";
    EXPECT_EQ(background->BackgroundVideoPath, (folder / "clip.mp4").string());
    EXPECT_FALSE(background->BackgroundImageRenderer->enabled());
    EXPECT_TRUE(background->BackgroundVideoRenderer->enabled());

    Engine::RunFrame();
    EXPECT_FALSE(state->LoadBackgroundBuiltin) << "the hub's dispatcher started the load";
    // Loading ends with a seek of its own, so a completed seek marks the clip as ready for the
    // checks below.
    ASSERT_TRUE(RunUntil([&] { return background->backgroundVideoSeekCompleted; }));
    EXPECT_TRUE(background->BackgroundLoaded);
    EXPECT_TRUE(background->BackgroundVideo->activeSelf());
    EXPECT_FALSE(background->SeekingBuiltinBackgroundVideo);
    EXPECT_FALSE(background->loadingBackgroundVideo);
    EXPECT_FLOAT_EQ(background->BackgroundVideoOpacity, 0.6f);
    EXPECT_FLOAT_EQ(background->BackgroundMediaAspect, 64.0f / 48);
    EXPECT_NEAR(background->GetBackgroundVideoLength(), 3, 1e-3);

    // 4.5 s into the track is 1.5 s into the 3 s clip: frame 15.
    media->trackTime = 4.5f;
    ++media->seekRequest;
    background->StartCoroutine(background->SeekBackgroundVideoTime(0, false));
    ASSERT_TRUE(RunUntil([&] { return background->backgroundVideoSeekCompleted; }));
    EXPECT_EQ(background->BackgroundPlayer->frame(), 15);
    EXPECT_FALSE(background->BackgroundPlayer->isPlaying());
}

}  // namespace

namespace {

TEST_F(BackgroundTest, TheBackgroundModeRecoloursThePlaneThroughTheMediaHub) {
    Handle<MIDIControl> media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
    media->SceneSingleton = state;
    media->Background = background;
    background->StartCoroutine(background->LoadBackground());  // builds the layer's objects
    ASSERT_TRUE(background->BackgroundMaterial);
    state->BackgroundColor = Color(1, 0, 0, 0.5f);
    state->BackgroundChangesColor = false;
    struct Case {
        bool colourOn, layerOn;
        Color expected;
    };
    // Colour off gives black but keeps the chosen alpha of 0.5; layer off clears the alpha too,
    // even though the colour switch is on.
    for (const Case& c : {Case{true, true, Color(1, 0, 0, 0.5f)}, Case{false, true, Color(0, 0, 0, 0.5f)},
                          Case{true, false, Color(0, 0, 0, 0)}}) {
        state->BackgroundColorOn = c.colourOn;
        state->BackgroundOn = c.layerOn;
        // Green is none of the expected colours, so a call that left the plane alone would fail in
        // every case.
        background->BackgroundMaterial->SetColor("_BaseColor", Color(0, 1, 0, 1));
        ui->UpdateBackgroundMode(false);
        EXPECT_EQ(background->BackgroundMaterial->GetColor("_BaseColor"), c.expected)
            << "colour " << c.colourOn << " layer " << c.layerOn;
    }
}

}  // namespace
