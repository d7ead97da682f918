/*
 * Steps a cube by hand to check that its offset, starting at 4, swings between 0 and 8 and turns
 * only once past an end, and that a step of no time changes nothing.
 */
#include <gtest/gtest.h>

#include "app/CubeMovement.h"
#include "platform/core/engine.h"

TEST(CubeMovement, MovesBackAndForthAlongItsOwnAxis) {
    Engine::Reset();
    auto go = GameObject::Create("Cube");
    auto cube = go->AddComponent<CubeMovement>();
    cube->Step(0.02f);
    EXPECT_NEAR(go->transform()->position().y, 0.08f, 1e-6f);
    EXPECT_NEAR(cube->offset, 4.08f, 1e-5f);

    // The frame on which offset passes 8 already moves down.
    cube->offset = 7.95f;
    const float before = go->transform()->position().y;
    cube->Step(0.02f);
    EXPECT_EQ(cube->direction, -1.0f);
    EXPECT_NEAR(go->transform()->position().y, before - 0.08f, 1e-5f);

    // Exactly at an end it does not turn.
    cube->offset = 0.08f;
    // This step takes 0.08 down to 0 and the direction holds; the next one falls below 0 and turns
    // it upwards.
    cube->Step(0.02f);
    EXPECT_EQ(cube->direction, -1.0f);
    cube->Step(0.02f);
    EXPECT_EQ(cube->direction, 1.0f);

    // Along the object's own vertical axis.
    go->transform()->localPosition = Vector3(0, 0, 0);
    // A quarter turn about z points the cube's up axis along negative x, so a step up shows as x =
    // -0.08.
    go->transform()->SetLocalEulerAngles(Vector3(0, 0, 90));
    cube->offset = 4;
    cube->direction = 1;
    cube->Step(0.02f);
    EXPECT_NEAR(go->transform()->position().x, -0.08f, 1e-5f);
    EXPECT_NEAR(go->transform()->position().y, 0.0f, 1e-5f);
    Engine::Reset();
}

TEST(CubeMovement, ANullStepLeavesItStill) {
    Engine::Reset();
    auto go = GameObject::Create("Cube");
    auto cube = go->AddComponent<CubeMovement>();
    cube->Step(0);
    EXPECT_EQ(cube->offset, 4.0f);
    EXPECT_EQ(go->transform()->position(), Vector3(0, 0, 0));
    Engine::Reset();
}
