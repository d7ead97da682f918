/*
 * Drives the audio settings panel and builds its template. The audio offset lives in
 * SceneSingleton as a coarse part, a fine part and their sum; a handler that edits one part
 * recomputes the sum, saves the pieces, seeks the track and refreshes the label. SetControls goes
 * the other way and fills the controls from the scene. The builder at the end creates the object
 * tree, stores its controls in the panel's fields and connects their events to the panel's
 * methods.
 */
#include "playback/AudioSettingsClass.h"

#include <array>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/ui/theme.h"
#include "playback/MIDIControl.h"
#include "ui/settings_panels/dynamic/DynamicPanelTemplates.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/UIManager.h"

namespace {

// Seconds by segment index. The order must match the titles given to the coarse control in
// BuildAudioSettings: index 3 is "+10 s".
constexpr std::array<float, 5> kCoarseOffsets{-20, -10, 0, 10, 20};
// Bounds both the fine slider and the typed number, so with the coarse steps the panel can reach
// totals from -30 to 30 seconds.
constexpr float kFineLimit = 10;

SceneSingleton* Scene() {
    return SceneSingleton::Instance.Get();
}

// The audio is repositioned by a track seek with the videos, keeping the notes on screen.
void SeekTrack() {
    if (MIDIControl* midi = MIDIControl::Instance.Get())
        midi->StartCoroutine(midi->SeekToTrackTime(true, true, false, true, false, true));
}

void SavePieces() {
    if (SceneSingleton* scene = Scene()) scene->SavePiecesXML(true, false);
}

// The offset is always the sum of its two parts.
void RecomputeOffset(SceneSingleton& scene) {
    scene.AudioTimeOffset = scene.audioTimeSmallOffset + scene.audioTimeLargeOffset;
}

// Rounds for display to two decimals, with ties going to the even digit; the stored offset keeps
// its full precision.
std::string FineText(float value) {
    return Numbers::FormatFloat(static_cast<float>(Numbers::RoundHalfEven(value, 2)));
}

}  // namespace

void AudioSettingsClass::Start() {
    // The callback holds a handle instead of this, so a click that arrives after the panel is gone
    // does nothing. The segment is read at click time.
    Handle<AudioSettingsClass> self(this);
    if (AudioSettingsControl)
        AudioSettingsControl->CustomClickAction = [self] {
            if (self && self->AudioSettingsControl) self->AudioSettingsControlAction(self->AudioSettingsControl->selectedSegment);
        };
    SetControls();
}

// ---------------------------------------------------------------- buttons and pages

void AudioSettingsClass::AudioSoundButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->AudioSoundOnButtonAction();
}

void AudioSettingsClass::PlayButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->PlayButtonAction();
}

void AudioSettingsClass::PreviousTrackButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ReplayTrack();
}

// Segment 0 shows the time page and any other segment hides it. The main page's active state is
// left alone here, unlike in the two methods below, which swap the pages.
void AudioSettingsClass::AudioSettingsControlAction(int segment) {
    if (AudioTimeSettingsWindow) AudioTimeSettingsWindow->SetActive(segment == 0);
}

void AudioSettingsClass::AudioTimeSettingsButtonAction() {
    Log("Open Audio Time Settings");
    if (AudioTimeSettingsWindow) AudioTimeSettingsWindow->SetActive(true);
    if (AudioSettingsWindow) AudioSettingsWindow->SetActive(false);
}

void AudioSettingsClass::CloseAudioTimeSettings() {
    if (AudioSettingsWindow) AudioSettingsWindow->SetActive(true);
    if (AudioTimeSettingsWindow) AudioTimeSettingsWindow->SetActive(false);
}

void AudioSettingsClass::CloseAudioSettingsButtonAction() {
    UIManager* ui = UIManager::Instance.Get();
    // The manager's reference is cleared just if it still points to this panel; a panel that has
    // since taken its place stays registered.
    if (ui && ui->AudioSettingsClass.Get() == this) ui->AudioSettingsClass = {};
    Destroy(gameObject());
    if (ui) ui->ShowSettingsPanel(false);
}

// ---------------------------------------------------------------- the offset

void AudioSettingsClass::TimeOffsetControlAction(int segment) {
    SceneSingleton* scene = Scene();
    if (!scene) return;
    // An index outside the table keeps the previous coarse part, yet the steps below still run.
    if (segment >= 0 && segment < static_cast<int>(kCoarseOffsets.size()))
        scene->audioTimeLargeOffset = kCoarseOffsets[static_cast<size_t>(segment)];
    RecomputeOffset(*scene);
    SavePieces();
    SeekTrack();
    SetAudioTimeLabel();
}

