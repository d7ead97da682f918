#pragma once
// Drawing of the canvases: each root canvas becomes one draw list (graphics in hierarchy order,
// runs of quads with the same texture, look and clip joined into one geometry), drawn over the
// target without clearing it. The frame's draw hook calls DrawCanvases after the cameras.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/graphic.h"

class RenderTexture;

namespace UIRenderer {

// One run of quads that draws in one go, in window units. Text glyphs join the plain quads
// around them: their texture coordinates are moved past 1.5 to name the face atlas.
struct Batch {
    std::shared_ptr<Texture> texture;  // none: plain colour (and text)
    std::optional<Rect> clip;          // window units
    std::vector<UIVertex> vertices;    // four per quad
};

// The batches of one canvas, in drawing order (no GL needed except for labels' atlases).
std::vector<Batch> BuildBatches(Canvas* canvas);

// The batches of every root canvas drawn over the window, by sorting order: built once for a
// frame's look at what covers the scene and its draw.
struct CanvasBatches {
    std::vector<std::pair<Canvas*, std::vector<Batch>>> canvases;
};
CanvasBatches BuildCanvases();

// Draws one canvas, or every root canvas by sorting order, into `target` (none: the window's
// framebuffer) of width × height pixels; 0 takes the target's or the window's size.
void DrawCanvas(Canvas* canvas, RenderTexture* target = nullptr, int width = 0, int height = 0);
void DrawCanvases(RenderTexture* target = nullptr, int width = 0, int height = 0);
void DrawCanvases(const CanvasBatches& built, RenderTexture* target = nullptr, int width = 0, int height = 0);

// The largest opaque plain quad the root canvases draw over the window (`width` × `height`
// pixels), in its pixels: what lies under it is never seen. None when there is none.
std::optional<Rect> OpaqueCover(const CanvasBatches& built, int width, int height);

// A print of what the built canvases draw into a target of `width` × `height` pixels: `whole`
// of the sizes, face atlases and the batches' runs (textures read and their content, clips),
// and one a quad (its corners and colours, its batch's texture and clip) with the target pixels
// it touches. Equal prints draw the same picture; quads whose prints differ tell where not.
struct CanvasPrint {
    uint64_t whole = 0;
    std::vector<std::pair<uint64_t, Rect>> quads;
    // The textures read as the print was taken, with their content then and their quads: a
    // texture drawn into after the print (a camera's target shown on a canvas) is read anew.
    struct Read {
        std::weak_ptr<Texture> texture;
        uint64_t version = 0;
        size_t firstQuad = 0, quadCount = 0;
    };
    std::vector<Read> reads;
};
CanvasPrint Fingerprint(const CanvasBatches& built, int width, int height);

// The root canvases over the window (`width` × `height` pixels) from a picture of them kept
// between frames, made anew from `build()` where `print` (Fingerprint) differs from the kept
// picture's (all of it when its whole differs); the part of the window the canvases cover is
// then one copy of it. Within `region` when given.
void DrawKeptCanvases(const CanvasPrint& print, const std::function<CanvasBatches()>& build, int width, int height,
                      const Rect* region = nullptr);
// The kept picture is made anew at the next DrawKeptCanvases.
void ForgetKeptCanvases();

// Draw calls issued by the last DrawCanvas/DrawCanvases.
int lastDrawCalls();

}  // namespace UIRenderer
