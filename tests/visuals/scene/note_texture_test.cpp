/*
 * Checks how a picture or a video becomes the texture that notes sample, from the pixel helpers up
 * to a finished load. The loading tests put a file in a private folder, name it in the shared
 * state, start a keyboard coroutine and run frames until its flags settle. Results are then read
 * from the shader globals, the keyboard's fields and the state. The scene must be set up before a
 * load starts, because the loaders read style, contrast and folder from it.
 */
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
#include "visuals/notes/NoteAnimation.h"

namespace {

// The view is 16 wide and 8 high, a ratio of 2 that the layout checks below rely on. Contrast 1 is
// the neutral value, so a loaded picture keeps its colours unless a test changes an adjustment.
class NoteTextureTest : public KeyboardScene {
  protected:
    void SetUp() override {
        KeyboardScene::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        folder = std::filesystem::temp_directory_path() / ("tonelume-note-texture-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        // The trailing slash lets a bare file name be appended to the path.
        ui->noteTextureFilesPath = folder.string() + "/";
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        state->MIDIControl = media;
        state->UIManager = ui;
        state->sceneWidth = 16;
        state->animationHeight = 8;
        state->NoteStyle = "pianoRoll";
        state->NoteTextureOn = true;
        state->NoteTextureContrast = 1;
        state->SetEnabled(false);  // the state object, without its start-up
        Engine::RunFrame();  // the keyboard makes its snapshot camera
    }
    void TearDown() override {
        // The scene goes first, so that nothing in it still uses a file when the folder is
        // deleted.
        KeyboardScene::TearDown();
        std::filesystem::remove_all(folder);
    }
    // A picture of one colour.
    void WritePicture(const std::string& name, int w, int h, uint8_t r, uint8_t g, uint8_t b) {
        Image img;
        img.width = w;
        img.height = h;
        // Filling with 255 also sets the alpha bytes, which the loop below leaves alone, so the
        // picture is opaque. The cast comes first so that the product is computed as size_t.
        img.pixels.assign(size_t(w) * h * 4, 255);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = img.At(x, y);
                p[0] = r;
                p[1] = g;
                p[2] = b;
            }
        img.SavePNG((folder / name).string());
    }

    std::filesystem::path folder;
    Handle<UIManager> ui;
    Handle<MIDIControl> media;
};

// A step over an edge is reflected to the inner neighbour, not clamped or wrapped. From (0, 0) a
// step of -1 in x lands on x = 1, index 1; from (1, 0) a step of -1 in y lands on y = 1, index 1 +
// 3 = 4. The case (1, 0) + (1, 1) stays inside and gives 2 + 3 = 5.
TEST_F(NoteTextureTest, NeighboursAreMirroredAtTheImageEdges) {
    // A 3 × 2 image numbered by its index.
    std::vector<Color32> pixels;
    for (uint8_t i = 0; i < 6; ++i) pixels.push_back({i, 0, 0, 255});
    struct Case {
        int x, y, dx, dy, index;
    };
    for (const Case& c : {Case{0, 0, -1, 0, 1}, Case{2, 0, 1, 0, 1}, Case{1, 0, 0, -1, 4}, Case{1, 1, 0, 1, 1},
                          Case{1, 0, 1, 1, 5}, Case{0, 1, -1, 1, 1}})
        EXPECT_EQ(KeyboardAnimation::GetColorFromOffset(pixels, c.x, c.y, c.dx, c.dy, 3, 2).r, c.index)
            << c.x << "," << c.y << " + " << c.dx << "," << c.dy;
}

// Contrast scales about 0.5 and brightness is added outside that scaling: with contrast 0 and
// brightness 0.05 each channel becomes 0.5 + 0.05 = 0.55. Halved contrast takes 0.8 to 0.5 + 0.3 ×
// 0.5 = 0.65. Hue counts in turns, so 1 equals 0.
TEST(NoteTextureAdjustment, AVideosAdjustmentTakesEachColourWhereItsStepsDo) {
    const Vector3 colour{0.8f, 0.3f, 0.1f};
    // Weighted luma, about 0.427, not the plain mean of 0.4. Full desaturation must give this
    // value in each channel.
    const float grey = 0.299f * 0.8f + 0.587f * 0.3f + 0.114f * 0.1f;
    struct Case {
        const char* what;
        float brightness, contrast, hue, saturation;
        Vector3 expected;
    };
    const Case cases[] = {
        {"neutral", 0, 1, 0, 1, colour},
        {"turned once round", 0, 1, 1, 1, colour},
        {"brightened", 0.1f, 1, 0, 1, {0.9f, 0.4f, 0.2f}},
        {"no contrast", 0.05f, 0, 0, 1, {0.55f, 0.55f, 0.55f}},
        {"halved contrast", 0, 0.5f, 0, 1, {0.65f, 0.4f, 0.3f}},
        {"no saturation", 0, 1, 0, 0, {grey, grey, grey}},
        // A third of a turn about the grey axis takes red to green, green to blue, blue to red.
        {"a third of a turn", 0, 1, 1.0f / 3, 1, {0.1f, 0.8f, 0.3f}},
    };
    for (const Case& c : cases) {
        const Vector3 got = NoteTextureAdjustment(c.brightness, c.contrast, c.hue, c.saturation).MultiplyPoint(colour);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.what;
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f) << c.what;
    }
}

