/*
 * Shows and changes which visual parts of the scene are on, along with the animation speed and the
 * background type. The state lives in SceneSingleton; SetControls only reads it into the controls,
 * once, when the tab is first enabled. Changes take two routes: switch handlers go through Flip,
 * which reports the variable by name to Preferences, while button handlers flip the flag and then
 * call the part concerned themselves. The settings openers at the end pass straight to UIManager.
 */
#include "ui/settings_panels/tabs/SettingsVisual.h"

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

SceneSingleton& Scene() { return *SceneSingleton::Instance; }
UIManager* UI() { return UIManager::Instance.Get(); }

void SaveSettings() {
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

// The change travels as a plain string that the compiler can't check against the flag, so each
// Flip call has to pair the two correctly by hand.
void SceneUpdate(const char* name) {
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->UpdateSceneForVariable(name, false, false, false);
}

// Replaces the graphic's whole colour, alpha included. A missing button or graphic is skipped, so
// templates may leave buttons out.
void Tint(const Handle<Button>& button, Color color) {
    if (!button) return;
    if (Graphic* g = button->targetGraphic.Get()) g->color = color;
}

// Both states are white; only the alpha tells them apart.
Color OnOff(bool on, float offAlpha) { return on ? Color{1, 1, 1, 1} : Color{1, 1, 1, offAlpha}; }

float InactiveAlpha() {
    UIManager* ui = UI();
    // The fallback keeps off buttons dim when there is no UIManager to ask.
    return ui ? ui->inactiveButtonAlpha : 0.15f;
}

// A switch row: the flag flips, the switch shows it animated and the scene takes the change.
void Flip(bool& flag, const Handle<Switch>& sw, const char* name) {
    // The flag is a reference into the scene state, so it already holds the new value when the
    // scene update runs. The switch is then set without notifying, so that showing the change
    // doesn't count as another one.
    flag = !flag;
    if (Switch* s = sw.Get()) {
        s->SetIsOnWithoutNotify(flag);
        s->AnimateSwitch(true);
    }
    SceneUpdate(name);
}

void ShowSwitch(const Handle<Switch>& sw, bool on) {
    if (Switch* s = sw.Get()) {
        s->SetIsOnWithoutNotify(on);
        s->AnimateSwitch(false);
    }
}

// The background type as the scene draws it. A piece keeps no type of its own (reading one turns
// it into the colour switches), so the type is read from the switches it sets: "Black" with the
// colour off, "Dynamic" while the colour follows the notes, "Single Color" otherwise.
int BackgroundTypeSegment(const SceneSingleton& s) {
    // The type "dynamic" wins even with the colour off and gives 2. With any other type, colour
    // off gives 0 even if BackgroundChangesColor is still set; colour on gives 2 or 1 by that
    // flag.
    const bool dynamic = s.BackgroundType == "dynamic";
    if (!s.BackgroundColorOn && !dynamic) return 0;
    return dynamic || s.BackgroundChangesColor ? 2 : 1;
}

}  // namespace

void SettingsVisual::Awake() {
    if (UIManager* ui = UI()) ui->SettingsVisual = Handle<SettingsVisual>(this);
}

void SettingsVisual::OnEnable() {
    // Enabling can happen many times, but the controls are read from the scene only on the first.
    // A later refresh has to call SetControls itself.
    if (shown_) return;
    shown_ = true;
    SetControls();
}

void SettingsVisual::OnDestroy() {
    // Clears the registration only while it still points here, so another instance's registration
    // is kept.
    if (UIManager* ui = UI(); ui && ui->SettingsVisual.Get() == this) ui->SettingsVisual.Reset();
}

