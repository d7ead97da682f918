/*
 * Runs the sync panel's controls: it fills them from the scene settings, turns clicks and typed
 * values into track times, offsets and zoom, and lines up first notes for auto-sync. The settings
 * live in SceneSingleton and the current time in MIDIControl, so each method fetches those handles
 * afresh and gives up if one it needs is empty. Start fills the controls and leaves the first
 * drawing and seek to a coroutine that waits for loading to end. Changes of time are written to
 * trackTime first and then carried out by SeekHere.
 */
#include "playback/Syncer.h"

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "midi/MidiCommandCode.h"
#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/core/time.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

std::string Fixed3(float v) {
    return Numbers::FormatFloat(static_cast<float>(Numbers::RoundHalfEven(v, 3)));
}

// Reads a number from an input field, limits it to min..max and writes the result back, so the
// field shows what is really used. Text that is no number gives the fallback, and typing 250 in an
// offset field limited to -100..100 gives 100. The write does not notify, so it cannot start
// another edit action.
float FieldNumber(const Handle<InputField>& field, float min, float max, float fallback) {
    if (!field) return fallback;
    const std::optional<float> parsed = Numbers::ParseFloat(field->text());
    const float v = std::clamp(parsed.value_or(fallback), min, max);
    field->SetTextWithoutNotify(Numbers::FormatFloat(v));
    return v;
}

}  // namespace

// ---------------------------------------------------------------- start and each frame

void Syncer::Start() {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!s || !ui) return;
    for (const Handle<GameObject>& go : {AudioTrackParent, AudioLabelParent})
        if (go) go->SetActive(!s->AudioFile.empty());
    for (const Handle<GameObject>& go : {VideoTrackParent, VideoLabelParent})
        if (go) go->SetActive(!s->VideoFile.empty());
    if (UndoButton) ui->UndoButtons.push_back(UndoButton);
    if (RedoButton) ui->RedoButtons.push_back(RedoButton);
    // Removes the empty handles from both lists. Going from the back keeps the indices still to be
    // visited valid after an erase.
    for (auto* list : {&ui->UndoButtons, &ui->RedoButtons})
        for (size_t i = list->size(); i-- > 0;)
            if (!(*list)[i]) list->erase(list->begin() + static_cast<long>(i));
    SetControls();
    StartCoroutine(AfterOneFrame());
}

Routine Syncer::AfterOneFrame() {
    co_await EndOfFrame();
    // The tracks and the first note come from the loaded sequence, so nothing is drawn or sought
    // while MIDIControl is loading.
    co_await WaitWhile([this] { return MIDIControl && MIDIControl->loading; });
    RedrawTracks(true, false);
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* m = MIDIControl.Get();
    if (!s || !m) co_return;
    // In piano roll mode track time includes a lead-in: a first note at 2 s with a 3 s buffer is
    // reached at track time 5.
    m->trackTime = GetMIDIFirstNote() + (s->pianoRollMode ? s->MIDIStartTimeBuffer : 0.0f);
    SeekHere();
}

void Syncer::SeekHere() {
    if (::MIDIControl* m = MIDIControl.Get())
        m->StartCoroutine(m->SeekToTrackTime(true, true, false, true, false, true));
}

void Syncer::Update() {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* m = MIDIControl.Get();
    ::UIManager* ui = UIManager.Get();
    if (!s || !m || !ui || !s->playing) return;
    // The window is measured in sequencer time, so the track time is converted before it is
    // compared. Once the end is reached, playback is toggled off and the time returns to sequencer
    // time 0.
    if (m->SequencerTimeFromTrackTime(m->trackTime) < s->SyncWindowLength) return;
    ui->PlayButtonTapped(false, false);
    m->trackTime = m->TrackTimeFromSequencerTime(0);
    Log("Beginning TrackTime Set: ", m->trackTime);
    SeekHere();
}

// ---------------------------------------------------------------- controls

