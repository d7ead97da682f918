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
// `shows`: what is drawn there shows (the moving draws' pictures, and what lies beneath where it
// moved); a part asked again with the same rect and the same since the kept picture is copied from
// the part kept when it was drawn. Empty: drawn each time.
// `leftOut`: materials whose draws a later part draws anew wherever they land, left out here
// (and from the part kept of it).
struct RegionPart {
    Rect rect;
    bool beneath = false;
    std::vector<int64_t> shows;
    std::vector<const Material*> leftOut;
};
// Draws anew only `parts` of the kept picture, where only what `moving` draws (the materials of
// what moves by itself) changed since, and what lies under them where a part says so: a part
// from the kept picture before their draw when there is one, else whole (and the kept picture
// before their draw made anew there). Puts the result in the window and the copy. False, drawing
// nothing, while no picture of the window's size is kept.
bool DrawFrameRegion(Window& window, const std::vector<RegionPart>& parts,
                     const std::vector<const Material*>& moving = {});
// The parts DrawFrameRegion copied from those it kept, since the program started.
long PartsCopiedAgain();
// Shows what the last of these drew: a kept picture in place where the window can show its back
// buffer so (only the parts drawn anew, and the back buffer keeps the picture), else by a swap.
void ShowFrame(Window& window);
// Drops the kept pictures (the window's next pictures are drawn whole).
void ForgetKeptFrame();
