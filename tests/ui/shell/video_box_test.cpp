// The performance video's quad under the pointer: corners resize along the diagonal, elsewhere
// moves, one undo snapshot per gesture that changed something; the top crop keeps it in place.

#include <cstdlib>

#include "settings/Preferences.h"
#include "shell_fixture.h"
#include "ui/shell/VideoObject.h"

namespace {

class VideoBoxTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        prefs = GameObject::Create("Preferences")->AddComponent<Preferences>();
        prefs->SceneSingleton = state;
        prefs->UIManager = ui;
        state->Preferences = prefs;
        state->VideoTransformBoxOn = true;
        state->sceneWidth = 20;
        state->sceneHeight = 10;
        state->VideoScale = 50;
        state->VideoPositionLeftRight = 0;
        state->VideoPositionTopBottom = 50;
        ui->performanceVideoAspect = 2;
        // A quad of 10 x 5 scene units centred at (0, 2).
        ui->performanceVideoContainer = GameObject::Create("PerformanceVideoContainer");
        ui->performanceVideoContainer->transform()->localPosition = {0, 2, 0};
        ui->performanceVideoObject =
            GameObject::Create("PerformanceVideoTexture", ui->performanceVideoContainer->transform());
        ui->performanceVideoObject->transform()->localScale = {1, 0, 0.5f};
        ui->performanceVideoUI = GameObject::Create("PerformanceVideoBorder");
        ui->performanceVideoUI->SetActive(false);
        box = ui->performanceVideoObject->AddComponent<VideoObject>();
    }
    void TearDown() override {
        unsetenv("TONELUME_PLATFORM");
        ShellTest::TearDown();
    }
    Handle<Preferences> prefs;
    Handle<VideoObject> box;
};

// Edges: left -5, right 5, bottom -0.5, top 4.5.
TEST_F(VideoBoxTest, APressNearACornerScalesAndElsewhereMoves) {
    struct Case {
        const char* platform;
        Vector3 at;
        const char* operation;
    } cases[] = {
        {nullptr, {-5 + 0.36f, 4.5f - 0.36f, 0}, "position"},  // exactly at the tolerance
        {nullptr, {-5 + 0.35f, 4.5f - 0.35f, 0}, "scale"},
        {nullptr, {-5 + 0.4f, 4.5f - 0.4f, 0}, "position"},
        {"android", {-5 + 0.4f, 4.5f - 0.4f, 0}, "scale"},
        {nullptr, {0, 2, 0}, "position"},
        {nullptr, {5, -0.5f, 0}, "scale"},
    };
    for (const Case& c : cases) {
        if (c.platform)
            setenv("TONELUME_PLATFORM", c.platform, 1);
        else
            unsetenv("TONELUME_PLATFORM");
        box->OnPointerPressed(c.at);
        EXPECT_EQ(box->mouseOperation, c.operation) << c.at.x << ", " << c.at.y << " " << (c.platform ? c.platform : "");
        box->OnPointerReleased();
    }
    EXPECT_TRUE(ui->performanceVideoUI->activeSelf()) << "the press shows the transform box";
    EXPECT_TRUE(box->bottomRightCorner);
    ui->HideTransformBoxes();
    EXPECT_FALSE(ui->performanceVideoUI->activeSelf());
}

TEST_F(VideoBoxTest, TheTopLeftCornerResizesOnlyAlongItsDiagonal) {
    box->OnPointerPressed({-5, 4.5f, 0});
    ASSERT_EQ(box->mouseOperation, "scale");
    // Straight to the right: dy = 0 counts as upwards, off the diagonal.
    box->OnPointerDragged({-4, 4.5f, 0});
    EXPECT_FLOAT_EQ(state->VideoScale, 50);
    EXPECT_FLOAT_EQ(state->VideoPositionTopBottom, 50);
    // Down and to the right by 1: the video shrinks and its top edge comes down.
    box->OnPointerDragged({-3, 3.5f, 0});
    const float theta = std::atan(0.5f);
    EXPECT_NEAR(state->VideoScale, 50 - 1 / std::cos(theta) / 20 * 100, 1e-4);
    EXPECT_NEAR(state->VideoPositionLeftRight, 0.5f / 20 * 100, 1e-4);
    EXPECT_NEAR(state->VideoPositionTopBottom, 50 - 0.5f / 10 * 100, 1e-4);
}

TEST_F(VideoBoxTest, AMoveWritesThePositionUntilTheGestureEnds) {
    box->OnPointerPressed({0, 2, 0});
    box->OnPointerDragged({1, 3, 0});
    box->OnPointerDragged({2, 2.5f, 0});
    EXPECT_FLOAT_EQ(state->VideoPositionLeftRight, 10);
    EXPECT_FLOAT_EQ(state->VideoPositionTopBottom, 55);
    box->OnPointerReleased();
    EXPECT_EQ(box->mouseOperation, "");

    // Ended by the transform box closing, a drag that continues over nothing changes nothing.
    state->VideoTransformBoxOn = false;
    box->OnPointerPressed({0, 2, 0});
    EXPECT_EQ(box->mouseOperation, "");
    box->OnPointerDragged({3, 3, 0});
    EXPECT_FLOAT_EQ(state->VideoPositionLeftRight, 10);
}

TEST_F(VideoBoxTest, TheTopCropKeepsTheQuadInPlaceWithinTheLimits) {
    // Shown height: 50 % of 20 / 2 = 5 units; a 10 % crop is 0.5 units, 5 % of the view.
    state->VideoCropTop = 10;
    ui->UpdatePositionTopBottomFromCropTop(0);
    EXPECT_FLOAT_EQ(state->VideoPositionTopBottom, 45);
    state->VideoPositionTopBottom = -98;
    ui->UpdatePositionTopBottomFromCropTop(0);
    EXPECT_FLOAT_EQ(state->VideoPositionTopBottom, -100);
    state->VideoCropTop = 0;
    state->VideoPositionTopBottom = 99;
    ui->UpdatePositionTopBottomFromCropTop(30);
    EXPECT_FLOAT_EQ(state->VideoPositionTopBottom, 100);
    EXPECT_FLOAT_EQ(ui->GetVideoScaleY(), 5);
}

TEST_F(VideoBoxTest, TheFrameworkControlTakesOnlyItsTwoSegments) {
    state->UseAVProVideo = false;
    for (auto [segment, plugin] : {std::pair{1, true}, {2, true}, {0, false}, {-1, false}}) {
        ui->VideoFrameworkControlAction(segment);
        EXPECT_EQ(state->UseAVProVideo, plugin) << segment;
    }
    state->VideoTransformBoxOn = true;
    ui->ToggleVideoTransformBox();
    EXPECT_TRUE(ui->performanceVideoUI->activeSelf());
    state->VideoTransformBoxOn = false;
    ui->ToggleVideoTransformBox();
    EXPECT_FALSE(ui->performanceVideoUI->activeSelf());
}

}  // namespace
