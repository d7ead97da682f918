/*
 * Checks how one root gem fills its parent with clones in a grid, how gems spin, and how a
 * separate decoration turns and floats. The root builds during its first frame, so its number and
 * flag are set beforehand and positions are read after Engine::RunFrame. A manual clock with steps
 * of 1/60 s lets the expected rotations be worked out in advance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/SceneSingleton.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "visuals/scene/GenerateGemsScript.h"

namespace {

class GemsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        state->SetEnabled(false);
        state->sceneWidth = 20;
        state->sceneHeight = 14;
        parent = GameObject::Create("Gems");
    }
    void TearDown() override { Engine::Reset(); }
    Handle<GenerateGemsScript> RootGem(int number) {
        Handle<GameObject> gem = GameObject::Create("Gem", parent->transform());
        gem->transform()->localPosition = {1, 2, 3};
        Handle<GenerateGemsScript> g = gem->AddComponent<GenerateGemsScript>();
        g->isRootGem = true;
        // The number is a target for all children of the parent, other objects and the root
        // included, rather than a count of clones.
        g->numberGems = number;
        return g;
    }
    Vector3 At(int i) { return parent->transform()->GetChild(i)->localPosition; }

    Handle<SceneSingleton> state;
    Handle<GameObject> parent;
};

TEST_F(GemsTest, TheRootGemFillsTenColumnsBySevenRowsFromTheTopLeft) {
    RootGem(70);
    Engine::RunFrame();
    ASSERT_EQ(parent->transform()->childCount(), 70);
    // Cells of 2 × 2 on a 20 × 14 scene.
    for (int e = 0; e < 70; ++e) {
        // Child order is build order, row by row: gem 23 is column 3 of row 2, at x = 1 + 6 - 10 =
        // -3 and y = 13 - 4 = 9.
        EXPECT_FLOAT_EQ(At(e).x, 1 + 2 * (e % 10) - 10) << e;
        EXPECT_FLOAT_EQ(At(e).y, 13 - 2 * (e / 10)) << e;
    }
    std::set<float> angles;
    for (int e = 0; e < 70; ++e) {
        GameObject* gem = parent->transform()->GetChild(e)->gameObject();
        EXPECT_EQ(gem->GetComponent<GenerateGemsScript>()->isRootGem, e == 0);
        angles.insert(gem->transform()->eulerAngles().y);
    }
    EXPECT_GT(angles.size(), 60u) << "each gem turned its own way";
    Engine::RunFrame();
    EXPECT_EQ(parent->transform()->childCount(), 70) << "the clones build nothing";
}

TEST_F(GemsTest, OtherChildrenCountAndAFewGemsMakeOneRow) {
    for (int i = 0; i < 3; ++i) GameObject::Create("Other", parent->transform());
    RootGem(10);
    Engine::RunFrame();
    EXPECT_EQ(parent->transform()->childCount(), 10) << "six clones beside three others and the root";

    Engine::Reset();
    SetUp();
    for (int i = 0; i < 5; ++i) GameObject::Create("Other", parent->transform());
    Handle<GenerateGemsScript> full = RootGem(5);
    Engine::RunFrame();
    EXPECT_EQ(parent->transform()->childCount(), 6);
    EXPECT_EQ(full->transform()->localPosition.x, 1) << "a full parent leaves the root where it is";

    Engine::Reset();
    SetUp();
    RootGem(5);
    Engine::RunFrame();
    ASSERT_EQ(parent->transform()->childCount(), 5);
    for (int e = 0; e < 5; ++e) {
        EXPECT_FLOAT_EQ(At(e).x, 1 + 2 * e - 10);
        EXPECT_FLOAT_EQ(At(e).y, 13);
    }
}

TEST_F(GemsTest, GemsSpinAndTheDecorationTurnsAndFloatsOnRealTime) {
    Handle<GenerateGemsScript> gem = RootGem(1);
    Engine::RunFrame();
    const Quaternion before = gem->transform()->localRotation;
    Engine::RunFrame();
    // 40 degrees a second on each axis is 2/3 of a degree in a frame; multiplying on the right
    // turns the gem about its own axes.
    const Quaternion expected = before * Quaternion::Euler(40.0f / 60, 40.0f / 60, 40.0f / 60);
    EXPECT_NEAR(gem->transform()->localRotation.x, expected.x, 1e-5f);
    EXPECT_NEAR(gem->transform()->localRotation.w, expected.w, 1e-5f);

    Handle<GameObject> deco = GameObject::Create("Deco");
    deco->AddComponent<Rotation>();
    struct Case {
        double t;
        float z, y;
    };
    // The angle is 15 degrees times the time, and the height runs from 0 to 10 and back, so 12 s
    // gives 180 degrees and 8. Times out of order show that the pose comes from the clock and
    // isn't summed up frame by frame.
    for (const Case& c : {Case{15, 225, 5}, Case{3, 45, 3}, Case{12, 180, 8}}) {
        Time::SetManualTime(c.t);
        Engine::RunFrame();
        EXPECT_NEAR(deco->transform()->eulerAngles().z, c.z, 1e-2f) << c.t;
        EXPECT_NEAR(deco->transform()->localPosition.y, c.y, 1e-4f) << c.t;
    }
}

}  // namespace
