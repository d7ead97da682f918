#include "platform/devices/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "platform/core/image.h"
#include "platform/core/log.h"
#include "platform/devices/input.h"
#include "platform/devices/window_native.h"
#include "platform/render/assets.h"
#include "platform/render/texture.h"

namespace {

Window* gMain = nullptr;
int gSdlUsers = 0;
bool gKeepVideo = false;  // a window was lost: SDL's video teardown would wait on it forever
constexpr const char* kWindowKey = "tonelume-window";

void AcquireSdl() {
  if (gSdlUsers++ > 0) return;
  // A write to a display server that went away (the session ended) would end the program by the
  // signal before the lost connection is noticed and the program ends as on a close; the write
  // fails instead, as do writes to helpers that exited, each where it is made. Caught rather than
  // ignored: the programs this one starts get the signal's usual ending back when they start.
  struct sigaction onBrokenPipe {};
  onBrokenPipe.sa_handler = [](int) {};
  onBrokenPipe.sa_flags = SA_RESTART;
  sigemptyset(&onBrokenPipe.sa_mask);
  sigaction(SIGPIPE, &onBrokenPipe, nullptr);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The click that focuses the window acts too (SDL drops it otherwise).
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    gSdlUsers = 0;
    throw std::runtime_error(std::string("SDL video init failed: ") + SDL_GetError());
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
}

void TakeFocus(SDL_Window* window) {
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0) return;
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

void ReleaseSdl() {
  if (--gSdlUsers > 0 || gKeepVideo) return;
  NativeWindow::Forget();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The program's own picture for the title bar and the task switcher, as the menu shows it.
void SetProgramIcon(SDL_Window* window) {
  const std::optional<std::string> path = RenderAssets::Find("sprites", "Tonelume Icon", {".png"});
  if (!path) return;
  Image icon = Image::LoadFile(*path);
  if (icon.Empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

KeyCode MapKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LGUI: return KeyCode::LeftCommand;
    case SDLK_RGUI: return KeyCode::RightCommand;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDLK_BACKSLASH: return KeyCode::Backslash;
    case SDLK_SEMICOLON: return KeyCode::Semicolon;
    case SDLK_QUOTE: return KeyCode::Quote;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    case SDLK_BACKQUOTE: return KeyCode::BackQuote;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    default: return KeyCode::None;
  }
}

int MapButton(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return b - 1;
  }
}

}  // namespace

std::unique_ptr<Window> Window::Create(const std::string& title, int width, int height,
                                       bool hidden) {
  return Open(title, width, height, hidden, true);
}

std::unique_ptr<Window> Window::CreateOffscreenContext(int width, int height) {
  return Open("Tonelume offscreen", width, height, true, false);
}

std::unique_ptr<Window> Window::Open(const std::string& title, int width, int height, bool hidden,
                                     bool resizable) {
  AcquireSdl();
  std::unique_ptr<Window> w(new Window());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  // The scene blends in linear light; the window stores and shows it sRGB-encoded.
  SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 1);
  // Contexts share objects so a texture made under one window draws in another.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, gMain ? 1 : 0);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (hidden) flags |= SDL_WINDOW_HIDDEN;
  if (resizable) flags |= SDL_WINDOW_RESIZABLE;
  SDL_Window* sw = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    width, height, flags);
  if (!sw) {
    // A display without sRGB-capable visuals still gets a window, its picture darker.
    Log("No sRGB-capable window: " + std::string(SDL_GetError()));
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
    sw = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  }
  if (!sw) {
    std::string err = SDL_GetError();
    ReleaseSdl();
    throw std::runtime_error("Could not create window: " + err);
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(sw);
  if (!ctx) {
    std::string err = SDL_GetError();
    SDL_DestroyWindow(sw);
    ReleaseSdl();
    throw std::runtime_error("Could not create OpenGL 3.3 core context: " + err);
  }
  w->sdlWindow_ = sw;
  w->glContext_ = ctx;
  w->hidden_ = hidden;
  const char* driver = SDL_GetCurrentVideoDriver();
  w->fixedSurface_ = driver && std::string(driver) == "offscreen";
  SDL_SetWindowData(sw, kWindowKey, w.get());
  SDL_GL_MakeCurrent(sw, ctx);
  if (epoxy_gl_version() < 33) {
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(sw);
    ReleaseSdl();
    w->sdlWindow_ = w->glContext_ = nullptr;
    throw std::runtime_error("OpenGL 3.3 is not available");
  }
  // Drawing into an sRGB-encoded target (the window, 8-bit render textures) encodes what the
  // shaders give in linear light; float targets store it as it is.
  glEnable(GL_FRAMEBUFFER_SRGB);
  NativeWindow::Watch(sw);
  if (!hidden) SetProgramIcon(sw);
  w->previousMain_ = gMain;
  gMain = w.get();
  // Without a window manager nothing gives a new window the keyboard focus.
  if (!hidden) TakeFocus(sw);
  Input::SetScreenHeight(w->Height());
  return w;
}

Window* Window::Main() { return gMain; }

