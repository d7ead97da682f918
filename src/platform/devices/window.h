#pragma once
// The program's window and its OpenGL 3.3 core context. Headless runs use SDL's offscreen driver
// (SDL_VIDEODRIVER=offscreen), which gives a real GL context without a display.

#include <memory>
#include <string>
#include <vector>

// What happened to the window since the last PollEvents.
struct WindowEvents {
  bool quit = false;     // close button, SIGINT, or RequestQuit
  bool resized = false;  // drawable size changed; read the new size from the window
  std::vector<std::string> droppedFiles;  // paths dropped on the window, in order
  bool activity = false;  // any event at all: input, focus, exposure, size
};

// Size and refresh rate of the display the window is on (or the first display).
struct ScreenInfo {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz; 0 when the driver does not say
};

// A rectangle of the desktop in screen units, y downwards from the top-left of the first display.
struct ScreenArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const ScreenArea&) const = default;
};

// The frame a window manager draws around a window's client area (title bar on top).
struct WindowFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool operator==(const WindowFrame&) const = default;
};

class Window {
 public:
  // Where a client area of at most width x height goes inside `area` with `frame` around it: each
  // side cut to what leaves room for the frame, the whole centred with its frame in the area.
  static ScreenArea FitInside(int width, int height, const ScreenArea& area, const WindowFrame& frame);

  // Opens a window with a GL 3.3 core context made current. Throws std::runtime_error when SDL or
  // the context cannot be created.
  static std::unique_ptr<Window> Create(const std::string& title, int width, int height,
                                        bool hidden = false);
  // A hidden window that exists only to own a GL context: tests and off-screen rendering.
  static std::unique_ptr<Window> CreateOffscreenContext(int width = 64, int height = 64);

  // The most recently created window still alive, or null.
  static Window* Main();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Reads every pending event: starts a new input frame, feeds keys, mouse and text to Input, and
  // reports quit, resize and dropped files. Call once per frame.
  WindowEvents PollEvents();
  void Swap();
  // 0 = immediate, 1 = vertical sync, -1 = adaptive. Returns false when the driver refuses.
  bool SetSwapInterval(int interval);
  int GetSwapInterval() const;
  void MakeCurrent();

  // Window size in screen units, and the drawable size in pixels (differs on high-density screens).
  int Width() const;
  int Height() const;
  int DrawableWidth() const;
  int DrawableHeight() const;
  void SetSize(int width, int height);  // out of the maximised state first
  // A size choice: the size FitInside gives within the display's work area, placed there.
  void SetSizeWithin(int width, int height);
  // Whether the window has the size SetSizeWithin(width, height) gives it on this display.
  bool HasSizeWithin(int width, int height) const;
  // The client area's place on the desktop.
  ScreenArea Area() const;
  // The part of the window's display that windows may cover (panels and docks left out).
  ScreenArea WorkArea() const;
  // The window manager's frame around this window; none without a window manager.
  WindowFrame Frame() const;
  void SetFullscreen(bool fullscreen);
  bool IsFullscreen() const;
  void SetTitle(const std::string& title);
  bool IsHidden() const { return hidden_; }
  // The window system destroyed the window (or the display went away): nothing is drawn any more
  // and PollEvents reports quit.
  bool Lost() const;

  // Makes the next PollEvents report quit, as a close button would.
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // The framebuffer that stands for the window whose context is current: 0 (the window's own
  // surface), or under the offscreen driver, whose surface keeps the size it was made with, a
  // framebuffer object of the window's drawable size that follows every new size.
  static unsigned CurrentFramebuffer();
  // Whether what was drawn into the window is still there after a swap: so with that framebuffer
  // object; a display's back buffer holds no known picture after one.
  bool KeepsPictureAcrossSwaps() const { return fixedSurface_; }

  static ScreenInfo GetScreen();
  // An error box shown before any window opens (start-up failures); nothing where no display is.
  static void ShowStartError(const std::string& title, const std::string& text);
  std::string GLRenderer() const;  // e.g. "llvmpipe (LLVM ...)"
  std::string GLVersion() const;

 private:
  Window() = default;
  static std::unique_ptr<Window> Open(const std::string& title, int width, int height,
                                      bool hidden, bool resizable);

  unsigned Framebuffer();
  void ReleaseFramebuffer();

  void* sdlWindow_ = nullptr;  // SDL_Window*
  void* glContext_ = nullptr;  // SDL_GLContext
  bool hidden_ = false;
  bool quitRequested_ = false;
  Window* previousMain_ = nullptr;
  bool fixedSurface_ = false;  // the driver's surface does not follow the window's size
  // The last size choice and what it was fitted to; the window manager tells the frame only once
  // it has framed the window, and the choice is fitted again then.
  struct SizeChoice {
    int width = 0, height = 0;
    ScreenArea fit;
    WindowFrame frame;
  } sizeChoice_;
  void RefitSizeChoice();
  unsigned fbo_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  int fboWidth_ = 0, fboHeight_ = 0;
};
