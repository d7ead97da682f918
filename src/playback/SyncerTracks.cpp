// The sync panel's drawing: the MIDI miniature, the two waveforms, the timeline ticks and second
// labels, and the positions of the rows and the playhead.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/core/time.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "playback/Syncer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

constexpr Color32 kGrey{38, 38, 38, 255};
// Seconds GetVideoSamples waits for the converted sound; past that it gives up and the video row
// stays without a waveform.
constexpr double kVideoSoundWait = 15;

uint8_t Channel(float v) {
    return static_cast<uint8_t>(Numbers::RoundHalfEven(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Leaves the image as it was when either side is null; otherwise the sprite spans the whole
// texture, so the image shows it uncropped.
void ShowTexture(const Handle<UIImage>& image, const std::shared_ptr<Texture>& texture) {
    if (!image || !texture) return;
    image->sprite = Sprite::Create(texture, Rect(0, 0, float(texture->width()), float(texture->height())),
                                   {0.5f, 0.5f}, 100);
    image->SetEnabled(true);
}

}  // namespace

void ClearSyncerChildren(GameObject* parent) {
    if (!parent) return;
    // The list is copied before the loop, so destroying a child at once cannot disturb the
    // iteration.
    const std::vector<Transform*> children = parent->transform()->children();
    for (Transform* child : children) DestroyImmediate(child->gameObject());
}

// The sign is flipped: a positive offset moves a row left. With a 20 s window on a 400 wide track,
// an offset of 2 gives -40. A window of zero length returns 0 instead of dividing by it.
float Syncer::GetPositionFromTimeOffset(float offset) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s || s->SyncWindowLength == 0) return 0;
    return -(offset / s->SyncWindowLength * static_cast<float>(trackWidthPixels));
}

void Syncer::SetTrackPositions() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    const float audioX = GetPositionFromTimeOffset(s->AudioTimeOffset);
    const float videoX = GetPositionFromTimeOffset(s->VideoTimeOffset);
    // Each outline gets the same x as its track so the two stay aligned; y is read back and kept.
    for (const auto& [rt, x] : {std::pair{AudioTrackRT, audioX}, std::pair{AudioTrackOutlineRT, audioX},
                                std::pair{VideoTrackRT, videoX}, std::pair{VideoTrackOutlineRT, videoX}}) {
        if (!rt) continue;
        Vector2 p = rt->anchoredPosition();
        p.x = x;
        rt->SetAnchoredPosition(p);
    }
}

void Syncer::SetPlayheadPosition() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    const ::MIDIControl* m = MIDIControl.Get();
    if (!s || !m || !PlayheadRT || s->SyncWindowLength == 0) return;
    // The sequencer's own time wins while there is a sequencer; trackTime is the fallback.
    const float time = m->sequencer ? static_cast<float>(m->sequencer->time) : m->trackTime;
    Vector2 p = PlayheadRT->anchoredPosition();
    // Not clamped, so a time beyond the window puts the playhead past the track's end. 5 s in a 20
    // s window on a 400 wide track gives 100.
    p.x = trackWidth * (time / s->SyncWindowLength);
    PlayheadRT->SetAnchoredPosition(p);
}

// Has to run before waveforms, ticks or labels are made, since they read the sizes stored here.
// Without a MIDITrack the sizes from the previous call stay in use.
void Syncer::ComputeSizes() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (TracksPanel) tracksPanelWidth = GetRect(TracksPanel.Get())->width();
    sampleWindowStart = 0;
    sampleWindowEnd = s ? s->SyncWindowLength : 0;
    if (MIDITrack) {
        const Rect r = GetRect(MIDITrack.Get())->rect();
        trackWidth = std::max(1.0f, r.width);
        trackHeight = std::max(1.0f, r.height);
    }
    trackWidthPixels = static_cast<int>(trackWidth);
    trackHeightPixels = static_cast<int>(trackHeight);
    const float scale = ui ? ui->GetCanvasScaleFactor() : 1;
    // Textures are sized in screen pixels, not canvas units, to stay sharp: a 400 unit track at
    // scale 1.5 gets 600 columns. The minimum of 1 keeps the texture from being empty.
    waveformTextureWidth = std::max(1, static_cast<int>(scale * static_cast<float>(trackWidthPixels)));
    waveformTextureHeight = std::max(1, static_cast<int>(scale * static_cast<float>(trackHeightPixels)));
}

