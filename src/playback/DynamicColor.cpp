// The dynamic colour: how strongly each pitch class sounds over the last frames, the mix of the
// pitch colours by those strengths, the slow drift of the dynamic hue towards it, the hue read
// back from pitch-wheel events, and the slower mix that colours a background following the notes.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "midi/MidiEventCollection.h"
#include "midi/PitchWheelChangeEvent.h"
#include "platform/render/material.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteColorMath.h"
#include "visuals/scene/Background.h"

namespace {

constexpr size_t kPitchClasses = 12;
// Velocities are summed over this many frames before one averaged entry joins AveragesHistoryList,
// so the strengths change once every 10 frames and not on each frame.
constexpr int kFramesPerWindow = 10;
constexpr size_t kMaxWindows = 18;
constexpr int kMaxRemovalsPerFrame = 2;
// Largest hue change per call, as a fraction of the colour circle. A target half a circle away
// (0.5) takes 250 calls to reach.
constexpr float kHueStep = 0.002f;

// A colour of a list the settings may leave short.
Color At(const ColorArray& colours, size_t i) {
    return i < colours.size() ? colours[i] : Color(0, 0, 0, 1);
}

// Drops entries from the front, at most two per call. A caller adds at most one entry between
// calls, so a history over its limit shrinks by at least one per call. If the frame rate falls and
// the limit goes from 24 to 12, the surplus drains over about 12 frames and the smoothed colour
// doesn't jump.
template <class T>
void TrimOldest(std::vector<T>& history, size_t limit) {
    for (int removed = 0; history.size() > limit && removed < kMaxRemovalsPerFrame; ++removed)
        history.erase(history.begin());
}

// Newer entries weigh more: entry i of n weighs 0.5 × (1 + i / n).
Color SmoothedColor(const std::vector<Color>& history) {
    const float n = static_cast<float>(history.size());
    float r = 0, g = 0, b = 0, total = 0;
    for (size_t i = 0; i < history.size(); ++i) {
        // With two entries the weights are 0.5 and 0.75. The newest weight approaches 1 as the
        // history grows but stays below it.
        const float w = 0.5f * (1 + static_cast<float>(i) / n);
        r += history[i].r * w;
        g += history[i].g * w;
        b += history[i].b * w;
        total += w;
    }
    // An empty history skips the loop, so n = 0 is not used as a divisor and the result is opaque
    // black.
    if (total <= 0) return Color(0, 0, 0, 1);
    return Color(r / total, g / total, b / total, 1);
}

float Sum(const std::vector<float>& values) {
    float sum = 0;
    for (float v : values) sum += v;
    return sum;
}

}  // namespace

// Turns the smoothing times of the two colour histories into entry counts, since each history
// gains one entry per call. While a video is created the render rate applies, so the smoothing
// covers the same span of the piece in the output.
int MIDIControl::DynamicColorFramerate() const {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return 30;
    return scene->isCreatingVideo ? scene->RenderFramerate : scene->Framerate;
}

// Rebuilds AveragesArray from the stored windows on each call, while lastSixFrames collects
// velocities over ten calls and is cleared when the counter is back at 0. Call it once per frame
// and before processDynamicColor or BackgroundColorFromNotes, which read the result.
void MIDIControl::UpdateDynamicColorAverages() {
    AveragesArray.assign(kPitchClasses, 0.0f);
    if (averagesFrameCounter == 0) lastSixFrames.assign(kPitchClasses, 0.0f);
    const float decay = NoteAnimation ? NoteAnimation->decayTime : 6.0f;
    for (size_t a = 0; a < NotesOnOffArray.size(); ++a) {
        const KeyNoteState& state = NotesOnOffArray[a];
        if (!IsSounding(state.Velocity)) continue;
        const float h = state.HeldTime;
        // A held note fades linearly and then stays at a fifth of its strength. With a decay of 6
        // s, a note held for 3 s weighs 0.5, and from 4.8 s on it weighs 0.2. A decay of 0 takes
        // the 0.2 branch, so nothing is divided by zero.
        const float w = h < 0.8f * decay ? 1 - h / decay : 0.2f;
        // Keys twelve apart share a slot, so octaves of one pitch class add up: keys 3, 15 and 27
        // all go to slot 3.
        lastSixFrames[a % kPitchClasses] += state.Velocity * w;
    }
    if (averagesFrameCounter == kFramesPerWindow - 1) {
        for (float& v : lastSixFrames) v /= static_cast<float>(kFramesPerWindow);
        AveragesHistoryList.push_back(lastSixFrames);
        averagesFrameCounter = 0;
    } else {
        ++averagesFrameCounter;
    }
    TrimOldest(AveragesHistoryList, kMaxWindows);
    const float n = static_cast<float>(AveragesHistoryList.size());
    // Window j of n weighs j / n, so the oldest counts for nothing and a single window leaves all
    // strengths at 0. With 18 windows that all hold 60 for a pitch class, the weights add up to
    // 8.5 and the strength is 8.5 × 60 / 6 × 1.1 = 93.5.
    for (size_t j = 0; j < AveragesHistoryList.size(); ++j) {
        const std::vector<float>& window = AveragesHistoryList[j];
        for (size_t k = 0; k < kPitchClasses && k < window.size(); ++k)
            AveragesArray[k] += (static_cast<float>(j) / n) * window[k] / 6 * 1.1f;
    }
}