Window::~Window() {
  if (!sdlWindow_) return;
  // The last context takes every GL object with it: caches let go of theirs first.
  if (gMain == this && !previousMain_) ReleaseRenderContextObjects();
  ReleaseFramebuffer();
  if (gMain == this) gMain = previousMain_;
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(glContext_));
  SDL_Window* sw = static_cast<SDL_Window*>(sdlWindow_);
  if (Lost()) {
    // SDL would first hide the window and wait for the display to say it is unmapped, which a
    // window that no longer exists never says: it is left to the window system, and so is the
    // video subsystem that would destroy it the same way.
    gKeepVideo = true;
  } else {
    SDL_DestroyWindow(sw);
  }
  NativeWindow::Release(sw);
  if (gMain) gMain->MakeCurrent();
  ReleaseSdl();
}

WindowEvents Window::PollEvents() {
  WindowEvents out;
  Input::BeginFrame();
  Input::SetScreenHeight(Height());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // The window system's own events come beside SDL's (a destroyed window is told that way); on
    // their own they change nothing shown.
    if (e.type != SDL_SYSWMEVENT) out.activity = true;
    switch (e.type) {
      case SDL_QUIT:
        out.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) out.quit = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          out.resized = true;
          Input::SetScreenHeight(Height());
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::Reset();
        break;
      case SDL_SYSWMEVENT:
        NativeWindow::NoteEvent(e);
        break;
      case SDL_DROPFILE:
        if (e.drop.file) {
          out.droppedFiles.emplace_back(e.drop.file);
          SDL_free(e.drop.file);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        Input::InjectKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        Input::InjectText(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        Input::InjectMouseMove(static_cast<float>(e.motion.x),
                               static_cast<float>(Height() - 1 - e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
        // A click gives the window the keyboard focus, window manager or not.
        if (!hidden_) TakeFocus(static_cast<SDL_Window*>(sdlWindow_));
        [[fallthrough]];
      case SDL_MOUSEBUTTONUP:
        Input::InjectMouseMove(static_cast<float>(e.button.x),
                               static_cast<float>(Height() - 1 - e.button.y));
        Input::InjectMouseButton(MapButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL: {
        float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        Input::InjectScroll(sign * e.wheel.preciseX, sign * e.wheel.preciseY);
        break;
      }
      default:
        break;
    }
  }
  if (!hidden_ && !Lost()) RefitSizeChoice();
  // A window destroyed from outside closes as one closed by its user.
  if (quitRequested_ || Lost()) out.quit = true;
  if (out.quit) quitRequested_ = true;
  return out;
}

bool Window::Lost() const { return NativeWindow::Lost(static_cast<SDL_Window*>(sdlWindow_)); }

void Window::Swap() {
  if (Lost()) return;
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(sdlWindow_));
}

bool Window::SetSwapInterval(int interval) {
  MakeCurrent();
  if (SDL_GL_SetSwapInterval(interval) == 0) return true;
  // Adaptive sync is optional; fall back to plain vertical sync.
  return interval == -1 && SDL_GL_SetSwapInterval(1) == 0;
}

int Window::GetSwapInterval() const { return SDL_GL_GetSwapInterval(); }

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(sdlWindow_), static_cast<SDL_GLContext>(glContext_));
}

int Window::Width() const {
  int w = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(sdlWindow_), &w, nullptr);
  return w;
}

int Window::Height() const {
  int h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(sdlWindow_), nullptr, &h);
  return h;
}

int Window::DrawableWidth() const {
  int w = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(sdlWindow_), &w, nullptr);
  return w;
}

int Window::DrawableHeight() const {
  int h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(sdlWindow_), nullptr, &h);
  return h;
}

void Window::SetSize(int width, int height) {
  SDL_Window* w = static_cast<SDL_Window*>(sdlWindow_);
  // A maximised window keeps the size its window manager gives it: leave that state first.
  if (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(w);
  SDL_SetWindowSize(w, width, height);
  Input::SetScreenHeight(Height());
}

ScreenArea Window::FitInside(int width, int height, const ScreenArea& area, const WindowFrame& frame) {
  const int roomWidth = area.width - frame.left - frame.right;
  const int roomHeight = area.height - frame.top - frame.bottom;
  ScreenArea fit{0, 0, width, height};
  if (width <= 0 || height <= 0 || roomWidth <= 0 || roomHeight <= 0) return fit;
  // Each side as the choice has it, or as far as there is room (the view lays itself out for any
  // shape).
  fit.width = std::min(width, roomWidth);
  fit.height = std::min(height, roomHeight);
  fit.x = area.x + frame.left + (roomWidth - fit.width) / 2;
  fit.y = area.y + frame.top + (roomHeight - fit.height) / 2;
  return fit;
}

ScreenArea Window::Area() const {
  ScreenArea a;
  SDL_Window* w = static_cast<SDL_Window*>(sdlWindow_);
  SDL_GetWindowPosition(w, &a.x, &a.y);
  SDL_GetWindowSize(w, &a.width, &a.height);
  return a;
}

ScreenArea Window::WorkArea() const {
  SDL_Window* w = static_cast<SDL_Window*>(sdlWindow_);
  const int display = std::max(0, SDL_GetWindowDisplayIndex(w));
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0) return {};
  return {r.x, r.y, r.w, r.h};
}

