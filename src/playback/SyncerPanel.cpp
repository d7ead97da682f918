// The sync panel's template, and opening and closing it from the player tab.

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/render/scene.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "playback/Syncer.h"
#include "render/VideoRenderer.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {

// A click on the MIDI miniature moves the time there.
class SyncerTrackClick : public Component, public IPointerClickHandler {
  public:
    Handle<Syncer> syncer;
    void OnPointerClick(PointerEventData& e) override {
        // The position is passed on in screen pixels; MIDITrackClicked does the conversion to a
        // time.
        if (syncer) syncer->MIDITrackClicked(e.position);
    }
};

template <class F>
Handle<Button> PanelButton(Transform* parent, const std::string& name, const std::string& text,
                           Vector2 anchor, Vector2 size, Vector2 at, F action) {
    // The anchor chooses the panel corner that the position is measured from, so buttons anchored
    // at {1, 1} use negative x values and keep their distance from the right edge when the panel
    // changes width.
    ButtonParts b = BuildButton(parent, name, text);
    PlaceFixed(GetRect(b.go.Get()), anchor, size, at);
    b.button->onClick.AddPersistentListener(action);
    return b.button;
}

Handle<Label> TextAt(Transform* parent, const std::string& name, const std::string& text, Vector2 anchor,
                     Vector2 size, Vector2 at) {
    Handle<Label> label = BuildLabel(parent, name, text, 14, TextAnchor::MiddleCenter);
    PlaceFixed(GetRect(label.Get()), anchor, size, at);
    return label;
}

Handle<InputField> FieldAt(Transform* parent, const std::string& name, Vector2 anchor, Vector2 at) {
    // The field starts with "0" until Syncer::SetControls writes the stored value into it.
    InputFieldParts f = BuildInputField(parent, name, "0");
    PlaceFixed(GetRect(f.go.Get()), anchor, {70, 26}, at);
    return f.field;
}

// One track row: a label on the left and the track area, with an outline, on the right.
struct TrackRow {
    Handle<GameObject> parent, label, track;
    Handle<RectTransform> trackRT, outlineRT;
    // image and outlineRT stay empty in the MIDI row.
    Handle<UIImage> image;
};

// Builds the track area under scroll and the label under labels, using the same bottom and top
// fractions for both. The two parents must therefore have the same height, or the labels no longer
// line up with their tracks.
TrackRow MakeRow(Transform* scroll, Transform* labels, const std::string& kind, float bottom, float top) {
    TrackRow row;
    row.parent = CreateUIObject(kind + "TrackParent", scroll);
    // The 2 unit inset above and below leaves a 4 unit gap between neighbouring rows.
    Place(GetRect(row.parent.Get()), {0, bottom}, {1, top}, {0, 2}, {0, -2});
    row.track = CreateUIObject(kind + "Track", row.parent->transform());
    Place(GetRect(row.track.Get()), {0, 0}, {1, 1});
    row.trackRT = Handle<RectTransform>(GetRect(row.track.Get()));
    if (kind != "MIDI") {
        row.image = row.track->AddComponent<UIImage>();
        // White leaves the colours of a texture unchanged. The image starts disabled, as an
        // enabled one without a texture would show as a plain white block.
        row.image->color = Color{1, 1, 1, 1};
        row.image->SetEnabled(false);
        // Created after the track, so it lies over it; the low alpha of 0.08 lets the waveform
        // show through.
        Handle<GameObject> outline = CreateUIObject(kind + "TrackOutline", row.parent->transform());
        Place(GetRect(outline.Get()), {0, 0}, {1, 1});
        outline->AddComponent<UIImage>()->color = Color{1, 1, 1, 0.08f};
        row.outlineRT = Handle<RectTransform>(GetRect(outline.Get()));
    } else {
        // The MIDI row needs an image of its own as background, and also as the surface that
        // receives the clicks handled by SyncerTrackClick.
        row.track->AddComponent<UIImage>()->color = Color{0.15f, 0.15f, 0.15f, 1};
    }
    row.label = CreateUIObject(kind + "LabelParent", labels);
    Place(GetRect(row.label.Get()), {0, bottom}, {1, top});
    Handle<Label> text =
        BuildLabel(row.label->transform(), kind + "Label", kind, 14, TextAnchor::MiddleCenter);
    GetRect(text.Get())->Stretch();
    return row;
}

