#include "platform/devices/window_native.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

#include "platform/core/log.h"

namespace NativeWindow {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

struct Watched {
    SDL_Window* window = nullptr;
    ::Window id = 0;
    std::atomic<bool> lost{false};
};

// Errors arrive on whichever thread talks to the display; the list itself changes on the main
// thread only, between frames.
std::vector<std::unique_ptr<Watched>> gWatched;
Display* gDisplay = nullptr;
XErrorHandler gPreviousHandler = nullptr;
std::atomic<bool> gDisplayLost{false};

Watched* Find(::Window id) {
    for (const auto& w : gWatched)
        if (w->id == id) return w.get();
    return nullptr;
}

// A request on one of our windows that fails because the window is gone (a draw, a move, the
// destroy at the end) marks it lost and is no fault; every other error goes where it went before.
int OnError(Display* display, XErrorEvent* error) {
    if (Watched* w = Find(error->resourceid)) {
        if (w->lost || error->error_code == BadWindow || error->error_code == BadDrawable) {
            w->lost = true;
            return 0;
        }
    }
    return gPreviousHandler ? gPreviousHandler(display, error) : 0;
}

// The display connection is gone (the session ended): Xlib's own ending would exit from inside
// whatever call noticed it; every window is lost instead and the program ends as on a close.
int OnConnectionError(Display*) {
    if (!gDisplayLost.exchange(true)) Log("The connection to the display was lost");
    return 0;
}
void OnConnectionLost(Display*, void*) { gDisplayLost = true; }

bool OnX11(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

void Watch(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!OnX11(window, info)) return;
    if (gDisplay != info.info.x11.display) {
        gDisplay = info.info.x11.display;
        gDisplayLost = false;
        gPreviousHandler = XSetErrorHandler(OnError);
        XSetIOErrorHandler(OnConnectionError);
        XSetIOErrorExitHandler(gDisplay, OnConnectionLost, nullptr);
        // The window system's own events, for the destruction of a window.
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    }
    auto w = std::make_unique<Watched>();
    w->window = window;
    w->id = info.info.x11.window;
    gWatched.push_back(std::move(w));
}

void NoteEvent(const SDL_Event& event) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != DestroyNotify) return;
    if (Watched* w = Find(x.xdestroywindow.window)) {
        Log("The window was destroyed by the window system");
        w->lost = true;
    }
}

bool Lost(SDL_Window* window) {
    if (gDisplayLost) return true;
    for (const auto& w : gWatched)
        if (w->window == window) return w->lost;
    return false;
}

void Release(SDL_Window* window) {
    // Failures of the last requests (a lost window's destruction) are answered while the window is
    // still known here.
    if (gDisplay && !gDisplayLost) XSync(gDisplay, False);
    for (auto it = gWatched.begin(); it != gWatched.end(); ++it) {
        if ((*it)->window != window) continue;
        gWatched.erase(it);
        break;
    }
}

void Forget() {
    gWatched.clear();
    if (gDisplay) XSetErrorHandler(gPreviousHandler);
    gDisplay = nullptr;
    gPreviousHandler = nullptr;
}

#else

void Watch(SDL_Window*) {}
void NoteEvent(const SDL_Event&) {}
bool Lost(SDL_Window*) { return false; }
void Release(SDL_Window*) {}
void Forget() {}

#endif

}  // namespace NativeWindow