void Syncer::RedrawTracks(bool redrawMIDI, bool resetWaveforms) {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* m = MIDIControl.Get();
    ::UIManager* ui = UIManager.Get();
    if (!s || !m || !ui) return;
    // Emptied sample lists are what makes the code below read the clips again; without a reset the
    // cached samples are redrawn at the new size.
    if (resetWaveforms) {
        s->AudioWaveformSamples.clear();
        s->VideoWaveformSamples.clear();
    }
    ComputeSizes();
    if (redrawMIDI && NoteAnimation && MIDITrack)
        NoteAnimation->DrawMIDITrack(MIDITrack.Get(), trackWidth, trackHeight, 0, s->SyncWindowLength);
    // Raising the number makes a waveform draw that still carries an older one stop its loops and
    // keep its texture off the screen.
    const int generation = ++waveformGeneration;
    audioWaveformTexture.reset();
    videoWaveformTexture.reset();
    // Audio samples are read within this call, so the draw below already has them. Video sound
    // must be converted first, so GetVideoSamples draws that row itself when it is done.
    if (s->AudioWaveformSamples.empty() && !s->AudioFile.empty() && m->audioLoaded && m->audioClip)
        s->AudioWaveformSamples = GetWaveformSamplesForClip(*m->audioClip, 0, s->SyncWindowLength, 0);
    if (s->VideoWaveformSamples.empty() && !s->VideoFile.empty() && m->videoLoaded)
        StartCoroutine(GetVideoSamples());
    if (!s->AudioWaveformSamples.empty()) DrawWaveform(false, generation);
    if (!s->VideoWaveformSamples.empty()) DrawWaveform(true, waveformGeneration);

    timelineTicksTexture.reset();
    const float scale = ui->GetCanvasScaleFactor();
    const int rows = TimelineTicksImage
                         ? std::max(1, static_cast<int>(GetRect(TimelineTicksImage.Get())->height() * scale))
                         : 1;
    timelineTicksTexture = GenerateTimelineTicks(waveformTextureWidth, rows);
    ShowTexture(TimelineTicksImage, timelineTicksTexture);
    CreateTimelineLabels();
    SetTrackPositions();
    SetPlayheadPosition();
}

void Syncer::OnResize() {
    ClearSyncerChildren(TimelineLabels.Get());
    ComputeSizes();
    // The window length does not depend on the panel's size, so the samples are kept and just the
    // drawing is redone.
    RedrawTracks(true, false);
}

void Syncer::DrawWaveform(bool video, int generation) {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!s || !ui) return;
    const std::vector<float>& samples = video ? s->VideoWaveformSamples : s->AudioWaveformSamples;
    std::shared_ptr<Texture> texture = GenerateWaveformFromSamples(
        GetSamplesSubset(samples), waveformTextureWidth, ui->UIBlueColorBright, generation);
    (video ? videoWaveformTexture : audioWaveformTexture) = texture;
    const Handle<UIImage>& image = video ? VideoImage : AudioImage;
    if (image) image->SetEnabled(true);
    // A texture whose generation has been overtaken is stored but not shown.
    if (generation == waveformGeneration) ShowTexture(image, texture);
}

Routine Syncer::GetVideoSamples() {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* m = MIDIControl.Get();
    if (!s || !m) co_return;
    m->StartCoroutine(m->ConvertVideoToWav(m->GetPerformanceVideoPath(), 0, s->SyncWindowLength));
    const double started = Time::realtimeSinceStartup();
    // Ends on whichever comes first, the clip or the time limit; the check after it tells the two
    // apart.
    co_await WaitUntil([m, started] {
        return m->ConvertedVideoAudioClip || Time::realtimeSinceStartup() - started > kVideoSoundWait;
    });
    if (!m->ConvertedVideoAudioClip) co_return;
    Log("ConvertedVideoAudioClip no longer null");
    s->VideoWaveformClip = m->ConvertedVideoAudioClip;
    s->VideoWaveformSamples = GetWaveformSamplesForClip(*s->VideoWaveformClip, 0, s->SyncWindowLength, 0);
    // The hub's reference is cleared so that a later wait does not end at once on this old clip.
    // VideoWaveformClip still holds it.
    m->ConvertedVideoAudioClip.reset();
    // The generation is read now, not when the wait began, so a redraw in the meantime does not
    // make this result stale.
    DrawWaveform(true, waveformGeneration);
}