void SettingsVisual::SetControls() {
    const SceneSingleton& s = Scene();
    // The array order is the segment order, so "left" shows segment 2. A direction not listed
    // leaves the control as it is.
    static const char* const directions[] = {"down", "up", "left", "right"};
    for (int i = 0; i < 4; ++i)
        if (s.AnimationDirection == directions[i] && AnimationDirectionControl)
            AnimationDirectionControl->ShowSegment(i);
    ShowSwitch(NotesSwitch, s.NotesOn);
    ShowSwitch(KeyboardSwitch, s.KeyboardOn);
    ShowSwitch(ParticlesSwitch, s.ParticlesOn);
    ShowSwitch(SaberSwitch, s.KeyboardSaberOn);
    ShowSwitch(LightsSwitch, s.LightsOn);
    ShowSwitch(TextureSwitch, s.NoteTextureOn);
    ShowSwitch(GlowSwitch, s.GlowMasterOn);
    ShowSwitch(BackgroundSwitch, s.BackgroundOn);
    const float off = InactiveAlpha();
    Tint(NotesButton, OnOff(s.NotesOn, off));
    UIManager* ui = UI();
    // Particles have their own icon colour when on; without a UIManager to supply it, the button
    // falls back to plain white.
    Tint(ParticlesButton, s.ParticlesOn && ui ? ui->ParticlesIconColor : OnOff(s.ParticlesOn, off));
    Tint(KeyboardLightsButton, OnOff(s.LightsOn, off));
    Tint(KeyboardSaberButton, OnOff(s.KeyboardSaberOn, off));
    Tint(NoteGlowButton, OnOff(s.NoteGlowOn, off));
    Tint(PerformanceVideoButton, OnOff(s.PerformanceVideoOn, off));
    Tint(KeyboardButtonVisualSettings, OnOff(s.KeyboardOn, off));
    // The stored speed includes a factor that the user never sees. With a factor of 2, a stored 3
    // is shown as 1.50; the slider and the field both take this shown value, without notifying, so
    // that filling them in doesn't change the speed.
    const float shown = s.AnimationSpeed / s.animationSpeedFactor;
    if (Slider* slider = AnimationSpeedSlider.Get()) slider->SetValueWithoutNotify(shown);
    if (InputField* field = AnimationSpeedValueText.Get()) field->SetTextWithoutNotify(PanelNumberText::Format(shown, 2));
    Tint(NoteTextureButton, OnOff(s.NoteTextureOn, off));
    // Goes through the colour switches rather than BackgroundType alone, because the stored type
    // may not match what is drawn.
    if (SegmentedControl* type = BackgroundTypeControl.Get()) type->ShowSegment(BackgroundTypeSegment(s));
}

void SettingsVisual::NotesSwitchAction() { Flip(Scene().NotesOn, NotesSwitch, "NotesOn"); }
void SettingsVisual::KeyboardSwitchAction() { Flip(Scene().KeyboardOn, KeyboardSwitch, "KeyboardOn"); }
void SettingsVisual::ParticlesSwitchAction() { Flip(Scene().ParticlesOn, ParticlesSwitch, "ParticlesOn"); }
void SettingsVisual::SaberSwitchAction() { Flip(Scene().KeyboardSaberOn, SaberSwitch, "KeyboardSaberOn"); }
void SettingsVisual::LightsSwitchAction() { Flip(Scene().LightsOn, LightsSwitch, "LightsOn"); }
void SettingsVisual::TextureSwitchAction() { Flip(Scene().NoteTextureOn, TextureSwitch, "NoteTextureOn"); }
void SettingsVisual::GlowSwitchAction() { Flip(Scene().GlowMasterOn, GlowSwitch, "GlowMasterOn"); }
void SettingsVisual::BackgroundSwitchAction() { Flip(Scene().BackgroundOn, BackgroundSwitch, "BackgroundOn"); }

void SettingsVisual::NotesButtonAction() {
    SceneSingleton& s = Scene();
    s.NotesOn = !s.NotesOn;
    SaveSettings();
    Tint(NotesButton, OnOff(s.NotesOn, 2 * InactiveAlpha()));
    if (UIManager* ui = UI()) ui->NotesMasterSwitchAction();
}

void SettingsVisual::KeyboardButtonAction() {
    SceneSingleton& s = Scene();
    s.KeyboardOn = !s.KeyboardOn;
    // ToggleKeyboard runs after the flag has flipped. The settings are saved directly here only
    // when no KeyboardAnimation exists to take the change.
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get())
        keyboard->ToggleKeyboard();
    else
        SaveSettings();
    Tint(KeyboardButtonVisualSettings, OnOff(s.KeyboardOn, InactiveAlpha()));
}

void SettingsVisual::ParticlesButtonAction() {
    SceneSingleton& s = Scene();
    s.ParticlesOn = !s.ParticlesOn;
    SaveSettings();
    UIManager* ui = UI();
    Tint(ParticlesButton, s.ParticlesOn && ui ? ui->ParticlesIconColor : OnOff(false, InactiveAlpha()));
}

void SettingsVisual::KeyboardSaberButtonAction() {
    SceneSingleton& s = Scene();
    s.KeyboardSaberOn = !s.KeyboardSaberOn;
    SaveSettings();
    Tint(KeyboardSaberButton, OnOff(s.KeyboardSaberOn, InactiveAlpha()));
    // KeyboardSaberTurningOn is raised only when the saber goes on while VFXSaberOn is false, and
    // turning the saber off always clears it. Both lines must run before UpdateSaberProperties, so
    // that the keyboard sees the settled flags.
    if (s.KeyboardSaberOn && !s.VFXSaberOn) s.KeyboardSaberTurningOn = true;
    if (!s.KeyboardSaberOn) s.KeyboardSaberTurningOn = false;
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->UpdateSaberProperties();
}