// Builds the whole panel and stores each part that Syncer works with in its handles. Syncer tests
// most of these before use, so a part left unassigned here tends to go unnoticed: its control just
// does nothing.
Handle<GameObject> BuildSyncer() {
    Handle<GameObject> root = CreateUIObject("Syncer Prefab");
    RectTransform* rootRT = GetRect(root.Get());
    // A strip along the bottom edge, as wide as the parent and 300 high. With the pivot in its
    // middle, its centre lies 150 above the edge, the same numbers that SyncButtonAction sets
    // again.
    Place(rootRT, {0, 0}, {1, 0}, {0, 0}, {0, 300}, {0.5f, 0.5f});
    root->AddComponent<UIImage>()->color = UITheme::panel;
    Handle<Syncer> sync = root->AddComponent<Syncer>();
    sync->SyncerPanelRT = Handle<RectTransform>(rootRT);
    Transform* top = root->transform();
    // Wraps a Syncer method without arguments as a click listener. The handle is captured by value
    // and tested at each click, so a click after the component is gone does nothing.
    auto bind = [sync](void (Syncer::*fn)()) {
        return [sync, fn] {
            if (sync) (sync.Get()->*fn)();
        };
    };

    // Top bar: transport, time, undo and redo, close.
    sync->PlayButton =
        PanelButton(top, "SyncPlayButton", "", {0, 1}, {36, 30}, {12, -8}, bind(&Syncer::PlayButtonAction));
    // A white tint shows the button's picture in its own colours.
    if (auto image = sync->PlayButton->GetComponent<UIImage>()) image->color = Color{1, 1, 1, 1};
    // The buttons stand 6 units apart: the play button starts at 12 and is 36 wide, so it ends at
    // 48 and this one starts at 54.
    PanelButton(top, "SyncNextFrameButton", "+1", {0, 1}, {36, 30}, {54, -8},
                bind(&Syncer::NextFrameButtonAction));
    sync->TimePlayedLabel = TextAt(top, "TimePlayedLabel", "0:00.0", {0, 1}, {70, 26}, {100, -10});
    sync->TimeLeftLabel = TextAt(top, "TimeLeftLabel", "-0:00", {0, 1}, {60, 26}, {175, -10});
    sync->UndoButton =
        PanelButton(top, "SyncUndoButton", "Undo", {1, 1}, {56, 28}, {-224, -9}, bind(&Syncer::UndoAction))
            ->gameObject();
    sync->RedoButton =
        PanelButton(top, "SyncRedoButton", "Redo", {1, 1}, {56, 28}, {-162, -9}, bind(&Syncer::RedoAction))
            ->gameObject();
    PanelButton(top, "SyncAutoButton", "Auto Sync", {1, 1}, {84, 28}, {-72, -9},
                bind(&Syncer::AutoSyncAction));
    PanelButton(top, "SyncCloseButton", "Close", {1, 1}, {56, 28}, {-10, -9}, bind(&Syncer::CloseAction));

    // Controls: window length, offsets, zoom, threshold.
    Handle<GameObject> bar = CreateUIObject("SyncWindowLengthControl", top);
    PlaceFixed(GetRect(bar.Get()), {0, 1}, {300, 28}, {12, -44});
    bar->AddComponent<UIImage>()->color = UITheme::control;
    Handle<SegmentedControl> lengths = bar->AddComponent<SegmentedControl>();
    lengths->segmentedControlSegment = DynamicPanelTemplates::Segment;
    lengths->numberOfSegments = 5;
    // The order must match SyncWindowLengthControlAction, which takes segments 0 to 3 as 10, 20,
    // 45 and 90 s and segment 4 as the whole track. The number of titles must equal
    // numberOfSegments.
    lengths->segmentTitles = std::vector<std::optional<std::string>>{"10 s", "20 s", "45 s", "90 s", "All"};
    sync->LengthSegmentedControl = lengths;
    TextAt(top, "AudioOffsetLabel", "Audio", {0, 1}, {44, 26}, {322, -45});
    sync->AudioOffsetInputField = FieldAt(top, "AudioOffsetInputField", {0, 1}, {368, -45});
    // The text passed in is ignored, since OffsetInputFieldAction reads the field itself. The word
    // given to it must be exactly "Audio" or "Video"; with another one no offset is stored.
    sync->AudioOffsetInputField->onEndEdit.AddPersistentListener([sync](const std::string&) {
        if (sync) sync->OffsetInputFieldAction("Audio");
    });
    TextAt(top, "VideoOffsetLabel", "Video", {0, 1}, {44, 26}, {444, -45});
    sync->VideoOffsetInputField = FieldAt(top, "VideoOffsetInputField", {0, 1}, {490, -45});
    sync->VideoOffsetInputField->onEndEdit.AddPersistentListener([sync](const std::string&) {
        if (sync) sync->OffsetInputFieldAction("Video");
    });
    TextAt(top, "ZoomLabel", "Zoom", {1, 1}, {44, 26}, {-290, -45});
    // The range 1 to 4 is the one ZoomInputFieldAction limits typed values to, so change both
    // together. The lower limit also keeps the old zoom, which both zoom actions divide by, away
    // from 0.
    SliderParts zoom = BuildSlider(top, "ZoomSlider", 1, 4);
    PlaceFixed(GetRect(zoom.go.Get()), {1, 1}, {120, 20}, {-160, -48});
    sync->ZoomSlider = zoom.slider;
    // ZoomSliderAction updates the field without notifying, and the field's action does the same
    // for the slider, so the two do not trigger each other.
    zoom.slider->onValueChanged.AddPersistentListener([sync](float) {
        if (sync) sync->ZoomSliderAction();
    });
    sync->ZoomInputField = FieldAt(top, "ZoomInputField", {1, 1}, {-80, -45});
    sync->ZoomInputField->onEndEdit.AddPersistentListener([sync](const std::string&) {
        if (sync) sync->ZoomInputFieldAction();
    });
    // The range is in decibels, to be compared with 20 * log10 of a sample: -80 lets a sample just
    // above 0.0001 count as the first note, while 0 asks for more than 1.
    SliderParts threshold = BuildSlider(top, "AutoThresholdSlider", -80, 0);
    PlaceFixed(GetRect(threshold.go.Get()), {1, 1}, {60, 20}, {-10, -48});
    sync->AutoThresholdSlider = threshold.slider;
    threshold.slider->onValueChanged.AddPersistentListener([sync](float v) {
        // Moving the slider only updates the setting. The offsets change when Auto Sync is pressed
        // next and reads the threshold.
        if (::Preferences* p = ::Preferences::Instance.Get())
            p->NumericVariableUpdate("AutoSyncThreshold", v, false);
    });

    // Tracks: labels on the left, a horizontally scrolling area of rows on the right.
    Handle<GameObject> labels = CreateUIObject("TrackLabels", top);
    // The label column runs from 8 to 68 and the tracks start at 76. Both use the same insets of
    // 10 below and 76 above, which gives them the equal height that MakeRow relies on.
    Place(GetRect(labels.Get()), {0, 0}, {0, 1}, {8, 10}, {68, -76});
    sync->TracksPanel = CreateUIObject("TracksPanel", top);
    Place(GetRect(sync->TracksPanel.Get()), {0, 0}, {1, 1}, {76, 10}, {-10, -76});
    // MIDITrackClicked subtracts the left offset of this panel, 76 here, to find where a click
    // falls on the track.
    sync->TracksHorizontalLayoutPanelRT = Handle<RectTransform>(GetRect(sync->TracksPanel.Get()));
    ScrollViewParts scroll = BuildScrollView(sync->TracksPanel->transform(), "TracksScrollView");
    GetRect(scroll.go.Get())->Stretch();
    sync->TrackScrollRect = scroll.scroll;
    if (scroll.scrollbar) scroll.scrollbar->gameObject()->SetActive(false);
    RectTransform* content = scroll.content.Get();
    // With zero offsets the content is exactly as wide as the view, which is zoom 1. SetTrackZoom
    // widens it later by moving the left and right offsets.
    Place(content, {0, 0}, {1, 1});
    sync->TracksScrollPanelRT = scroll.content;
    Transform* rows = content->transform();

    // Ticks, labels, rows and playhead are all children of the scrolled content, so they widen and
    // scroll together. Their heights share it without overlap: video to 0.28, audio to 0.56, MIDI
    // to 0.82, ticks to 0.92 and the second labels above.
    Handle<GameObject> ticks = CreateUIObject("TimelineTicksImage", rows);
    Place(GetRect(ticks.Get()), {0, 0.82f}, {1, 0.92f});
    sync->TimelineTicksImage = ticks->AddComponent<UIImage>();
    sync->TimelineTicksImage->SetEnabled(false);
    sync->TimelineLabels = CreateUIObject("TimelineLabels", rows);
    Place(GetRect(sync->TimelineLabels.Get()), {0, 0.92f}, {1, 1});

    TrackRow midi = MakeRow(rows, labels->transform(), "MIDI", 0.56f, 0.82f);
    sync->MIDITrack = midi.track;
    // Only the MIDI row gets the click component, so a click on the audio or video row does not
    // move the time.
    midi.track->AddComponent<SyncerTrackClick>()->syncer = sync;
    TrackRow audio = MakeRow(rows, labels->transform(), "Audio", 0.28f, 0.56f);
    sync->AudioTrackParent = audio.parent;
    sync->AudioLabelParent = audio.label;
    sync->AudioTrackRT = audio.trackRT;
    sync->AudioTrackOutlineRT = audio.outlineRT;
    sync->AudioImage = audio.image;
    TrackRow video = MakeRow(rows, labels->transform(), "Video", 0.0f, 0.28f);
    sync->VideoTrackParent = video.parent;
    sync->VideoLabelParent = video.label;
    sync->VideoTrackRT = video.trackRT;
    sync->VideoTrackOutlineRT = video.outlineRT;
    sync->VideoImage = video.image;

    // Created last, so the playhead is drawn over the rows.
    Handle<GameObject> playhead = CreateUIObject("PlayheadObject", rows);
    RectTransform* playheadRT = GetRect(playhead.Get());
    // Both anchors lie on the left edge, so the line is 2 units wide at any zoom and its x
    // position counts from the start of the content.
    Place(playheadRT, {0, 0}, {0, 1}, {-1, 0}, {1, 0}, {0.5f, 0.5f});
    playhead->AddComponent<UIImage>()->color = Color{1, 0.35f, 0.3f, 1};
    // Otherwise the line would catch clicks meant for the MIDI row beneath it.
    playhead->GetComponent<UIImage>()->raycastTarget = false;
    sync->PlayheadRT = Handle<RectTransform>(playheadRT);
    return root;
}

}  // namespace