// Runs when the fine slider moves. With a coarse part of -10 and the slider at 2.5, the sum
// becomes -7.5.
void AudioSettingsClass::AudioTimeSettingsSliderChanged() {
    SceneSingleton* scene = Scene();
    if (!scene || !AudioTimeSlider) return;
    scene->audioTimeSmallOffset = AudioTimeSlider->value();
    RecomputeOffset(*scene);
    // Set without notifying, since this only mirrors the slider and is no edit by the user.
    if (AudioTimeOffsetValueText) AudioTimeOffsetValueText->SetTextWithoutNotify(FineText(scene->audioTimeSmallOffset));
    SavePieces();
    Log("SAVE AUDIO OFFSET: ", scene->AudioTimeOffset);
    SeekTrack();
    SetAudioTimeLabel();
}

// The counterpart of the slider handler: the typed number becomes the fine part and the slider
// follows.
void AudioSettingsClass::AudioTimeOffsetTextInputChanged() {
    SceneSingleton* scene = Scene();
    if (!scene || !AudioTimeOffsetValueText) return;
    const std::optional<float> value =
        PanelNumberText::CheckTextInputMaxMin(*AudioTimeOffsetValueText, -kFineLimit, kFineLimit);
    if (!value) return;  // not a number: nothing changes
    scene->audioTimeSmallOffset = *value;
    RecomputeOffset(*scene);
    // A notifying set would call AudioTimeSettingsSliderChanged, which would save and seek a
    // second time.
    if (AudioTimeSlider) AudioTimeSlider->SetValueWithoutNotify(scene->audioTimeSmallOffset);
    SavePieces();
    SeekTrack();
    SetAudioTimeLabel();
}

void AudioSettingsClass::ResetAudioSettingsButtonAction() {
    SceneSingleton* scene = Scene();
    if (!scene) return;
    // The sum is stored separately from its parts, so all three must be cleared together;
    // otherwise the label and the saved value would disagree with the controls.
    scene->AudioTimeOffset = 0;
    scene->audioTimeSmallOffset = 0;
    scene->audioTimeLargeOffset = 0;
    SavePieces();
    // Changes to the already selected piece instead of calling SeekTrack as the other offset
    // handlers do.
    scene->StartCoroutine(scene->ChangePieceTo(scene->selectedPieceIndex, true));
    // Brings the slider, number, coarse segment and label back in line with the zeroed offsets.
    SetControls();
}

// ---------------------------------------------------------------- the player and the other slider

void AudioSettingsClass::PlaybackSliderAudioSettingsChanged() {
    UIManager* ui = UIManager::Instance.Get();
    MIDIControl* midi = MIDIControl::Instance.Get();
    // While the manager reports a seek in progress, slider changes are ignored, so they don't
    // start another one.
    if (!midi || !PlaybackSliderAudioSettings || (ui && ui->seeking)) return;
    // The slider holds a fraction of the track: 0.25 with a track length of 200 moves to 50.
    midi->trackTime = PlaybackSliderAudioSettings->value() * midi->trackLength;
    SeekTrack();
}

void AudioSettingsClass::AudioSettingsSliderChanged() {
    Log("AudioSettingsSliderChanged");
    SavePieces();
}

// ---------------------------------------------------------------- filling the panel

void AudioSettingsClass::SetControls() {
    SceneSingleton* scene = Scene();
    if (!scene) return;
    if (UIManager* ui = UIManager::Instance.Get()) ui->UpdateSoundButtons();
    // Filling the panel must not count as an edit, so the slider and the number are set without
    // notifying their handlers, which would save and seek.
    if (AudioTimeSlider) AudioTimeSlider->SetValueWithoutNotify(scene->audioTimeSmallOffset);
    if (AudioTimeOffsetValueText) AudioTimeOffsetValueText->SetTextWithoutNotify(FineText(scene->audioTimeSmallOffset));

    if (SegmentedControl* coarse = AudioTimeLargeOffsetControl.Get()) {
        // Fractions are cut off before the exact comparison: 10.4 selects the 10 s segment. A
        // value with no match, such as 12, leaves the selection as it was.
        const float whole = std::trunc(scene->audioTimeLargeOffset);
        for (size_t i = 0; i < kCoarseOffsets.size(); ++i) {
            if (kCoarseOffsets[i] != whole) continue;
            coarse->selectedSegment = static_cast<int>(i);
            // The index is set in any case; the visual update needs the highlight object and is
            // left out while there is none.
            if (coarse->segmentHighlight) {
                coarse->SegmentClicked(coarse->selectedSegment, true, true);
                coarse->SetHighlightPosition(false);
            }
        }
    }
    SetAudioTimeLabel();
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->UpdateTimeLabels();
}