WindowFrame Window::Frame() const {
  WindowFrame f;
  if (SDL_GetWindowBordersSize(static_cast<SDL_Window*>(sdlWindow_), &f.top, &f.left, &f.bottom, &f.right) != 0)
    return {};
  return f;
}

void Window::SetSizeWithin(int width, int height) {
  const ScreenArea area = WorkArea();
  sizeChoice_ = {};
  if (area.width <= 0 || area.height <= 0) {
    SetSize(width, height);
    return;
  }
  const WindowFrame frame = Frame();
  const ScreenArea fit = FitInside(width, height, area, frame);
  SetSize(fit.width, fit.height);
  sizeChoice_ = {width, height, {fit.x, fit.y, Width(), Height()}, frame};
  // Placed with its frame inside the work area: a window back from full screen keeps its title bar
  // on the screen.
  if (!hidden_) SDL_SetWindowPosition(static_cast<SDL_Window*>(sdlWindow_), fit.x, fit.y);
}

void Window::RefitSizeChoice() {
  if (sizeChoice_.width <= 0 || IsFullscreen()) return;
  // A size the user or the window manager gave since is theirs.
  if (Width() != sizeChoice_.fit.width || Height() != sizeChoice_.fit.height) {
    sizeChoice_ = {};
    return;
  }
  if (Frame() == sizeChoice_.frame) return;
  SetSizeWithin(sizeChoice_.width, sizeChoice_.height);
}

bool Window::HasSizeWithin(int width, int height) const {
  if (IsFullscreen()) return false;
  const ScreenArea area = WorkArea();
  const ScreenArea fit =
      area.width > 0 && area.height > 0 ? FitInside(width, height, area, Frame()) : ScreenArea{0, 0, width, height};
  return Width() == fit.width && Height() == fit.height;
}

void Window::SetFullscreen(bool fullscreen) {
  SDL_Window* w = static_cast<SDL_Window*>(sdlWindow_);
  const bool already = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) != 0;
  if (fullscreen && !already && !hidden_) {
    // Without a window manager nobody honours the full-screen request, yet SDL then reports the
    // display's size: the window first covers the display itself, so both agree.
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(w), &bounds) == 0) {
      SDL_SetWindowPosition(w, bounds.x, bounds.y);
      SDL_SetWindowSize(w, bounds.w, bounds.h);
    }
  }
  SDL_SetWindowFullscreen(w, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  Input::SetScreenHeight(Height());
}

bool Window::IsFullscreen() const {
  return (SDL_GetWindowFlags(static_cast<SDL_Window*>(sdlWindow_)) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(static_cast<SDL_Window*>(sdlWindow_), title.c_str());
}

unsigned Window::CurrentFramebuffer() {
  SDL_Window* current = SDL_GL_GetCurrentWindow();
  auto* w = current ? static_cast<Window*>(SDL_GetWindowData(current, kWindowKey)) : nullptr;
  return w ? w->Framebuffer() : 0;
}

unsigned Window::Framebuffer() {
  if (!fixedSurface_) return 0;
  const int width = DrawableWidth(), height = DrawableHeight();
  if (fbo_ && width == fboWidth_ && height == fboHeight_) return fbo_;
  ReleaseFramebuffer();
  GLint drawn = 0, read = 0, renderbuffer = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
  glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
  glGenRenderbuffers(1, &colorBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_SRGB8_ALPHA8, width, height);
  glGenRenderbuffers(1, &depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
  glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawn));
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
  fboWidth_ = width;
  fboHeight_ = height;
  return fbo_;
}

void Window::ReleaseFramebuffer() {
  if (!fbo_) return;
  // Framebuffer objects belong to the context that made them.
  MakeCurrent();
  glDeleteFramebuffers(1, &fbo_);
  glDeleteRenderbuffers(1, &colorBuffer_);
  glDeleteRenderbuffers(1, &depthBuffer_);
  fbo_ = colorBuffer_ = depthBuffer_ = 0;
}

void Window::ShowStartError(const std::string& title, const std::string& text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

ScreenInfo Window::GetScreen() {
  ScreenInfo info;
  int display = 0;
  if (gMain) display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(gMain->sdlWindow_));
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) == 0) {
    info.width = mode.w;
    info.height = mode.h;
    info.refreshRate = mode.refresh_rate;
  } else if (gMain) {
    info.width = gMain->Width();
    info.height = gMain->Height();
  }
  return info;
}

std::string Window::GLRenderer() const {
  const GLubyte* s = glGetString(GL_RENDERER);
  return s ? reinterpret_cast<const char*>(s) : "";
}

std::string Window::GLVersion() const {
  const GLubyte* s = glGetString(GL_VERSION);
  return s ? reinterpret_cast<const char*>(s) : "";
}
