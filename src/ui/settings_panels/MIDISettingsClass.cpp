/*
 * Runs the phone layout's MIDI panel: it shows tempo, reverb, sound and playback position, and
 * passes user actions on to the UIManager, the MIDIControl or the stored settings. The builder
 * creates the table's rows first, then adds the transport and MIDI-jack strips and stores handles
 * to the controls that later calls refresh. Those handles are tested before use, so a control that
 * was not found is left out. Tempo and position are shown without notification where this code
 * sets them itself, so that showing a value is not taken for an edit.
 */
#include "ui/settings_panels/MIDISettingsClass.h"

#include <algorithm>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/dynamic/DynamicControlType.h"
#include "ui/settings_panels/dynamic/NameButtonControl.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"

namespace {

std::string NumberText(float value) { return PanelNumberText::Format(value, 2); }

// Refreshes a switch row that is active in the hierarchy; a row on a hidden page is left alone, so
// the page has to be shown before this is called.
void ShowSwitch(FixedSettingsPanel& panel, const char* variable) {
    if (SwitchControl* row = panel.FindRow<SwitchControl>(variable))
        if (row->gameObject()->activeInHierarchy()) row->SetControls();
}

}  // namespace

void MIDISettingsClass::Start() {
    FixedSettingsPanel::Start();
    // The MIDI-jack mode is offered on desktop systems only.
    if (UseMIDIJackControlPanel && AppEnv::IsMobilePlatform()) UseMIDIJackControlPanel->SetActive(false);
}

// The base class refreshes the bound rows first; the controls outside the table, and the number
// formats, are then set on top of that.
void MIDISettingsClass::SetControls() {
    FixedSettingsPanel::SetControls();
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    UIManager* ui = UIManager::Instance.Get();
    if (ui) ui->UpdateSoundButtons();
    if (MIDISoundfontButtonText) MIDISoundfontButtonText->SetText(s->MIDISound);
    ShellControls::ShowTrackTime(PlaybackSliderMIDISettings, TimePlayedLabelMIDISettings, TimeLeftLabelMIDISettings);
    for (const char* name : {"MIDIReverbTime", "MIDIReverbMix", "LiveMIDIDelay"}) ShowValue(name, 2);
    // The slider is clamped but the number field is not: a stored tempo of 300 puts the slider at
    // 240 while the field shows 300. The setting itself is not changed.
    SetTempoBPMSlider(s->TempoBPM);
    if (TempoBPMValueText) TempoBPMValueText->SetTextWithoutNotify(NumberText(s->TempoBPM));
    if (UseMIDIJackControl) UseMIDIJackControl->ShowSegment(s->UseMIDIJack ? 1 : 0);
}

void MIDISettingsClass::MIDISettingsControlAction(int section) {
    // A section other than 0 or 1 becomes -1, which hides every page.
    ShowPage(section == 0 || section == 1 ? section : -1);
    if (section == 1) {
        ShowSwitch(*this, "PlayExternalNotes");
        ShowSwitch(*this, "LiveMIDIDelayOn");
    }
    // Skipped when the bar already stands on this section, as there is no highlight to move. It
    // matters when the section is chosen by a call rather than by a click on the bar.
    if (TabControl && section != TabControl->selectedSegment) TabControl->SegmentClicked(section, true, true);
}

void MIDISettingsClass::SetTempoBPMSlider(float tempo) {
    if (TempoBPMSlider) TempoBPMSlider->SetValueWithoutNotify(std::clamp(tempo, kTempoMin, kTempoMax));
}

// With the override off, the sequencer's tempo is shown; with it on, or with no sequencer, the
// stored one. For a stored 90 and a file at 120, the panel shows 120 with the override off and 90
// with it on. Nothing is written to the settings.
void MIDISettingsClass::UpdateUITempoValues() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    float tempo = s->TempoBPM;
    if (!s->TempoOverrideOn)
        if (const MIDIControl* midi = MIDIControl::Instance.Get())
            if (midi->sequencer) tempo = midi->sequencer->tempo;
    Log("UpdateUITempoValues - newTempo: ", tempo);
    SetTempoBPMSlider(tempo);
    if (TempoBPMValueText) TempoBPMValueText->SetTextWithoutNotify(NumberText(tempo));
}

// A segment other than 0 or 1 leaves the mode as it is, but the save and the update of the MIDI
// input still run.
void MIDISettingsClass::UseMIDIJackControlAction(int segment) {
    if (SceneSingleton* s = SceneSingleton::Instance.Get())
        if (segment == 0 || segment == 1) s->UseMIDIJack = segment == 1;
    SavePreferencesLogged();
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->UseMIDIJackUpdate();
}

// The settings are written first because SetControls reads them back to show them, and the
// synthesiser is updated last. Tempo, sound and live-input settings keep their values.
void MIDISettingsClass::ResetMIDISettingsButtonAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->MIDIReverbTime = 3;
    s->MIDIReverbMix = 0.75f;
    SavePreferencesLogged();
    SetControls();
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->UpdateSynthReverb();
}

void MIDISettingsClass::PlaybackSliderMIDISettingsChanged() {
    UIManager* ui = UIManager::Instance.Get();
    MIDIControl* midi = MIDIControl::Instance.Get();
    // Ignored while the UI is seeking, since the slider's movement then does not come from the
    // user and would start another seek.
    if (!midi || !PlaybackSliderMIDISettings || (ui && ui->seeking)) return;
    // The slider's value is taken as a fraction of the track: 0.25 on a track length of 200 gives
    // a track time of 50. It is set before the seek starts, because the seek goes to trackTime.
    midi->trackTime = PlaybackSliderMIDISettings->value() * midi->trackLength;
    // Owned by the panel: the seek stops when the panel goes.
    StartCoroutine(midi->SeekToTrackTime(true, true, false, true, false, true));
}