// Returns interleaved values of all channels from the clip's start. A 10 s stereo clip at 44100 Hz
// has 882000 values, 88200 per second, so an end of 5 s reads 441000.
std::vector<float> Syncer::GetWaveformSamplesForClip(const AudioClip& clip, float /*start*/, float end,
                                                     float /*offset*/) {
    const size_t total = static_cast<size_t>(clip.samples) * static_cast<size_t>(clip.channels);
    if (total < 2 || clip.length <= 0) return {};
    const double rate = double(total) / clip.length;
    size_t n = static_cast<size_t>(std::floor(end * rate));
    // A window as long as the clip, or longer, reads total - 2 values; the check for total < 2
    // above keeps this from going below zero.
    if (n >= total) n = total - 2;
    Log("Waveform samples: ", n);
    std::vector<float> values(n);
    clip.GetData(values.data(), n, 0);
    return values;
}

std::vector<float> Syncer::GetSamplesSubset(const std::vector<float>& samples) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (samples.empty() || !s || s->SyncWindowLength == 0) return {};
    const size_t L = samples.size();
    const double p = double(L) / s->SyncWindowLength;
    const size_t from = static_cast<size_t>(std::floor(sampleWindowStart * p));
    size_t to = static_cast<size_t>(std::floor(p * sampleWindowEnd));
    // The end is exclusive. 1000 samples over a 10 s window make 100 per second, so 0 to 10 s
    // gives an end of 1000, cut to 999.
    if (to >= L) to = L - 1;
    if (from >= to) return {};
    return std::vector<float>(samples.begin() + static_cast<long>(from),
                              samples.begin() + static_cast<long>(to));
}

// Every column shows the mean absolute value of up to 21 samples around its position, and the
// loudest column fills the full height. The generation is tested inside both loops so an overtaken
// draw ends early.
std::shared_ptr<Texture> Syncer::GenerateWaveformFromSamples(const std::vector<float>& s, int columns,
                                                             Color colour, int generation) {
    const int width = std::max(1, waveformTextureWidth), height = std::max(1, waveformTextureHeight);
    std::vector<float> level(size_t(std::max(columns, 0)), 0.0f);
    const size_t L = s.size();
    const double step = columns > 0 ? double(L) / columns : 0;
    for (int i = 0; i < columns && L > 0 && waveformGeneration == generation; ++i) {
        const long c = static_cast<long>(std::floor(step * i));
        float sum = std::fabs(s[size_t(std::min<long>(c, long(L) - 1))]);
        // The centre plus ten samples on either side; one that falls outside the data is taken off
        // the count so the mean is not pulled down at the edges.
        int count = 21;
        for (int d = 1; d <= 10 && waveformGeneration == generation; ++d) {
            // Spreads the ten offsets over half a column. 10000 samples in 500 columns make a step
            // of 20, so column 3 is centred on 60 and reads 50 to 70.
            const long o = static_cast<long>(std::nearbyint(step * 0.5 / 10 * d));
            if (c - o < 1)
                --count;
            else
                sum += std::fabs(s[size_t(c - o)]);
            if (c + o < long(L))
                sum += std::fabs(s[size_t(c + o)]);
            else
                --count;
        }
        level[size_t(i)] = count > 0 ? sum / float(count) : 0;
    }
    float M = level.empty() ? 0 : *std::max_element(level.begin(), level.end());
    // The floor avoids dividing by zero and stops near silence from being stretched to full
    // height.
    if (M < 0.01f) M = 0.01f;
    std::shared_ptr<Texture> texture = Texture::Create(width, height);
    std::vector<Color32>& px = texture->pixels32();
    const Color32 on{static_cast<uint8_t>(colour.r * 255), static_cast<uint8_t>(colour.g * 255),
                     static_cast<uint8_t>(colour.b * 255), 255};
    const float half = height / 2.0f;
    for (int j = 0; j < height; ++j)
        for (int k = 0; k < width; ++k) {
            const float l = k < columns ? level[size_t(k)] : 0;
            // The bar grows both ways from the middle. At height 40, a column at half the peak
            // lights rows 10 to 30.
            px[size_t(j) * size_t(width) + size_t(k)] = std::fabs((j - half) / half) <= l / M ? on : kGrey;
        }
    texture->Apply();
    return texture;
}

