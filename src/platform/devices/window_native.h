#pragma once
// What the window system does to the program's windows behind SDL's back. Under X11 a window can be
// destroyed from outside (a tool, the desktop ending the session) and the display connection can
// go away; by default Xlib then ends the process at once from inside a draw call, with the
// program's threads still running. Here those windows are only marked lost: the frame loop sees a
// close request and the program ends the way it does when the user closes the window.
//
// Other drivers (offscreen, Wayland) have nothing to watch; the calls then do nothing.

union SDL_Event;
struct SDL_Window;

namespace NativeWindow {

// Starts watching a new window (and, once, the display connection it lives on).
void Watch(SDL_Window* window);
// Takes the window system's own event behind an SDL_SYSWMEVENT: a destroyed window becomes lost.
void NoteEvent(const SDL_Event& event);
// The window no longer exists on the display, or the display has gone.
bool Lost(SDL_Window* window);
// After SDL destroyed the window: what the display still says about it is heard, then it is
// watched no more.
void Release(SDL_Window* window);
// The video subsystem is about to close its display connection: nothing is watched any more.
void Forget();

}  // namespace NativeWindow