void RegisterSyncerTemplate() {
    // SyncButtonAction calls this at each opening, so a template that is already registered is
    // left alone.
    if (!HasTemplate("UI/Syncer Prefab")) RegisterTemplate("UI/Syncer Prefab", BuildSyncer);
}

// Opens the panel: it makes room in the window, replaces a panel still there, hands the new one
// its handles and then clears or hides the visuals that are not wanted while syncing.
// CloseSyncPanel is the counterpart and has to bring back what is hidden here.
void UIManager::SyncButtonAction() {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    RegisterSyncerTemplate();
    ShowHidePreviousWindow(false);
    // Set before the aspect and canvas calls, so that they already run with the panel marked as
    // open.
    s->SyncerOpen = true;
    if (s->MinimizeVisualOn) s->SetAspect(false, false, false);
    UpdateCanvasScaler();
    CheckSettingsCanvasActive();
    // Removes the old panel at once, so that two panels never exist side by side under the canvas.
    if (SyncerPanel) DestroyImmediate(SyncerPanel.Get());
    Handle<GameObject> panel = Instantiate("UI/Syncer Prefab", SettingsCanvas->transform());
    panel->transform()->localScale = {1, 1, 1};
    SyncerPanel = panel;
    Syncer = panel->GetComponent<::Syncer>();
    if (::Syncer* sync = Syncer.Get()) {
        // Syncer::Start returns without doing anything when SceneSingleton or UIManager is empty,
        // so the handles are filled in straight after the panel is created.
        sync->SceneSingleton = SceneSingleton::Instance;
        sync->MIDIControl = MIDIControl::Instance;
        sync->NoteAnimation = NoteAnimation::Instance;
        sync->KeyboardAnimation = KeyboardAnimation::Instance;
        sync->ParticleAnimation = ParticleAnimation::Instance;
        sync->UIManager = Handle<UIManager>(this);
        sync->Background = Background::Instance;
        if (RectTransform* rt = sync->SyncerPanelRT.Get()) {
            rt->SetSizeDelta({rt->sizeDelta().x, 300});
            rt->SetAnchoredPosition({rt->anchoredPosition().x, 150});
        }
    }
    // The panel needs a running visualization, but one that is already playing is not started
    // again.
    if (!s->visualizationPlaying) StartVisualization();
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get())
        keyboard->SetKeyboardPositionAndScale();
    if (NoteAnimation* notes = NoteAnimation::Instance.Get()) notes->RemoveAllNotes();
    if (ParticleAnimation* particles = ParticleAnimation::Instance.Get())
        particles->StartCoroutine(particles->ClearParticles());
    if (s->ReflectionProbe) s->ReflectionProbe->gameObject()->SetActive(false);
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) {
        // Hidden whatever the settings say. The settings themselves are not touched, so closing
        // can restore the right state from them.
        if (keyboard->keyboardSaber) keyboard->keyboardSaber->SetActive(false);
        if (keyboard->NoteTexture) keyboard->NoteTexture->SetActive(false);
    }
}

