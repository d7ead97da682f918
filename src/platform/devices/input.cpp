/*
 * Keeps one process-wide record of keyboard, mouse, scroll and text input that the getters read
 * and the Inject calls change. Held flags last from press to release, while the down and up flags,
 * scroll and text build up until BeginFrame clears them. So each frame must call BeginFrame first,
 * then inject its events, then read. There is no locking, so all calls belong on one thread.
 */
#include "platform/devices/input.h"

#include <array>

namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kButtonCount = 8;

struct InputState {
  std::array<bool, kKeyCount> held{};
  std::array<bool, kKeyCount> down{};
  std::array<bool, kKeyCount> up{};
  std::array<bool, kButtonCount> buttonHeld{};
  std::array<bool, kButtonCount> buttonDown{};
  std::array<bool, kButtonCount> buttonUp{};
  float mouseX = 0, mouseY = 0;
  bool mousePresent = false;
  float scrollX = 0, scrollY = 0;
  std::string text;
  int screenHeight = 0;
};

InputState& State() {
  static InputState state;
  return state;
}

// None (0) and values outside the enum give -1, so getters answer false and injections do nothing
// instead of indexing past the arrays.
int KeyIndex(KeyCode key) {
  int i = static_cast<int>(key);
  return (i > 0 && i < kKeyCount) ? i : -1;
}

bool ValidButton(int b) { return b >= 0 && b < kButtonCount; }

}  // namespace

bool Input::GetKey(KeyCode key) {
  int i = KeyIndex(key);
  return i >= 0 && State().held[i];
}
bool Input::GetKeyDown(KeyCode key) {
  int i = KeyIndex(key);
  return i >= 0 && State().down[i];
}
bool Input::GetKeyUp(KeyCode key) {
  int i = KeyIndex(key);
  return i >= 0 && State().up[i];
}
// Mouse buttons count as keys here and in AnyKeyDown.
bool Input::AnyKey() {
  for (bool b : State().held) if (b) return true;
  for (bool b : State().buttonHeld) if (b) return true;
  return false;
}
bool Input::AnyKeyDown() {
  for (bool b : State().down) if (b) return true;
  for (bool b : State().buttonDown) if (b) return true;
  return false;
}

bool Input::GetMouseButton(int button) { return ValidButton(button) && State().buttonHeld[button]; }
bool Input::GetMouseButtonDown(int button) {
  return ValidButton(button) && State().buttonDown[button];
}
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && State().buttonUp[button]; }

float Input::MouseX() { return State().mouseX; }
float Input::MouseY() { return State().mouseY; }
bool Input::MousePresent() { return State().mousePresent; }
float Input::ScrollX() { return State().scrollX; }
float Input::ScrollY() { return State().scrollY; }
const std::string& Input::InputString() { return State().text; }

void Input::SetScreenHeight(int height) { State().screenHeight = height; }

// Held flags and the mouse position stay, since a key kept down sends no fresh press.
void Input::BeginFrame() {
  InputState& s = State();
  s.down.fill(false);
  s.up.fill(false);
  s.buttonDown.fill(false);
  s.buttonUp.fill(false);
  s.scrollX = s.scrollY = 0;
  s.text.clear();
}

void Input::InjectKey(KeyCode key, bool down) {
  int i = KeyIndex(key);
  if (i < 0) return;
  InputState& s = State();
  if (down) {
    if (!s.held[i]) s.down[i] = true;  // key repeat is not a new press
    s.held[i] = true;
  } else {
    // A release without a recorded press is ignored. Press and release within one frame leave both
    // down and up set, with held false.
    if (s.held[i]) s.up[i] = true;
    s.held[i] = false;
  }
}

void Input::InjectMouseButton(int button, bool down) {
  if (!ValidButton(button)) return;
  InputState& s = State();
  if (down) {
    if (!s.buttonHeld[button]) s.buttonDown[button] = true;
    s.buttonHeld[button] = true;
  } else {
    if (s.buttonHeld[button]) s.buttonUp[button] = true;
    s.buttonHeld[button] = false;
  }
}

void Input::InjectMouseMove(float x, float y) {
  InputState& s = State();
  s.mouseX = x;
  s.mouseY = y;
  s.mousePresent = true;
}

void Input::InjectScroll(float x, float y) {
  // Adds up within a frame: 1 then 0.5 reads as 1.5.
  State().scrollX += x;
  State().scrollY += y;
}

void Input::InjectText(const std::string& utf8) { State().text += utf8; }

void Input::Reset() {
  // The height describes the window, not input, so it survives. Held keys are dropped without
  // setting their up flags.
  int height = State().screenHeight;
  State() = InputState{};
  State().screenHeight = height;
}