void Syncer::SetControls() {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    s->UpdateUndoState();
    SetOffsetInputFields();
    // The controls are set without notifying, because their listeners would treat the stored
    // values as new input from the user.
    if (AutoThresholdSlider) AutoThresholdSlider->SetValueWithoutNotify(s->AutoSyncThreshold);
    if (ZoomSlider) ZoomSlider->SetValueWithoutNotify(zoom);
    if (ZoomInputField) ZoomInputField->SetTextWithoutNotify(Fixed3(zoom));
    // Window lengths to segments; 5 and 15 s, from older settings, become 10 and 20 s.
    struct Mapping {
        float length, shown;
        int segment;
    };
    static constexpr Mapping kSegments[] = {{5, 10, 0},  {10, 10, 0}, {15, 20, 1},
                                            {20, 20, 1}, {45, 45, 2}, {90, 90, 3}};
    // A length that matches no entry stands for the whole piece and selects the last segment. A
    // stored 15 becomes 20 with segment 1, while a stored 200 stays 200 with segment 4.
    int segment = 4;
    for (const Mapping& m : kSegments)
        if (s->SyncWindowLength == m.length) {
            s->SyncWindowLength = m.shown;
            segment = m.segment;
            break;
        }
    if (::SegmentedControl* control = LengthSegmentedControl.Get()) {
        control->selectedSegment = segment;
        // SegmentClicked is called only on a control that is already initialized; before that,
        // setting selectedSegment has to do.
        if (control->isInitialized) control->SegmentClicked(segment, true, false);
    }
    ShowTrackTime();
}

void Syncer::ShowTrackTime() {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* m = MIDIControl.Get();
    ::UIManager* ui = UIManager.Get();
    if (!s || !m || !ui) return;
    ShellControls::ShowPlayState(PlayButton);
    if (TimeLeftLabel)
        TimeLeftLabel->SetText("-" + ::UIManager::TimeToMinutesSeconds(m->trackLength - m->trackTime));
    // Takes the piano roll lead-in off again: with a 3 s buffer, track time 5 shows as 2 s, and
    // anything within the lead-in shows as 0.
    const float shown = std::max(0.0f, m->trackTime - (s->pianoRollMode ? s->MIDIStartTimeBuffer : 0.0f));
    if (TimePlayedLabel) TimePlayedLabel->SetText(::UIManager::TimeToMinutesSecondsPrecision(shown));
    SetPlayheadPosition();
}

void Syncer::SetOffsetInputFields() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    if (AudioOffsetInputField) AudioOffsetInputField->SetTextWithoutNotify(Fixed3(s->AudioTimeOffset));
    if (VideoOffsetInputField) VideoOffsetInputField->SetTextWithoutNotify(Fixed3(s->VideoTimeOffset));
}

void Syncer::SyncWindowLengthControlAction(int segment) {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* m = MIDIControl.Get();
    if (!s || !m) return;
    static constexpr float kLengths[] = {10, 20, 45, 90};
    if (segment >= 0 && segment < 4)
        s->SyncWindowLength = kLengths[segment];
    else if (segment == 4)
        s->SyncWindowLength = m->trackLength;
    else
        return;
    if (::Preferences* p = ::Preferences::Instance.Get()) p->SaveSettings();
    s->AddUndoState();
    // The stored waveform data covers the old window length, so it is dropped before the redraw.
    s->VideoWaveformClip.reset();
    s->AudioWaveformSamples.clear();
    s->VideoWaveformSamples.clear();
    RedrawTracks(true, true);
    // A position beyond the shorter window would meet the end check in Update at once, so it moves
    // to sequencer time 1.
    if (m->sequencer && m->sequencer->time > s->SyncWindowLength) {
        m->trackTime = m->TrackTimeFromSequencerTime(1);
        SeekHere();
    }
}