// A level normal has x = y = 0 and z = 1, stored as 128, 128, 255. The checks follow
// StartCoroutine with no frame between, so for images this small the coroutine has to finish
// within that call.
TEST_F(NoteTextureTest, NormalMapIsFlatForOneColourAndTiltsAlongARamp) {
    auto flat = Texture::Create(4, 3);
    for (Color32& p : flat->pixels32()) p = {90, 140, 30, 255};
    keyboard->StartCoroutine(keyboard->CreateNormalMap(flat, 1));
    ASSERT_TRUE(keyboard->normalMapReady);
    for (const Color32& p : keyboard->normalMapTexture->pixels32()) EXPECT_EQ(p, (Color32{128, 128, 255, 255}));

    // Brighter to the right: the normal leans left (x below the middle), y stays level.
    auto ramp = Texture::Create(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ramp->pixels32()[size_t(x + 5 * y)] = {uint8_t(x * 60), uint8_t(x * 60), uint8_t(x * 60), 255};
    // Cleared by hand, since the first map left the flag set.
    keyboard->normalMapReady = false;
    keyboard->StartCoroutine(keyboard->CreateNormalMap(ramp, 1));
    // Column 2 of row 1, in the middle of the ramp, where neighbours on both sides differ and the
    // edge mirroring plays no part.
    const Color32 mid = keyboard->normalMapTexture->pixels32()[2 + 5];
    EXPECT_LT(mid.r, 128);
    EXPECT_EQ(mid.g, 128);
    EXPECT_LT(mid.b, 255);
    EXPECT_EQ(keyboard->normalMapTexture->width(), 5);
}

// Width is the share of 1920 pixels times the scene width of 16, capped at the full view: 960
// gives 0.5 × 16 = 8, while 3840 stays at 16. Height is that width divided by the aspect, here 2.
TEST_F(NoteTextureTest, LockedImageSpansTheViewFrom1920PixelsUp) {
    Shader::SetGlobalFloat("_LockedImageAspect", 2);
    for (auto [pixels, width] : {std::pair{3840, 16.0f}, {1920, 16.0f}, {960, 8.0f}}) {
        keyboard->LockedImageWidth = pixels;
        keyboard->SetLockedImageWidth();
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LockedImageSpaceWidth"), width) << pixels;
        EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LockedImageSpaceHeight"), width / 2) << pixels;
    }
}

TEST_F(NoteTextureTest, PictureBecomesTheLockedTextureThatTheNotesSample) {
    WritePicture("stone.png", 48, 27, 200, 40, 10);
    state->NoteTextureFile = "stone.png";
    state->NoteTextureScale = 50;
    keyboard->StartCoroutine(keyboard->LoadNoteTexture(false));
    // Both conditions are needed: the flag alone would also read false before any work has begun.
    ASSERT_TRUE(RunUntil([&] { return !keyboard->makingTextureSprite && keyboard->lockedImageTexture; }));

    std::shared_ptr<Texture> locked = Shader::GetGlobalTexture("_NoteTextureLocked");
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked, keyboard->lockedImageTexture);
    EXPECT_EQ(locked->width(), 48);
    EXPECT_EQ(locked->height(), 27);
    // Neutral adjustments keep the picture's colour.
    const Color c = locked->GetPixel(24, 13);
    EXPECT_NEAR(c.r, 200 / 255.0f, 0.02f);
    EXPECT_NEAR(c.g, 40 / 255.0f, 0.02f);
    EXPECT_NEAR(c.a, 1, 0.01f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_LockedImageAspect"), 48.0f / 27);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_TextureScale"), 0.5f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_TextureIsVideo"), 0);
    EXPECT_TRUE(Shader::IsKeywordEnabled("_NOTETEXTURE_ON")) << "a piano-roll note samples the texture";
    // 48 / 27 is below l / m = 2: the plane fills the width and overflows the height.
    EXPECT_FLOAT_EQ(keyboard->noteTextureWidth, 1.6f);
    EXPECT_FLOAT_EQ(keyboard->noteTextureHeight, 1.6f * 27 / 48);
    EXPECT_FALSE(keyboard->NoteTextureImage->activeSelf()) << "2D notes show no image plane";

    // A style that shows no texture stops the notes from sampling it.
    state->NoteStyle = "bar";
    ui->ToggleNoteTexture(false);
    EXPECT_FALSE(Shader::IsKeywordEnabled("_NOTETEXTURE_ON"));
}

