/*
 * Injects key, mouse, scroll and text events into the input state and asks what a frame sees of
 * them. BeginFrame ends the life of presses, releases, scroll sums and typed text, while held keys
 * and the pointer position carry over. The state is static and shared by the process, so the
 * fixture resets it on both sides of a test.
 */
#include <gtest/gtest.h>

#include "platform/devices/input.h"

class InputState : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); Input::BeginFrame(); }
  void TearDown() override { Input::Reset(); }
};

TEST_F(InputState, KeyDownLastsOneFrameAndHoldLastsUntilRelease) {
  Input::InjectKey(KeyCode::Delete, true);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Delete));
  EXPECT_TRUE(Input::GetKey(KeyCode::Delete));
  EXPECT_TRUE(Input::AnyKeyDown());
  Input::BeginFrame();
  Input::InjectKey(KeyCode::Delete, true);  // auto-repeat
  // A repeated down event for a key already held must not count as a new press.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Delete));
  EXPECT_TRUE(Input::GetKey(KeyCode::Delete));
  Input::BeginFrame();
  Input::InjectKey(KeyCode::Delete, false);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Delete));
  EXPECT_FALSE(Input::GetKey(KeyCode::Delete));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Delete));
  EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputState, PressAndReleaseInOneFrameShowBoth) {
  Input::InjectMouseButton(0, true);
  Input::InjectMouseButton(0, false);
  // Press and release are noted apart from the held state, so a click shorter than a frame is not
  // lost.
  EXPECT_TRUE(Input::GetMouseButtonDown(MouseButton::Left));
  EXPECT_TRUE(Input::GetMouseButtonUp(MouseButton::Left));
  EXPECT_FALSE(Input::GetMouseButton(MouseButton::Left));
  EXPECT_FALSE(Input::GetMouseButton(MouseButton::Right));
}

TEST_F(InputState, ScrollAndTextAccumulateWithinAFrame) {
  Input::InjectScroll(0, 1);
  Input::InjectScroll(0.5f, 1);
  Input::InjectText("C");
  // Three bytes of UTF-8 that form one character; the text is appended whole and unchanged.
  Input::InjectText("\xE2\x99\xAF");
  EXPECT_FLOAT_EQ(Input::ScrollY(), 2);
  EXPECT_FLOAT_EQ(Input::ScrollX(), 0.5f);
  EXPECT_EQ(Input::InputString(), "C\xE2\x99\xAF");
  Input::InjectMouseMove(3, 4);
  Input::BeginFrame();
  EXPECT_FLOAT_EQ(Input::ScrollY(), 0);
  EXPECT_TRUE(Input::InputString().empty());
  EXPECT_FLOAT_EQ(Input::MouseX(), 3);  // position persists
  EXPECT_TRUE(Input::MousePresent());
}

TEST_F(InputState, OutOfRangeKeysAndButtonsAreIgnored) {
  // None and Count are not real keys, and -1 and 99 are not real buttons. Injecting them changes
  // nothing, and asking for button 99 answers false.
  Input::InjectKey(KeyCode::None, true);
  Input::InjectKey(KeyCode::Count, true);
  Input::InjectMouseButton(-1, true);
  Input::InjectMouseButton(99, true);
  EXPECT_FALSE(Input::AnyKey());
  EXPECT_FALSE(Input::GetMouseButton(99));
}