void Syncer::OffsetInputFieldAction(const std::string& kind) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (s && (kind == "Audio" || kind == "Video")) {
        const bool audio = kind == "Audio";
        const float value = FieldNumber(audio ? AudioOffsetInputField : VideoOffsetInputField, -100, 100,
                                        audio ? s->AudioTimeOffset : s->VideoTimeOffset);
        if (::Preferences* p = ::Preferences::Instance.Get())
            p->NumericVariableUpdate(audio ? "AudioTimeOffset" : "VideoTimeOffset", value, false);
    }
    SetTrackPositions();
}

void Syncer::ZoomSliderAction() {
    if (!ZoomSlider) return;
    const float w = TracksScrollPanelRT ? TracksScrollPanelRT->rect().width : tracksPanelWidth;
    const float old = zoom;
    zoom = ZoomSlider->value();
    if (ZoomInputField) ZoomInputField->SetTextWithoutNotify(Fixed3(zoom));
    // w is the width at the old zoom, so w / old is the width at zoom 1. Going from zoom 2 to 3
    // with w at 1000 gives a difference of 500.
    StartCoroutine(SetTrackZoom(w / old * zoom - w));
}

void Syncer::ZoomInputFieldAction() {
    const float w = TracksScrollPanelRT ? TracksScrollPanelRT->rect().width : tracksPanelWidth;
    const float old = zoom;
    zoom = FieldNumber(ZoomInputField, 1, 4, zoom);
    if (ZoomSlider) ZoomSlider->SetValueWithoutNotify(zoom);
    StartCoroutine(SetTrackZoom(w / old * zoom - w));
}

Routine Syncer::SetTrackZoom(float diff) {
    ClearSyncerChildren(TimelineLabels.Get());
    if (RectTransform* rt = TracksScrollPanelRT.Get()) {
        // Half of the added width goes to the left, which keeps the middle of the view in place.
        // With a 500 wide panel going from zoom 1 to 2, left becomes -250 and right 250, and the
        // scroll position 250 / 500 = 0.5. The limit of 0 prevents a gap at the left edge.
        const float left = std::min(rt->offsetMin().x - diff * 0.5f, 0.0f);
        const float right = tracksPanelWidth * (zoom - 1) + left;
        rt->SetOffsetMin({left, rt->offsetMin().y});
        rt->SetOffsetMax({right, rt->offsetMax().y});
        if (ScrollRect* scroll = TrackScrollRect.Get()) {
            const float span = std::fabs(tracksPanelWidth * (zoom - 1));
            // At zoom 1 there is nothing to scroll and span is 0, so the division is skipped.
            scroll->SetHorizontalNormalizedPosition(span > 0 ? std::min(std::fabs(left) / span, 1.0f) : 0.0f);
        }
        if (Transform* parent = rt->transform()->parent())
            LayoutRebuilder::ForceRebuildLayoutImmediate(GetRect(parent->gameObject()));
    }
    co_await EndOfFrame();
    RedrawTracks(true, false);
}

void Syncer::MIDITrackClicked(Vector2 screenPosition) {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* m = MIDIControl.Get();
    ::UIManager* ui = UIManager.Get();
    if (!s || !m || !ui) return;
    const float scale = ui->GetCanvasScaleFactor();
    const float layoutLeft = TracksHorizontalLayoutPanelRT ? TracksHorizontalLayoutPanelRT->offsetMin().x : 0;
    const float scrollLeft = TracksScrollPanelRT ? TracksScrollPanelRT->offsetMin().x : 0;
    // Turns screen pixels into canvas units, then into a share of the track. With scale 2, a click
    // at x 700, a layout edge at 76, content scrolled to -100, a 1000 wide track and a 10 s
    // window, this is (700 - 152) / 2 + 100 = 374 units, or 3.74 s.
    float t =
        ((screenPosition.x - layoutLeft * scale) / scale - scrollLeft) / trackWidth * s->SyncWindowLength;
    if (s->pianoRollMode) t += s->MIDIStartTimeBuffer;
    m->trackTime = t;
    SeekHere();
}