// Moves a hue by at most kHueStep along the shorter way round the colour circle, where 0 and 1 are
// the same red.
float MIDIControl::StepHueTowards(float hue, float target) {
    float m = target - hue;
    // More than half a circle apart means the other way is shorter. From 0.95 to 0.05 the
    // difference is -0.9, which becomes 0.1, so the hue rises to 0.952 and later passes through 1.
    if (std::fabs(m) > 0.5f) m = m > 0 ? target - 1 - hue : target + 1 - hue;
    const float step = std::fabs(m) <= kHueStep ? m : std::copysign(kHueStep, m);
    float o = hue + step;
    if (o >= 1) o -= 1;
    else if (o <= 0) o += 1;
    return o;
}

// Runs after UpdateDynamicColorAverages in the same frame. The raw mix goes into a history, the
// smoothed history gives a target hue, and dynamicHue takes one step towards it. Calling it twice
// in a frame would double the drift speed and halve the time the history covers.
void MIDIControl::processDynamicColor() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    const float S = Sum(AveragesArray);
    dynamicColorWeights.assign(kPitchClasses + 1, 0.0f);
    for (size_t k = 0; k < kPitchClasses; ++k) dynamicColorWeights[k] = AveragesArray[k] / (S + 0.1f);
    // The key colour gets the rest, so the thirteen weights add up to 1 and the divisor is not 0
    // in silence. With S = 0 the key colour has the whole weight; with S = 0.9 it has a tenth.
    dynamicColorWeights[kPitchClasses] = 0.1f / (S + 0.1f);

    float r = 0, g = 0, b = 0, D = 0;
    for (size_t k = 0; k <= kPitchClasses; ++k) {
        const bool key = k == kPitchClasses;
        const Color c = key ? scene->KeyColor : At(scene->PitchColors, k);
        const float w = dynamicColorWeights[k];
        // The power lowers small shares more than large ones: 0.5 becomes about 0.44, but 0.1
        // becomes about 0.06. Strong pitch classes therefore dominate the hue.
        const float l = key ? w : std::pow(w, 1.2f);
        r += c.r * l;
        g += c.g * l;
        b += c.b * l;
        D += w;
    }
    DynamicColorHistoryList.push_back(Color(r / D, g / D, b / D, 1));
    // Covers 0.4 s: 24 entries at 60 frames per second, 12 at 30. The lower bound of 0 keeps a
    // negative rate from turning into a huge unsigned limit.
    TrimOldest(DynamicColorHistoryList, static_cast<size_t>(std::max(0, static_cast<int>(DynamicColorFramerate() * 0.4f))));

    float H = 0, sat = 0, val = 0;
    Color::RGBToHSV(SmoothedColor(DynamicColorHistoryList), H, sat, val);
    // Of the smoothed colour just the hue is used. Saturation and value are fixed in the next
    // step, so a dark or pale mix still gives a vivid colour.
    dynamicHue = StepHueTowards(dynamicHue, H);
    scene->dynamicColor = notecolor::BalanceColor(Color::HSVToRGB(dynamicHue, 0.82f, 0.8f));

    if (scene->IsArduinoBuild && scene->ColorMode == "dynamicColor") SendDynamicColorToArduino();
    if (scene->RecordDynamicColor && scene->isRecording && MIDIRecordingEventCollection) {
        const float elapsed = static_cast<float>(Time::realtimeSinceStartup()) - recordingStartTime;
        // Stores the hue as a 14-bit wheel position, 0 to 16383, which DynamicHueFromPitchWheel
        // divides back. The event time is elapsed × 1920, so 1.5 s into the recording gives 2880.
        auto wheel = MakeEvent<PitchWheelChangeEvent>(static_cast<int64_t>(elapsed * 2 * 960), 1,
                                                      static_cast<int>(dynamicHue * 16383));
        wheel->StartTime = elapsed;
        MIDIRecordingEventCollection->AddEvent(wheel, 0);
    }
    if (UIManager) UIManager->SetOverlayColor();
}

