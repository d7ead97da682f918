#pragma once
// The frame's picture: the scene through its cameras, then the UI canvases over it. The program's
// draw hook and the tests that read the window back draw through these functions.

#include <cstdint>
#include <vector>

#include "platform/render/math.h"

class Material;
class Window;

// Draws into the window's framebuffer; the caller shows it (ShowFrame, or a swap).
void DrawFrame(Window& window);
// The same, keeping copies for DrawFrameRegion: of the finished picture, and of the picture as it
// stands before the first draw with one of `moving` (the materials of what moves by itself).
void DrawFrameAndKeep(Window& window, const std::vector<const Material*>& moving = {});
// A part of the window (pixels from the bottom-left) drawn anew by DrawFrameRegion. `beneath`:
// what lies under the moving draws changed there too; such a part that none of them reaches
// leaves the kept picture before them as it was, so it must lie away from where they draw.
struct RegionPart {
    Rect rect;
    bool beneath = false;
};
// Draws anew only `parts` of the kept picture, where only what `moving` draws (the materials of
// what moves by itself) changed since, and what lies under them where a part says so: a part
// from the kept picture before their draw when there is one, else whole (and the kept picture
// before their draw made anew there). Puts the result in the window and the copy. False, drawing
// nothing, while no picture of the window's size is kept. `shows`: what the moving draws show
// (their videos' pictures); a part that none of the rest changed in is then kept, and copied when
// it is asked again with the same since the kept picture.
bool DrawFrameRegion(Window& window, const std::vector<RegionPart>& parts,
                     const std::vector<const Material*>& moving = {}, const std::vector<int64_t>* shows = nullptr);
// The parts DrawFrameRegion copied from those it kept, since the program started.
long PartsCopiedAgain();
// Shows what the last of these drew: a kept picture in place where the window can show its back
// buffer so (only the parts drawn anew, and the back buffer keeps the picture), else by a swap.
void ShowFrame(Window& window);
// Drops the kept pictures (the window's next pictures are drawn whole).
void ForgetKeptFrame();