void Syncer::PlayButtonAction() {
    if (::UIManager* ui = UIManager.Get()) ui->PlayButtonAction();
}

void Syncer::NextFrameButtonAction() {
    if (::MIDIControl* m = MIDIControl.Get()) m->StartCoroutine(m->NextVideoFrame());
}

void Syncer::UndoAction() {
    if (::SceneSingleton* s = SceneSingleton.Get()) s->UndoButtonAction();
}

void Syncer::RedoAction() {
    if (::SceneSingleton* s = SceneSingleton.Get()) s->RedoButtonAction();
}

void Syncer::CloseAction() {
    ::UIManager* ui = UIManager.Get();
    ::SceneSingleton* s = SceneSingleton.Get();
    // Both pointers are taken beforehand because this call destroys the panel that holds the
    // handles. It also clears SyncerOpen before SetFramerate runs.
    if (ui) ui->CloseSyncPanel();
    if (s) s->SetFramerate();
}

// ---------------------------------------------------------------- auto-sync

float Syncer::GetMIDIFirstNote() {
    const ::MIDIControl* m = MIDIControl.Get();
    float first = -1;
    if (!m || !m->sequencer || !m->sequencer->tracks) return first;
    for (const MidiTrack& track : *m->sequencer->tracks)
        for (const MidiEventPtr& e : track)
            if (e->CommandCode() == MidiCommandCode::NoteOn) {
                // Looks only at the first NoteOn of each track, which relies on the events of a
                // track being in time order. The starting value -1 means that no note has been
                // found yet.
                if (first < 0 || e->StartTime < first) first = e->StartTime;
                break;
            }
    return first;
}

float Syncer::GetFirstNoteTimeFromSamples(const std::vector<float>& samples) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (samples.empty() || !s) return 0;
    // The samples must span exactly one window, since their rate is derived from it: 48000 values
    // over 10 s are 4800 per second, so index 7200 lies at 1.5 s.
    const float perSecond = static_cast<float>(samples.size()) / s->SyncWindowLength;
    for (size_t i = 0; i < samples.size(); ++i)
        if (20 * std::log10(samples[i]) > s->AutoSyncThreshold) return static_cast<float>(i) / perSecond;
    return 0;
}

float Syncer::GetFirstNoteTimeFromAudio(const AudioClip& clip) {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s || clip.length <= 0) return 0;
    // Counts the values of all channels that fit in the window, as GetFirstNoteTimeFromSamples
    // expects. A 60 s stereo clip of 2646000 samples has 88200 values per second, so a 10 s window
    // takes 882000.
    const double n = std::nearbyint(double(clip.samples) * clip.channels / clip.length * s->SyncWindowLength);
    std::vector<float> values(static_cast<size_t>(std::max(0.0, n)));
    clip.GetData(values.data(), values.size(), 0);
    return GetFirstNoteTimeFromSamples(values);
}

void Syncer::AutoSyncAction() {
    ::SceneSingleton* s = SceneSingleton.Get();
    ::MIDIControl* m = MIDIControl.Get();
    if (!s || !m) return;
    const float first = GetMIDIFirstNote();
    Log("MIDIStartTime: ", first);
    if (m->audioClip) {
        const float a = GetFirstNoteTimeFromAudio(*m->audioClip);
        // The offset is how much later the sound starts than the MIDI: audio at 2.5 s and a first
        // note at 1 s give 1.5.
        s->AudioTimeOffset = a - first;
        Log("AudioStartTime: ", a);
    }
    // Without video samples in memory the video offset stays as it was.
    if (!s->VideoWaveformSamples.empty()) {
        const float v = GetFirstNoteTimeFromSamples(s->VideoWaveformSamples);
        s->VideoTimeOffset = v - first;
        Log("VideoStartTime: ", v);
    }
    s->SavePiecesXML(true, false);
    SetTrackPositions();
    SetOffsetInputFields();
}