// Takes the hue from the events of the main sequencer when the scene asks for it. If the current
// hue is within 0.05 of either end, a value between 0.035 and 0.965 that is more than 750 wheel
// steps away is ignored: at hue 0.98, a value of 0.5 is dropped but 0.01 is taken. A current hue
// of exactly 0 accepts any value. The scene colour is set again even when the event was dropped.
void MIDIControl::DynamicHueFromPitchWheel(const PitchWheelChangeEvent& event, const std::string& sequencerId) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || !scene->readDynamicColorFromPitchWheel || sequencerId != "mainTrack") return;
    const float a = static_cast<float>(event.Pitch()) / 16383.0f;
    // A hue near red stored as pitch values jumps between the ends of the wheel; such jumps are
    // dropped.
    const bool wrapJump = std::fabs(dynamicHue - a) * 16383 > 750 && dynamicHue > 0 &&
                          (dynamicHue > 0.95f || dynamicHue < 0.05f) && a >= 0.035f && a <= 0.965f;
    if (!wrapJump) dynamicHue = a;
    scene->dynamicColor = notecolor::BalanceColor(Color::HSVToRGB(dynamicHue, 1, 1));
    if (UIManager) UIManager->SetOverlayColor();
}

void MIDIControl::SendVirtualDynamicColorOut() {
    if (VirtualPortIndex < 0 || !midiDeviceKit) return;
    const int p = static_cast<int>(dynamicHue * 16383);
    // 224 is the pitch-wheel status byte for the first MIDI channel, followed by the low and then
    // the high seven bits. Hue 0.5 gives 8191, sent as 127 and 63.
    midiDeviceKit->SendShortMessage(224, p & 0x7F, (p >> 7) & 0x7F);
}

// Each call in the note-driven case adds one history entry, so it belongs in the frame loop once;
// extra calls would shorten the three seconds of smoothing.
Color MIDIControl::BackgroundColorFromNotes() {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return Color(0, 0, 0, 0);
    Color colour(0, 0, 0, 0);
    if (scene->BackgroundColorOn) {
        if (scene->BackgroundChangesColor && scene->ColorMode != "gradient" && scene->ColorMode != "singleColor") {
            ColorPercentIntensities.assign(kPitchClasses + 1, 0.0f);
            const float T = Sum(AveragesArray);
            for (size_t k = 0; k < kPitchClasses; ++k) ColorPercentIntensities[k] = AveragesArray[k] / (T + 130);
            // The rest share goes to entry 12 of PitchColors, which At makes black if the list is
            // shorter. A sum of 130 gives the notes half the mix, so quiet passages stay near that
            // rest colour.
            ColorPercentIntensities[kPitchClasses] = 130 / (T + 130);
            float r = 0, g = 0, b = 0;
            const float total = Sum(ColorPercentIntensities);
            for (size_t k = 0; k <= kPitchClasses; ++k) {
                const float p = ColorPercentIntensities[k];
                const float e = k < kPitchClasses ? std::pow(p, 1.2f) : p;
                const Color c = At(scene->PitchColors, k);
                r += c.r * e;
                g += c.g * e;
                b += c.b * e;
            }
            BackgroundColorHistoryList.push_back(Color(r / total, g / total, b / total, 1));
            TrimOldest(BackgroundColorHistoryList, static_cast<size_t>(std::max(0, DynamicColorFramerate() * 3)));
            colour = SmoothedColor(BackgroundColorHistoryList);
        } else {
            colour = scene->BackgroundColor;
        }
        colour.a = scene->BackgroundColor.a;
    } else {
        colour.a = scene->BackgroundColor.a;
    }
    // Checked last, so the colour history keeps moving while the background is hidden.
    if (!scene->BackgroundOn) colour = Color(0, 0, 0, 0);
    return colour;
}

void MIDIControl::ColorizeBackground() {
    const Color colour = BackgroundColorFromNotes();
    if (Background && Background->BackgroundMaterial) Background->BackgroundMaterial->SetColor("_BaseColor", colour);
}

// Counts recent note onsets, not held notes. A key is counted again when its TimeReceived differs
// from the one last counted for it, so holding a key adds nothing and striking it anew adds one.
void MIDIControl::CountNotes() {
    const float now = static_cast<float>(Time::realtimeSinceStartup());
    countedNoteReceivedTimes_.resize(NotesOnOffArray.size(), -1.0f);
    // One entry per frame with onsets: [real time, onsets of pitch class 0 … 11].
    std::vector<float> frame(kPitchClasses + 1, 0.0f);
    frame[0] = now;
    bool any = false;
    for (size_t a = 0; a < NotesOnOffArray.size(); ++a) {
        const KeyNoteState& state = NotesOnOffArray[a];
        if (!IsSounding(state.Velocity) || state.TimeReceived == countedNoteReceivedTimes_[a]) continue;
        countedNoteReceivedTimes_[a] = state.TimeReceived;
        frame[1 + a % kPitchClasses] += 1;
        any = true;
    }
    if (any) NoteCountList.push_back(std::move(frame));
    // Entries are appended in time order, so the oldest is at the front and the loop can stop at
    // the first one young enough.
    while (!NoteCountList.empty() && now - NoteCountList.front()[0] > noteCountAge)
        NoteCountList.erase(NoteCountList.begin());
    int count = 0;
    for (const std::vector<float>& entry : NoteCountList)
        for (size_t k = 1; k < entry.size(); ++k) count += static_cast<int>(entry[k]);
    numNotes = std::min(count, numNotesLimit);
}