// Shows the total with three decimals and an explicit plus: 2.5 reads "+2.500 s", -7.5 reads
// "-7.500 s" and zero reads "0.000 s".
void AudioSettingsClass::SetAudioTimeLabel() {
    const SceneSingleton* scene = Scene();
    if (!scene || !AudioTimeLabel) return;
    const float offset = scene->AudioTimeOffset;
    // A zero offset shows without sign, also a negative zero.
    const std::string text = Numbers::FormatFixed(offset == 0 ? 0.0 : static_cast<double>(offset), 3) + " s";
    AudioTimeLabel->SetText(offset > 0 ? "+" + text : text);
}

// ---------------------------------------------------------------- the template

namespace {

using Panel = Handle<AudioSettingsClass>;

// Connects a button to a panel method given as a member pointer. The handle is tested at each
// click, so a button that outlives its panel does nothing.
template <class Fn>
void OnClick(Button& button, const Panel& panel, Fn fn) {
    button.onClick.AddPersistentListener([panel, fn] {
        if (panel) (panel.Get()->*fn)();
    });
}

// Placed relative to the top centre of the parent: x counts from the middle, and a negative y goes
// down.
Handle<Button> PanelButton(Transform* parent, const std::string& name, const std::string& text, Vector2 at,
                           Vector2 size, const Panel& panel, void (AudioSettingsClass::*fn)()) {
    ButtonParts b = BuildButton(parent, name, text);
    PlaceFixed(GetRect(b.go.Get()), {0.5f, 1}, size, at);
    OnClick(*b.button, panel, fn);
    return b.button;
}

Handle<SegmentedControl> Segments(Transform* parent, const std::string& name, std::vector<std::string> titles,
                                  Vector2 at, Vector2 size) {
    Handle<GameObject> bar = CreateUIObject(name, parent);
    PlaceFixed(GetRect(bar.Get()), {0.5f, 1}, size, at);
    bar->AddComponent<UIImage>()->color = UITheme::control;
    Handle<SegmentedControl> control = bar->AddComponent<SegmentedControl>();
    control->segmentedControlSegment = DynamicPanelTemplates::Segment;
    // Taken from the titles, so the count and the texts can't drift apart when a segment is added.
    control->numberOfSegments = static_cast<int>(titles.size());
    std::vector<std::optional<std::string>> named(titles.begin(), titles.end());
    control->segmentTitles = std::move(named);
    return control;
}

// Starts with empty text; the caller or the running panel fills it in.
Handle<Label> TextAt(Transform* parent, const std::string& name, Vector2 at, Vector2 size,
                     TextAnchor alignment = TextAnchor::MiddleCenter) {
    Handle<Label> label = BuildLabel(parent, name, "", UITheme::fontSize, alignment);
    PlaceFixed(GetRect(label.Get()), {0.5f, 1}, size, at);
    return label;
}

Handle<GameObject> Page(Transform* parent, const std::string& name) {
    Handle<GameObject> page = CreateUIObject(name, parent);
    // Stretches over the parent but leaves the top 96 units free for the title, the close button
    // and the segment bar, which both pages share.
    Place(GetRect(page.Get()), {0, 0}, {1, 1}, {0, 0}, {0, -96});
    return page;
}

// Builds the whole tree and returns its root. The panel component is added before the controls
// because their listeners capture its handle.
Handle<GameObject> BuildAudioSettings() {
    Handle<GameObject> root = CreateUIObject("Audio Settings Prefab");
    Place(GetRect(root.Get()), {0, 0}, {1, 1});
    root->AddComponent<UIImage>()->color = UITheme::panel;
    Panel p = root->AddComponent<AudioSettingsClass>();
    Transform* top = root->transform();

    TextAt(top, "Title", {0, -22}, {300, 30})->SetText("Audio Track");
    PanelButton(top, "CloseAudioSettingsButton", "Close", {150, -22}, {80, 32}, p,
                &AudioSettingsClass::CloseAudioSettingsButtonAction);
    // The order matters: AudioSettingsControlAction treats index 0, "Offset", as the time page.
    p->AudioSettingsControl = Segments(top, "AudioSettingsControl", {"Offset", "Player"}, {0, -64}, {240, 32});

    // The main page: the sound switch, the way to the time page and the player.
    p->AudioSettingsWindow = Page(top, "AudioSettingsWindow");
    Transform* main = p->AudioSettingsWindow->transform();
    p->AudioSoundButton = PanelButton(main, "AudioSoundButton", "Audio Sound", {0, -30}, {220, 36}, p,
                                      &AudioSettingsClass::AudioSoundButtonAction);
    // The image sits on the button's own object, so it is the button's background.
    p->AudioSoundButtonImage = p->AudioSoundButton->GetComponent<UIImage>();
    PanelButton(main, "AudioTimeSettingsButton", "Audio Time Offset", {0, -76}, {220, 36}, p,
                &AudioSettingsClass::AudioTimeSettingsButtonAction);
    PanelButton(main, "PreviousTrackButtonAudioSettings", "|<", {-60, -130}, {50, 36}, p,
                &AudioSettingsClass::PreviousTrackButtonAction);
    p->PlayButtonAudioSettings = PanelButton(main, "PlayButtonAudioSettings", ">", {0, -130}, {50, 36}, p,
                                             &AudioSettingsClass::PlayButtonAction);
    // The range must stay 0 to 1, because the handler multiplies the value by the track length.
    SliderParts playback = BuildSlider(main, "PlaybackSliderAudioSettings", 0, 1);
    PlaceFixed(GetRect(playback.go.Get()), {0.5f, 1}, {300, 20}, {0, -176});
    p->PlaybackSliderAudioSettings = playback.slider;
    // The listener drops the value it receives; the handler reads the slider through the panel's
    // field, so that field must be set.
    playback.slider->onValueChanged.AddPersistentListener([p](float) {
        if (p) p->PlaybackSliderAudioSettingsChanged();
    });
    p->TimePlayedLabelAudioSettings = TextAt(main, "TimePlayedLabelAudioSettings", {-110, -200}, {80, 20},
                                             TextAnchor::MiddleLeft);
    p->TimeLeftLabelAudioSettings = TextAt(main, "TimeLeftLabelAudioSettings", {110, -200}, {80, 20},
                                           TextAnchor::MiddleRight);

    // The time page: coarse steps, the fine slider and number, the total and the reset.
    p->AudioTimeSettingsWindow = Page(top, "AudioTimeSettingsWindow");
    Transform* time = p->AudioTimeSettingsWindow->transform();
    // One title per entry of kCoarseOffsets, in the same order. SetControls uses the table index
    // as the segment index.
    p->AudioTimeLargeOffsetControl = Segments(time, "Audio Time Offset Control",
                                              {"-20 s", "-10 s", "0 s", "+10 s", "+20 s"}, {0, -70}, {320, 34});
    SliderParts fine = BuildSlider(time, "AudioTimeSlider", -kFineLimit, kFineLimit);
    PlaceFixed(GetRect(fine.go.Get()), {0.5f, 1}, {220, 20}, {-50, -116});
    p->AudioTimeSlider = fine.slider;
    fine.slider->onValueChanged.AddPersistentListener([p](float) {
        if (p) p->AudioTimeSettingsSliderChanged();
    });
    InputFieldParts field = BuildInputField(time, "AudioTimeOffsetValueText", "0");
    PlaceFixed(GetRect(field.go.Get()), {0.5f, 1}, {80, 30}, {120, -116});
    p->AudioTimeOffsetValueText = field.field;
    // Listens for the end of editing, not for each keystroke, so a half-typed number such as "-"
    // isn't checked or saved.
    field.field->onEndEdit.AddPersistentListener([p](const std::string&) {
        if (p) p->AudioTimeOffsetTextInputChanged();
    });
    p->AudioTimeLabel = TextAt(time, "AudioTimeLabel", {0, -156}, {200, 24});
    PanelButton(time, "ResetAudioSettingsButton", "Reset", {-60, -200}, {100, 34}, p,
                &AudioSettingsClass::ResetAudioSettingsButtonAction);
    PanelButton(time, "CloseAudioTimeSettingsButton", "Done", {60, -200}, {100, 34}, p,
                &AudioSettingsClass::CloseAudioTimeSettings);
    // The panel opens on its main page; the time page stays hidden until a button or segment shows
    // it.
    p->AudioTimeSettingsWindow->SetActive(false);
    return root;
}

}  // namespace

void RegisterAudioSettingsTemplate() {
    RegisterDynamicPanelTemplates();
    // Repeated calls register the template once. The builder function itself is handed over, not a
    // finished tree.
    if (!HasTemplate(AudioSettingsClass::Template)) RegisterTemplate(AudioSettingsClass::Template, BuildAudioSettings);
}