void SettingsVisual::KeyboardLightsButtonAction() {
    SceneSingleton& s = Scene();
    s.LightsOn = !s.LightsOn;
    SaveSettings();
    Tint(KeyboardLightsButton, OnOff(s.LightsOn, InactiveAlpha()));
    // Turning the flag off is followed by an explicit call for the lights already lit; turning it
    // on calls nothing on the keyboard.
    if (!s.LightsOn)
        if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->TurnOffAllLights();
}

// Only the flag changes here, with no save or tint of its own; everything further is handed to
// ToggleBloom.
void SettingsVisual::NoteGlowButtonAction() {
    SceneSingleton& s = Scene();
    s.NoteGlowOn = !s.NoteGlowOn;
    if (UIManager* ui = UI()) ui->ToggleBloom();
}

void SettingsVisual::VideoButtonAction() {
    SceneSingleton& s = Scene();
    s.PerformanceVideoOn = !s.PerformanceVideoOn;
    SaveSettings();
    Tint(PerformanceVideoButton, OnOff(s.PerformanceVideoOn, InactiveAlpha()));
    // The two directions differ: switching on starts a track load as a coroutine, while switching
    // off only hides the video container and loads nothing.
    if (s.PerformanceVideoOn) {
        if (MIDIControl* midi = MIDIControl::Instance.Get()) StartCoroutine(midi->LoadTrack(false));
    } else if (UIManager* ui = UI(); ui && ui->performanceVideoContainer) {
        ui->performanceVideoContainer->SetActive(false);
    }
}

void SettingsVisual::ToggleNoteTextureButtonAction() {
    // The flag isn't flipped here, so a flip added to this handler would come on top of whatever
    // UIManager does.
    if (UIManager* ui = UI()) ui->ToggleNoteTextureButtonAction();
}

void SettingsVisual::AnimationSpeedSliderChanged() {
    UIManager* ui = UI();
    Slider* slider = AnimationSpeedSlider.Get();
    // The slider's value is in the shown units that SetControls fills in, not the stored speed.
    // Slider and field are both passed along with it.
    if (ui && slider) ui->UpdateAnimationSpeed(slider->value(), slider, AnimationSpeedValueText.Get());
}

void SettingsVisual::AnimationSpeedTextInputChanged() {
    UIManager* ui = UI();
    InputField* field = AnimationSpeedValueText.Get();
    if (!ui || !field) return;
    // The limits 0 and 2 are in shown units as well. When the check returns no value, the speed
    // isn't updated.
    if (std::optional<float> value = ui->CheckTextInputMaxMin(*field, 0, 2))
        ui->UpdateAnimationSpeed(*value, AnimationSpeedSlider.Get(), field);
}

void SettingsVisual::BackgroundTypeAction(int segment) {
    static const char* const types[] = {"black", "singleColor", "dynamic"};
    // An index outside 0 to 2 leaves the piece unchanged, but the settings save and the background
    // update below still run.
    if (segment >= 0 && segment < 3) {
        // The type is the older form of the background's colour switches: the drawn plane follows
        // them, so the choice sets them for the piece.
        SceneSingleton& s = Scene();
        s.BackgroundType = types[segment];
        s.BackgroundColorOn = segment != 0;
        // Black leaves BackgroundChangesColor at its earlier value, which does no harm to the
        // display because BackgroundTypeSegment tests the colour switch first. Segment 2 sets both
        // switches and reads back as 2; segment 1 clears this one and reads back as 1.
        if (segment != 0) s.BackgroundChangesColor = segment == 2;
        s.SavePiecesXML(true, false);
    }
    SaveSettings();
    if (UIManager* ui = UI()) ui->UpdateBackgroundMode(false);
}

// These openers change no scene state themselves. They use UIManager directly, so its instance
// must exist by the time a button can be tapped.
void SettingsVisual::NoteSettingsButtonAction() { UI()->NoteSettingsButtonAction(); }
void SettingsVisual::NoteTextureSettingsButtonAction() { UI()->NoteTextureSettingsButtonAction(); }
void SettingsVisual::ParticleSettingsButtonAction() { UI()->ParticleSettingsButtonAction(); }
void SettingsVisual::KeyboardSettingsButtonAction() { UI()->KeyboardSettingsButtonAction(); }
void SettingsVisual::GlowSettingsButtonAction() { UI()->GlowSettingsButtonAction(); }
void SettingsVisual::LightSettingsButtonAction() { UI()->LightSettingsButtonAction(); }
void SettingsVisual::SaberSettingsButtonAction() { UI()->SaberSettingsButtonAction(); }
void SettingsVisual::VideoSettingsButtonAction() { UI()->VideoSettingsButtonAction(); }
// Unlike BackgroundSwitchAction, this opens the background's settings and doesn't turn the
// background on or off.
void SettingsVisual::BackgroundButtonAction() { UI()->BackgroundSettingsButtonAction(); }
void SettingsVisual::PresetsGalleryButtonAction() { UI()->OpenPresetGallery(); }