// Seconds between labels, widening with the visible span d: 40 s gives 2, 60 s gives 5, and 120 s
// gives 5 + 3 * 2 = 11. The result is at least 1, which the label loop needs to advance.
float Syncer::TimelineLabelStep() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    const float d = s && zoom > 0 ? s->SyncWindowLength / zoom : 10;
    if (d <= 30) return 1;
    if (d < 45) return 2;
    if (d <= 90) return 5;
    return 5 + 3 * std::ceil(d / 90);
}

std::shared_ptr<Texture> Syncer::GenerateTimelineTicks(int columns, int rows) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // 20 rows give major ticks a height of 15 and minor ones 8, as 7.5 rounds to the even
    // neighbour.
    const int major = static_cast<int>(Numbers::RoundHalfEven(rows * 0.75));
    const int minor = static_cast<int>(Numbers::RoundHalfEven(rows * 0.5 * 0.75));
    const float window = s ? s->SyncWindowLength : 10;
    const float d = zoom > 0 ? window / zoom : window;
    const float step = TimelineLabelStep();
    std::vector<int> tick(size_t(columns), 0);
    // f is the time of the next major tick, h + 0.5 that of the next minor one, and r counts the
    // columns already drawn of the current major tick.
    float f = 0, h = 0;
    int r = 0;
    for (int k = 0; k < columns; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(columns) * window;
        // Major ticks are two columns wide, and the last two columns are marked to close the right
        // edge. With 100 columns for 10 s and a step of 1, columns 0 and 1 are marked, then f
        // becomes 1 and column 10 is next.
        if (k >= columns - 2 || t >= f) {
            tick[size_t(k)] = major;
            if (++r == 2) {
                f += step;
                r = 0;
            }
        } else if (t >= h + 0.5f && d <= 15) {
            tick[size_t(k)] = minor;
            if (r == 0)
                h += 1;
            else
                r += 1;
        } else {
            r = 0;
        }
    }
    const Color c = ui ? ui->UIBlueColorBright : Color{0.41f, 0.68f, 1, 1};
    const Color32 on{Channel(c.r), Channel(c.g), Channel(c.b), 255};
    std::shared_ptr<Texture> texture = Texture::Create(columns, rows);
    std::vector<Color32>& px = texture->pixels32();
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < columns; ++k)
            px[size_t(j) * size_t(columns) + size_t(k)] = j == 0 || j <= tick[size_t(k)] ? on : kGrey;
    texture->Apply();
    return texture;
}

void Syncer::CreateTimelineLabels() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!s || !ui || !TimelineLabels) return;
    // Old labels go first, or each redraw would stack a new set on top of them.
    ClearSyncerChildren(TimelineLabels.Get());
    const float scale = ui->GetCanvasScaleFactor();
    for (float p = 0; p <= s->SyncWindowLength; p += TimelineLabelStep()) {
        Handle<Label> label =
            BuildLabel(TimelineLabels->transform(), "TimelineLabel", std::to_string(static_cast<int>(p)), 12);
        label->fontSize *= scale;
        RectTransform* rt = GetRect(label.Get());
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({0, 0});
        rt->SetSizeDelta({24, 14});
        // Uses canvas units rather than texture pixels: second 5 of a 20 s window on a 400 wide
        // track lies at 100. The fixed shifts are divided by the scale so they stay the same size
        // on screen.
        float x = p / s->SyncWindowLength * static_cast<float>(trackWidthPixels);
        if (s->UseDesktopUI) x += 7 / scale;
        rt->SetAnchoredPosition({x + 12, 7 / scale});
    }
}