void MIDISettingsClass::PlayButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->PlayButtonAction();
}
void MIDISettingsClass::PreviousTrackButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ReplayTrack();
}
// The names cross over here: the SoundFont button calls the UIManager's MIDISoundButtonAction,
// while the MIDI sound button below calls MIDISoundOnButtonAction.
void MIDISettingsClass::MIDISoundfontButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->MIDISoundButtonAction();
}
void MIDISettingsClass::MIDISoundButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->MIDISoundOnButtonAction();
}

void MIDISettingsClass::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseMIDISettings();
}

namespace {

using C = DynamicControlType;

// After the title, the groups become page 0 (playback) and page 1 (live input), in the order of
// the tab titles given to the builder. The tempo row takes its range from the same constants that
// SetTempoBPMSlider clamps to, so the two cannot drift apart.
const DefinitionTable& PhoneMIDITable() {
    static const DefinitionTable table{
        {FixedEntry({std::string("MIDI Settings")})},
        {FixedEntry({std::string("Tempo Override On"), C::Switch, std::string("Override Tempo")}),
         FixedEntry({std::string("Tempo BPM"), C::Slider, std::string(""), MIDISettingsClass::kTempoMin,
                     MIDISettingsClass::kTempoMax}),
         FixedEntry({std::string("MIDI Reverb Time"), C::Slider, std::string(""), 0.0f, 4.0f}),
         FixedEntry({std::string("MIDI Reverb Mix"), C::Slider, std::string(""), 0.0f, 1.0f})},
        {FixedEntry({std::string("Play External Notes"), C::Switch, std::string("Live Sound On")}),
         FixedEntry({std::string("Live MIDI Delay On"), C::Switch}),
         FixedEntry({std::string("Live MIDI Delay"), C::Slider, std::string("Live MIDI Delay Time"), 0.0f, 4.0f})}};
    return table;
}

// Makes a strip button that calls a member function of the panel. The handle is copied into the
// click handler and tested at each click, so a click after the panel has gone does nothing.
template <class Fn>
Handle<Button> PanelButton(Transform* row, const std::string& name, const std::string& text,
                           Handle<MIDISettingsClass> panel, Fn fn, float width) {
    return FixedPanelParts::StripButton(row, name, text, width, [panel, fn] {
        if (panel) (panel.Get()->*fn)();
    });
}

}  // namespace

Handle<GameObject> BuildMIDISettingsPanel() {
    Handle<GameObject> go = BuildFixedPanel<MIDISettingsClass>("MIDI Settings Prefab", PhoneMIDITable(),
                                                               "MIDISettingsControl", {"Playback", "Live Input"},
                                                               &MIDISettingsClass::ResetMIDISettingsButtonAction);
    Handle<MIDISettingsClass> p = go->GetComponent<MIDISettingsClass>();
    // The tempo row comes from the table, so it can be looked up once BuildFixedPanel has
    // returned. Its slider and field are shared with the panel, which lets the tempo be shown
    // without going through the row.
    if (SliderControl* tempo = p->FindRow<SliderControl>("TempoBPM")) {
        p->TempoBPMSlider = tempo->SliderComponent;
        p->TempoBPMValueText = tempo->InputFieldComponent;
    }

    // Playback: the transport, then the MIDI sound and SoundFont buttons, above the rows.
    Transform* transport = FixedPanelParts::StripColumn(p->PageStrip(0, "TransportPanel", 92));
    Transform* play = FixedPanelParts::StripLine(transport, "PlaybackButtons");
    PanelButton(play, "PreviousTrackButtonMIDISettings", "|<", p, &MIDISettingsClass::PreviousTrackButtonAction, 44);
    p->PlayButtonMIDISettings =
        FixedPanelParts::IconButton(play, "PlayButtonMIDISettings", "Icons/playIcon", [p] {
            if (p) p->PlayButtonAction();
        });
    FixedPanelParts::TrackTimeStrip time =
        FixedPanelParts::TimeStrip(play, "MIDISettings", [p] {
            if (p) p->PlaybackSliderMIDISettingsChanged();
        });
    p->PlaybackSliderMIDISettings = time.slider;
    p->TimePlayedLabelMIDISettings = time.played;
    p->TimeLeftLabelMIDISettings = time.left;
    Transform* sound = FixedPanelParts::StripLine(transport, "SoundButtons");
    p->MIDISoundButton = PanelButton(sound, "MIDISoundButton", "MIDI Sound", p, &MIDISettingsClass::MIDISoundButtonAction, 0);
    // Created without text; SetControls fills in the name of the current MIDI sound. The label is
    // looked for on the button's first child, and if there is none the handle stays empty and the
    // text is not updated.
    Handle<Button> soundfont =
        PanelButton(sound, "MIDISoundfontButton", "", p, &MIDISettingsClass::MIDISoundfontButtonAction, 0);
    if (soundfont->transform()->childCount() > 0)
        p->MIDISoundfontButtonText = soundfont->transform()->GetChild(0)->gameObject()->GetComponent<Label>();

    // Live input: the MIDI-jack mode below the rows.
    Handle<GameObject> jack = p->PageStrip(1, "UseMIDIJackControlPanel", 44, true);
    // The whole strip is kept, not just its segments, so that Start can hide the caption and the
    // control together on mobile platforms.
    p->UseMIDIJackControlPanel = jack;
    p->UseMIDIJackControl = FixedPanelParts::LabelledSegments(jack->transform(), "Use MIDI Jack", "UseMIDIJackControl",
                                                              {"Off", "On"}, [p](int segment) {
                                                                  if (p) p->UseMIDIJackControlAction(segment);
                                                              });
    return go;
}