void UIManager::CloseSyncPanel() {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    // A recording of what the listener plays ends with the panel; its sound is kept as a file.
    if (VideoRenderer* recorder = s ? s->videoCaptureCam.Get() : nullptr; recorder && recorder->ListenerRecording())
        recorder->StopListenerRecording("VideoAudioRecording", nullptr);
    // The close button reaches this point through Syncer::CloseAction, so the panel's own code is
    // still running. Hence Destroy here and not DestroyImmediate as in SyncButtonAction; the
    // handles are emptied right away.
    if (SyncerPanel) Destroy(SyncerPanel.Get());
    SyncerPanel.Reset();
    Syncer.Reset();
    if (SettingsPanelOpen) ShowSettingsPanel(false);
    // The panel is gone by now even without a scene; only the steps that restore the view need
    // one.
    if (!s) return;
    // Cleared before SetAspect and the keyboard placement, so that they work out the layout for a
    // closed panel.
    s->SyncerOpen = false;
    s->SetAspect(false, false, false);
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    if (keyboard) keyboard->SetKeyboardPositionAndScale();
    if (NoteAnimation* notes = NoteAnimation::Instance.Get()) notes->Update3DNoteSetup();
    if (keyboard) {
        // Restores the user's setting and does not simply switch the layer on: one that was off
        // before the panel opened stays off.
        if (keyboard->keyboardSaber) keyboard->keyboardSaber->SetActive(s->KeyboardSaberOn);
        if (keyboard->NoteTexture) keyboard->NoteTexture->SetActive(s->NoteTextureOn);
        keyboard->SetNoteTextureActive();
        // The built-in players stopped while their layers were hidden; show their frames again.
        if (!s->GetUseAVProVideo()) {
            keyboard->StartCoroutine(keyboard->SetSaberFrameWhenReady());
            keyboard->StartCoroutine(keyboard->SetTextureFrameWhenReady());
        }
    }
    MIDIControl* m = MIDIControl::Instance.Get();
    // Needed only when AVPro plays the video and the piece has a video file.
    if (m && s->GetUseAVProVideo() && !s->VideoFile.empty())
        m->StartCoroutine(m->SwitchVideoFrameworks(true, false));
    // The seek is started last, after the layers are back, and goes to the track time the panel
    // left behind.
    if (m) m->StartCoroutine(m->SeekToTrackTime(true, true, false, false, false, true));
}