// The dark half, 20 of 255, lies below the cut-out threshold of 50 and the bright half, 230, above
// it. With a cut-out opacity of 0 the dark half must turn transparent. The sampled columns 1 and 6
// keep clear of the border between columns 3 and 4.
TEST_F(NoteTextureTest, CutOutAndEmbossShapeTheLockedImage) {
    // Dark on the left, bright on the right.
    Image img;
    img.width = 8;
    img.height = 4;
    img.pixels.assign(8 * 4 * 4, 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = img.At(x, y);
            p[0] = p[1] = p[2] = x < 4 ? 20 : 230;
        }
    img.SavePNG((folder / "halves.png").string());
    state->NoteTextureFile = "halves.png";
    state->TextureCutOutOn = true;
    state->TextureCutOutThreshold = 50;
    state->TextureCutOutOpacity = 0;
    keyboard->StartCoroutine(keyboard->LoadNoteTexture(false));
    ASSERT_TRUE(RunUntil([&] { return !keyboard->makingTextureSprite && keyboard->lockedImageTexture; }));
    EXPECT_LT(keyboard->lockedImageTexture->GetPixel(1, 2).a, 0.05f) << "the dark half is cut out";
    EXPECT_GT(keyboard->lockedImageTexture->GetPixel(6, 2).a, 0.95f);

    state->TextureCutOutOn = false;
    state->TextureEmbossOn = true;
    keyboard->StartCoroutine(keyboard->MakeTextureImageSprite(true));
    // The locked image was already set by the first load, so it cannot signal the end of this
    // second build; the flag has to.
    ASSERT_TRUE(RunUntil([&] { return !keyboard->makingTextureSprite; }));
    EXPECT_TRUE(keyboard->embossReady);
    EXPECT_TRUE(state->TextureEmbossOn) << "the switch is back on once the relief is built";
    ASSERT_TRUE(keyboard->normalMapTexture);
    ASSERT_TRUE(keyboard->embossSnapshotTexture);
    EXPECT_EQ(keyboard->embossSnapshotTexture->width(), 8);
}

// NoteTextureOn is still true here, so the missing file alone must keep the keyword off and the
// layer hidden.
TEST_F(NoteTextureTest, MissingFileHidesTheLayerAndLeavesNoTexture) {
    state->NoteTextureFile = "nowhere.png";
    keyboard->StartCoroutine(keyboard->LoadNoteTexture(false));
    Engine::RunFrame();
    ASSERT_TRUE(ui->noteTexture);
    EXPECT_FALSE(ui->noteTexture->activeSelf());
    EXPECT_FALSE(Shader::GetGlobalTexture("_NoteTextureLocked"));
    EXPECT_FALSE(Shader::IsKeywordEnabled("_NOTETEXTURE_ON"));
}

TEST_F(NoteTextureTest, VideoPlaysIntoTheLockedRenderTextureThroughTheHub) {
    // The copy gets an upper-case extension, so the load must recognise a video whatever the case
    // of its ending.
    std::filesystem::copy_file(std::filesystem::path(TONELUME_FIXTURES) / "video" / "frames_10fps.mp4",
                               folder / "flow.MP4");
    state->NoteTextureFile = "flow.MP4";
    keyboard->StartCoroutine(keyboard->LoadNoteTexture(false));
    // Starting the load merely raises a request flag; frames have to run before the hub picks it
    // up and clears it.
    EXPECT_TRUE(state->LoadTextureBuiltin) << "the built-in player's load waits for the hub";
    ASSERT_TRUE(RunUntil([&] { return keyboard->noteTextureLoaded && !keyboard->loadingNoteTexture; }));
    EXPECT_FALSE(state->LoadTextureBuiltin);
    ASSERT_TRUE(keyboard->noteTextureRenderTexture);
    EXPECT_EQ(Shader::GetGlobalTexture("_NoteTextureLocked"), keyboard->noteTextureRenderTexture);
    EXPECT_EQ(keyboard->noteTextureRenderTexture->width(), 64);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_TextureIsVideo"), 1);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_TextureMirroringOn"), 1) << "a video is always mirrored";
    EXPECT_TRUE(keyboard->noteTexturePlayer->isLooping());
    EXPECT_TRUE(keyboard->NoteTextureVideo->activeSelf());
    // 64 / 48 is below l / m = 2: the video fills the width.
    EXPECT_FLOAT_EQ(keyboard->noteTextureWidth, 1.6f);
    // The frame is 64 × 48, so the height is 1.6 × 0.75 = 1.2.
    EXPECT_FLOAT_EQ(keyboard->noteTextureHeight, 1.6f * 48 / 64);

    // A newer load supersedes the running one before it lays anything out.
    const int before = state->TextureLoadRequest;
    keyboard->StartCoroutine(keyboard->LoadNoteTextureVideoBuiltin());
    keyboard->StartCoroutine(keyboard->LoadNoteTextureVideoBuiltin());
    // Each start takes its own request number before it first yields, so two starts in a row raise
    // the counter by two without a frame.
    EXPECT_EQ(state->TextureLoadRequest, before + 2);
}

}  // namespace
