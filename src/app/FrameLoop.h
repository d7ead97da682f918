#pragma once
// The program's frame loop: window events, one engine frame, the picture drawn and shown when it may
// have changed, and the pacing sleep. main.cpp runs it; the idle bench runs the same loop.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/DrawFrame.h"
#include "platform/render/math.h"

class Material;
class Window;

// Whether this frame's picture must be drawn: always while something runs (playback, recording, a
// render, a seek, a load, lit keys, input, work posted from other threads) and a little longer after
// that; when a picture moved by itself (an animation step, a new video picture), so a looping video
// is drawn at its own rate, the pictures of two such videos together; never when nothing changed,
// so a still screen costs nothing.
class IdleFrames {
  public:
    static constexpr double kGraceSeconds = 0.5;  // full rate after the last input or running state
    // Motion alone is drawn at most this often: each picture of a 30 frames a second video, and two
    // such videos out of step in one frame rather than two.
    static constexpr double kMotionInterval = 1.0 / 30 - 1.0 / 240;

    // While a render makes its frames the window shows only its panel, the progress and a
    // preview: pictures this far apart are enough, and each one drawn takes from the render.
    static constexpr double kRenderPreviewInterval = 0.1;

    // `busy`: something runs or input came; `moved`: the engine noted motion this frame; `now`: real
    // seconds.
    bool ShouldDraw(bool busy, bool moved, double now);
    // The same while a render makes its frames (`input`: the user's own, which is answered at once).
    bool ShouldDrawWhileRendering(bool input, double now);
    // Whether the last call's moment lies past the grace of the last input or running state:
    // what is drawn then is motion alone.
    bool Settled(double now) const { return drawnOnce_ && now - lastBusy_ >= kGraceSeconds; }
    // Whether this frame is left out (`quiet`: no input, nothing running, no render): settled, every
    // other one is. Motion alone is drawn at most every kMotionInterval, and a frame between two
    // such pictures would only step what is not shown; input still runs its frame at once.
    bool SkipsFrame(bool quiet, double now);
    // Whether the scene runs something that changes the picture every frame.
    static bool SceneBusy();
    // Whether a render is making its frames (its sound or its pictures).
    static bool Rendering();

  private:
    double lastBusy_ = -1e9;
    double lastDraw_ = -1e9;
    bool drawnOnce_ = false;
    bool motionPending_ = false;  // moved since the last picture
    bool skippedLast_ = false;
};

// Whether what moved by itself since the last picture is the saber band's video alone, so the
// picture can be drawn anew where the band's picture is lit, now or in the last picture, and kept
// elsewhere: where its picture is black the band adds nothing to what lies under it. The note
// texture's video may move besides: then the notes that show it are drawn anew too. So may the
// sparks of the keys' particle systems: then they are drawn anew where they lie now or lay since
// the last whole picture.
class BandMotion {
  public:
    // Pixels drawn anew around the band's quad, for its filtered edge. Its glow reaches no further:
    // a band drawn anew keeps the glow of the last whole picture.
    static constexpr float kEdge = 2;
    // Pixels drawn anew around the notes showing the note texture, in a picture 1080 rows high:
    // their glow is made anew, and as the texture's pictures brighten and darken the notes, their
    // glow changes visibly this far from them. The glow's levels are fractions of the picture, so
    // the edge is as many rows of the window's own (`NotesGlow`).
    static constexpr float kNotesGlow = 80;
    static float NotesGlow(int height) { return kNotesGlow * static_cast<float>(height) / 1080.0f; }

    // Pixels drawn anew around the sparks' quads, for their glow where they glow (else the edge).
    static constexpr float kSparksGlow = 32;

    // Called each frame after its updates: whether anything but new pictures of the two videos
    // and the sparks moved.
    void Frame();
    // After a picture (`whole`, or drawn anew where the videos and the sparks moved) of a window
    // of that size: the next one starts from it.
    void Drawn(bool whole, int width, int height);
    bool OnlyBand() const { return onlyBand_; }
    // Whether the note texture showed a new picture since the last picture.
    bool TextureMoved() const { return textureMoved_; }
    // The window's parts to draw anew: where the band's picture is lit now or was in the last
    // picture, with the edge, within the band's quad (in the notes' columns apart from beside
    // them); where the notes showing the note texture lay in the last whole picture, when it moved
    // (with the band in their columns); where the sparks lie now or lay since the last whole
    // picture, after the others, which then leave the sparks out. None while that is not known,
    // and once the sparks are gone (a whole picture then drops what they left).
    std::optional<std::vector<RegionPart>> DrawnAnew(int width, int height) const;
    // Where the keys' particle systems draw their sparks now, in the window, each system's box
    // grown by their glow and cut to the window.
    static std::vector<Rect> SparksNow(int width, int height);
    // Whether the sparks are drawn into a picture that is given its glow (else straight into the
    // window, over what stands still).
    static bool SparksGlow();
    // The band's quad and its edge, in the window.
    static std::optional<Rect> Region(int width, int height);
    // Keeps where the next picture's draws read the note texture's picture.
    static void TrackNoteTexture();
    // The materials of what moves by itself in the window's own draws: the band's, and the
    // sparks' where they do not glow.
    static std::vector<const Material*> Materials();

  private:
    unsigned long motionCount_ = 0;
    unsigned long sparkMotions_ = 0;
    const void* sparkSystems_[2] = {nullptr, nullptr};
    bool sparksMoved_ = false;
    // Where the sparks lay in the pictures since the last whole one, and in it.
    std::optional<std::vector<Rect>> sparkArea_;
    const void* player_ = nullptr;
    const void* texturePlayer_ = nullptr;
    uint64_t pictures_ = 0, texturePictures_ = 0;
    bool onlyBand_ = false, bandMoved_ = false, textureMoved_ = false;
    std::optional<Rect> lit_;  // where the last picture's band is lit
    std::optional<Rect> notes_;  // where the last whole picture's notes show the note texture
};

// Runs frames until the window closes, the engine quits, `frameLimit` frames ran (0: no limit) or
// `stop` answers true. Files opened with the program are handed over once the scene is initialised.
void RunFrameLoop(Window& window, long frameLimit, std::vector<std::string> openedFiles,
                  const std::function<bool()>& stop = {});
// Pictures the frame loop has drawn since the program started.
long FramesDrawnByLoop();
// Those of them drawn anew only where the saber band (the notes showing the note texture, the
// sparks) lie.
long BandFramesDrawnByLoop();
// The parts the last of those was drawn anew in.
std::vector<RegionPart> PartsDrawnAnewByLoop();
