#pragma once
// Keyboard, mouse, scroll and text input, as per-frame state. Window::PollEvents starts each frame
// and feeds the events; tests drive the same state through BeginFrame and the Inject calls.
//
// Mouse positions are in window pixels with the origin at the bottom-left corner and y upwards,
// the convention screen-to-world conversions of the cameras use.

#include <string>

enum class KeyCode : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Delete, Tab, Insert, Home, End, PageUp, PageDown,
  LeftArrow, RightArrow, UpArrow, DownArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt, LeftCommand, RightCommand,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
  BackQuote, KeypadEnter, KeypadPlus, KeypadMinus,
  Count
};

enum class MouseButton : int { Left = 0, Right = 1, Middle = 2 };

class Input {
 public:
  // Key held now / went down this frame / went up this frame.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool AnyKey();
  static bool AnyKeyDown();

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetMouseButton(MouseButton b) { return GetMouseButton(static_cast<int>(b)); }
  static bool GetMouseButtonDown(MouseButton b) { return GetMouseButtonDown(static_cast<int>(b)); }
  static bool GetMouseButtonUp(MouseButton b) { return GetMouseButtonUp(static_cast<int>(b)); }

  static float MouseX();
  static float MouseY();
  static bool MousePresent();  // false until the pointer has been seen over the window
  // Wheel movement this frame: y > 0 away from the user, x > 0 to the right.
  static float ScrollX();
  static float ScrollY();
  // UTF-8 text typed this frame.
  static const std::string& InputString();

  // Window height used to flip SDL's top-left mouse coordinates; set by the window.
  static void SetScreenHeight(int height);

  // Starts a new frame: clears the went-down/went-up flags, the scroll delta and the text.
  static void BeginFrame();
  // Synthetic events (also what the window uses). Mouse coordinates are bottom-left based.
  static void InjectKey(KeyCode key, bool down);
  static void InjectMouseButton(int button, bool down);
  static void InjectMouseMove(float x, float y);
  static void InjectScroll(float x, float y);
  static void InjectText(const std::string& utf8);
  // Forgets everything held (focus lost, or between tests).
  static void Reset();
};
