/*
 * Checks the shared state component by itself, without the start-up scene: its initial values, its
 * table of fields by name, its screen size event and the rule that only one copy is the instance.
 * A plain fixture resets the engine around each test and adds one SceneSingleton to an empty
 * scene. The size tests call the watch and the raise directly, so they need no frames. Only the
 * test of the second copy runs a frame, because the destruction takes effect at its end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "settings/TonelumeSettingsSave.h"

namespace {

class SceneSingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SceneSingleton::Instance is static, so objects left by an earlier test must go before
        // this one is created, or the new component would count as a second copy.
        Engine::Reset();
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
    }
    void TearDown() override { Engine::Reset(); }
    Handle<SceneSingleton> state;
};

}  // namespace

// The live state and the saved record do not share all their defaults: a new state has Framerate
// 30 while a new record has 60. Making one default follow the other would break this test.
TEST_F(SceneSingletonTest, StartValuesDifferFromRecordDefaultsWhereListed) {
    TonelumeSettingsSave save;
    EXPECT_EQ(state->Framerate, 30);
    EXPECT_EQ(save.Framerate, 60);
    EXPECT_EQ(state->VideoScale, 1.0f);
    EXPECT_EQ(state->ParticleRayOpacity, 0.1f);
    EXPECT_EQ(state->NoteTextureContrast, 1.0f);
    EXPECT_EQ(state->NumberOfTracks, 0);
    EXPECT_EQ(state->Title, "");
    EXPECT_TRUE(state->UseDesktopUI);

    // The expected colour is computed with the same conversion, so the exact comparison does not
    // depend on how the floats round.
    const Color start = Color::HSVToRGB(0.4f, 1, 1);
    EXPECT_EQ(state->KeyColor, start);
    EXPECT_EQ(state->SaberColor, start);
    EXPECT_EQ(state->BackgroundColor, start);
    // The gradient arrays start with eight entries each, while the pitch and track colours start
    // empty.
    EXPECT_EQ(state->GradientColors, ColorArray(8, Color(0, 0, 0, 0)));
    EXPECT_EQ(state->GradientPoints, FloatArray(8, 0.0f));
    EXPECT_TRUE(state->PitchColors.empty());
    EXPECT_TRUE(state->TrackColors.empty());
    EXPECT_EQ(state->TrackDividePoints, save.TrackDividePoints);
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::WhiteKeys);

    // Settings whose start value is their default.
    EXPECT_EQ(state->NoteSize, save.NoteSize);
    EXPECT_EQ(state->AnimationDirection, "down");
    EXPECT_EQ(state->TextureLight2AngleX, -20.0f);
}

TEST_F(SceneSingletonTest, OwnFieldsStartAsTheDataModelSays) {
    EXPECT_TRUE(state->firstRun);
    EXPECT_TRUE(state->pianoRollMode);
    EXPECT_TRUE(state->ClickCreatesNote);
    EXPECT_FALSE(state->playing);
    EXPECT_EQ(state->sceneWidth, 17.7f);
    EXPECT_EQ(state->VisualizationAspectRatio, 1.7777f);
    EXPECT_EQ(state->EditorZoom, -1.0f);
    EXPECT_EQ(state->videoWidth, 1920);
    EXPECT_EQ(state->VideoBitrate, 5909760);
    EXPECT_EQ(state->screenshotAspect, 1.7777778f);
    EXPECT_EQ(state->VideoCodecsWindows, (std::vector<std::string>{"H264", "HEVC", "Lagarith", "MagicYUV"}));
    EXPECT_EQ(state->PresetCategory, "note");
    EXPECT_EQ(state->lastScreenSize, Vector2(0, 0));
    EXPECT_EQ(state->dynamicColor, Color::HSVToRGB(0.4f, 1, 1));
    EXPECT_TRUE(state->piecesList.empty());
}

TEST_F(SceneSingletonTest, LiveFieldsByNameLeaveOutTheOtherHolders) {
    const auto& fields = SceneSingleton::Fields();
    for (const char* name : {"AudioSoundOn", "MIDISoundOn", "SelectedMIDIInputName", "SelectedAudioInputName",
                             "SelectedVideoInputName", "SaveVersion", "BackgroundImageFile",
                             "PitchColorsSaved", "AppVersion", "SavedVariables"}) {
        EXPECT_FALSE(fields.Has(name)) << name;
    }
    // 303 settings less the five of the media hub and the twenty held by the piece alone.
    EXPECT_EQ(fields.Size(), 278u);
    const auto* mode = fields.Find("KeyLabelsMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->typeName, "keylabelmode");
    // Through the table an enum is read and written as the name of its value, so "Solfege" as text
    // sets the enum member.
    EXPECT_EQ(std::get<std::string>(mode->get(*state)), "WhiteKeys");
    EXPECT_TRUE(mode->set(*state, Value(std::string("Solfege"))));
    EXPECT_EQ(state->KeyLabelsMode, KeyLabelMode::Solfege);
    // Ref gives the address of the member itself, so writing through it changes the live object
    // and not a copy.
    EXPECT_EQ(fields.Find("Framerate")->Ref<int32_t>(*state), &state->Framerate);
}

TEST_F(SceneSingletonTest, ScreenSizeWatchRaisesOncePerChange) {
    std::vector<std::pair<int, int>> seen;
    state->ScreenSizeChangeEvent.Subscribe([&](int w, int h) { seen.emplace_back(w, h); });

    state->CheckScreenSize(1280, 720);  // the stored size is (0, 0) on the first frame
    state->CheckScreenSize(1280, 720);
    state->CheckScreenSize(1281, 720);
    state->CheckScreenSize(1281, 720);
    // A change of height alone counts too. Of the five calls, the two that repeat the stored size
    // raise nothing, which leaves three.
    state->CheckScreenSize(1281, 719);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1280, 720}, {1281, 720}, {1281, 719}}));
    EXPECT_EQ(state->lastScreenSize, Vector2(1281, 719));
}

TEST_F(SceneSingletonTest, NoSubscriberNoCallAndUnsubscribeStops) {
    state->RaiseScreenSizeChange(10, 10);  // nothing to call
    int calls = 0;
    int id = state->ScreenSizeChangeEvent.Subscribe([&](int, int) { ++calls; });
    state->RaiseScreenSizeChange(10, 10);
    state->ScreenSizeChangeEvent.Unsubscribe(id);
    state->RaiseScreenSizeChange(10, 10);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(state->ScreenSizeChangeEvent.HasSubscribers());
}

// Eight threads add 50 handlers each, so one raise must make 400 calls. A subscription lost to a
// race would lower the count. The raise comes after the joins, so only subscribing runs in
// parallel.
TEST_F(SceneSingletonTest, SubscriptionsFromManyThreadsAreAllKept) {
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) state->ScreenSizeChangeEvent.Subscribe([&](int, int) { ++calls; });
        });
    }
    for (auto& t : threads) t.join();
    state->RaiseScreenSizeChange(1, 1);
    EXPECT_EQ(calls.load(), 400);
}

TEST_F(SceneSingletonTest, HandlerLogsTheNewSize) {
    LogCapture capture;
    state->OnScreenSizeChanged(800, 600);
    EXPECT_TRUE(capture.Contains("Screen Size Width = 800  Height = 600"));
}

TEST_F(SceneSingletonTest, ASecondCopyNeverBecomesTheInstance) {
    ASSERT_EQ(SceneSingleton::Instance.Get(), state.Get());
    auto second = GameObject::Create("Second")->AddComponent<SceneSingleton>();
    // The first copy stays the instance from the moment the second is created, not only once the
    // second is gone.
    EXPECT_EQ(SceneSingleton::Instance.Get(), state.Get());
    Engine::RunFrame();
    EXPECT_FALSE(second);  // its object was destroyed at the end of the frame
    EXPECT_EQ(SceneSingleton::Instance.Get(), state.Get());
}
