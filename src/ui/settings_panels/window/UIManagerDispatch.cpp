// The dispatch of named segmented controls, the four layer master switches, the keyboard-size and
// light presets and the note-texture switch.

#include <functional>
#include <string>
#include <unordered_map>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/AudioSettingsClass.h"
#include "playback/MIDIControl.h"
#include "playback/Syncer.h"
#include "render/CreateVideo.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/NoteTextureSettings.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/settings_panels/dynamic/DynamicPanelOpeners.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/settings_panels/tabs/SettingsVisual.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

using Route = std::function<void(UIManager&, int)>;

// A route to a panel's action that runs only while the panel is open.
template <class P>
Route Open(Handle<P> UIManager::*slot, void (P::*action)(int)) {
    // Captures which member of UIManager holds the panel, not the panel itself. The handle is read
    // at each click, so one route keeps working when a panel is closed and a new one opened, and a
    // click with no panel there is dropped.
    return [slot, action](UIManager& ui, int segment) {
        if (P* panel = (ui.*slot).Get()) (panel->*action)(segment);
    };
}

// For actions that belong to UIManager itself. There is no handle to test, because the manager
// arrives as a reference from its own method.
Route Hub(void (UIManager::*action)(int)) {
    return [action](UIManager& ui, int segment) { (ui.*action)(segment); };
}

// The table is built on the first call and shared from then on. That works because the routes hold
// no manager or panel and receive the manager as an argument.
const std::unordered_map<std::string, Route>& Routes() {
    // Keys must equal the control's name exactly, spaces included. Near twins go to different
    // panels: "Time Offset Control" reaches VideoSettings, "Audio Time Offset Control" reaches
    // AudioSettingsClass. If a key is listed twice, the map keeps one entry and silently ignores
    // the other.
    static const std::unordered_map<std::string, Route> routes = {
        {"ColorModeControl", Open(&UIManager::SettingsColor, &SettingsColor::ColorModeControlAction)},
        {"Track Color Mode Control", Open(&UIManager::SettingsColor, &SettingsColor::TrackColorModeControlAction)},
        {"GradientDirectionControl", Open(&UIManager::SettingsColor, &SettingsColor::GradientDirectionAction)},
        {"ColorTimeSwitchControl", Open(&UIManager::SettingsColor, &SettingsColor::TimeSwitchControlAction)},
        {"BackgroundTypeControl", Open(&UIManager::SettingsVisual, &SettingsVisual::BackgroundTypeAction)},
        {"MIDISettingsControl", Open(&UIManager::MIDISettingsClass, &MIDISettingsClass::MIDISettingsControlAction)},
        {"UI Mode Control", Hub(&UIManager::UIModeControlAction)},
        {"Aspect Guide Control", Hub(&UIManager::AspectGuideControlAction)},
        {"Aspect Ratio Control", Hub(&UIManager::AspectRatioControlAction)},
        {"Resolution Control", Hub(&UIManager::ResolutionControlAction)},
        {"Screenshot Resolution Control", Hub(&UIManager::ScreenshotResolutionControlAction)},
        {"Framerate Control", Hub(&UIManager::FramerateControlAction)},
        {"Load Sample Control", Hub(&UIManager::LoadSampleControlAction)},
        {"Video Framework Control", Hub(&UIManager::VideoFrameworkControlAction)},
        {"RenderFrameworkControl", Open(&UIManager::CreateVideo, &CreateVideo::RenderFrameworkControlAction)},
        {"RenderAspectRatioControl", Open(&UIManager::CreateVideo, &CreateVideo::RenderAspectRatioControlAction)},
        {"RenderAudioCodecControl", Open(&UIManager::CreateVideo, &CreateVideo::AudioCodecControlAction)},
        {"RenderVideoCodecControl", Open(&UIManager::CreateVideo, &CreateVideo::VideoCodecControlAction)},
        {"RenderExtensionControl", Open(&UIManager::CreateVideo, &CreateVideo::RenderExtensionControlAction)},
        {"RenderTransparentControl", Open(&UIManager::CreateVideo, &CreateVideo::RenderTransparentControlAction)},
        {"Capture Framerate Control", Open(&UIManager::CreateVideo, &CreateVideo::VideoFramerateControlAction)},
        {"Video Resolution Control", Open(&UIManager::CreateVideo, &CreateVideo::VideoResolutionControlAction)},
        {"Video Quality Control", Open(&UIManager::CreateVideo, &CreateVideo::VideoQualityControlAction)},
        {"SyncWindowLengthControl", Open(&UIManager::Syncer, &Syncer::SyncWindowLengthControlAction)},
        {"Audio Time Offset Control", Open(&UIManager::AudioSettingsClass, &AudioSettingsClass::TimeOffsetControlAction)},
        {"VideoSettingsControl", Open(&UIManager::VideoSettings, &VideoSettings::VideoSettingsControlAction)},
        {"NoteSettingsControl", Open(&UIManager::NoteSettings, &NoteSettings::NoteSettingsControlAction)},
        {"NoteTextureSettingsControl",
         Open(&UIManager::NoteTextureSettings, &NoteTextureSettings::NoteTextureSettingsControlAction)},
        {"BackgroundSettingsControl",
         Open(&UIManager::BackgroundSettings, &BackgroundSettings::BackgroundSettingsControlAction)},
        {"CameraSettingsControl", Open(&UIManager::CameraSettings, &CameraSettings::CameraSettingsControlAction)},
        {"PresetCategoryControl", Open(&UIManager::PresetGallery, &PresetGallery::PresetCategoryControlAction)},
        {"ParticleSettingsAdvancedOptionsControl",
         Open(&UIManager::ParticleSettings, &ParticleSettings::AdvancedOptionsControlAction)},
        {"ToggleVFXEmittersControl", Open(&UIManager::ParticleSettings, &ParticleSettings::ToggleVFXEmittersAction)},
        {"UseMIDIJackControl", Open(&UIManager::MIDISettingsClass, &MIDISettingsClass::UseMIDIJackControlAction)},
        {"Time Offset Control", Open(&UIManager::VideoSettings, &VideoSettings::TimeOffsetControlAction)},
        {"BackgroundImageToggleControl",
         Open(&UIManager::BackgroundSettings, &BackgroundSettings::BackgroundImageToggleControlAction)},
        {"Camera Framework Control", Open(&UIManager::CameraSettings, &CameraSettings::CameraFrameworkControlAction)},
        {"Camera Framerate Control", Open(&UIManager::CameraSettings, &CameraSettings::CameraFramerateControlAction)},
        {"Camera Resolution Control", Open(&UIManager::CameraSettings, &CameraSettings::CameraResolutionControlAction)},
    };
    return routes;
}

// Does nothing while no Preferences instance exists, so callers need no check of their own.
void SaveSettings() {
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

}  // namespace

// Entry point for segmented controls that report by name. For example, ("BackgroundTypeControl",
// 2) ends in BackgroundTypeAction(2) on the visual tab if that tab is open.
void UIManager::segmentedControlHandler(const std::string& controlName, int segment) {
    // Logged before the lookup, so a name without a route still shows up in the log although
    // nothing else happens.
    Log(controlName);
    const auto& routes = Routes();
    if (auto it = routes.find(controlName); it != routes.end()) it->second(*this, segment);
}

// No setting stores the notes position yet: the choice is shown and changes nothing.
void UIManager::NotesEnabledControlAction(int /*segment*/) {}
void UIManager::NotesPositionControlAction(int /*segment*/) {}

// Brings the notes on screen in line with NotesOn, which it reads but does not change, so the flag
// must be set before the call. On redraws through MIDIControl, off removes the notes; either step
// is skipped when its object does not exist.
void UIManager::NotesMasterSwitchAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (s->NotesOn) {
        if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->RedrawVisuals(false, false, false, true);
    } else if (NoteAnimation* notes = NoteAnimation::Instance.Get()) {
        notes->RemoveAllNotes();
    }
}

// Needs both the background and the scene state, and does nothing if one is missing.
// ToggleBackground runs for on and off alike; the load is started afterwards and only when
// BackgroundOn is set.
void UIManager::BackgroundMasterSwitchAction() {
    Background* background = Background::Instance.Get();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!background || !s) return;
    background->ToggleBackground();
    if (s->BackgroundOn) background->StartCoroutine(background->LoadBackground());
}

// Works from flags already set by the caller. KeyboardSaberTurningOn is updated before the
// keyboard is looked up, so the scene state is right even when there is no keyboard to refresh.
// With KeyboardSaberOn and VFXSaberOn both true it matches neither branch and keeps its old value.
void UIManager::SaberMasterSwitchAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (!s->KeyboardSaberOn)
        s->KeyboardSaberTurningOn = false;
    else if (!s->VFXSaberOn)
        s->KeyboardSaberTurningOn = true;
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    if (!keyboard) return;
    // Runs for both directions, so turning the saber off also reaches the keyboard; the video is
    // loaded only when the saber is on. The coroutine is started on the keyboard, not on this
    // manager.
    keyboard->UpdateSaberProperties();
    if (s->KeyboardSaberOn) keyboard->StartCoroutine(keyboard->LoadSaberVideo());
}

// Acts only when LightsOn is already false, by clearing the lights that are still lit. Turning the
// layer on needs no step here.
void UIManager::LightsMasterSwitchAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && !s->LightsOn)
        if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->TurnOffAllLights();
}

// A plain forward, so callers holding the manager need not know the panel openers; the key count
// is passed on unchecked.
void UIManager::KeyboardPresetButtonAction(int keys) {
    DynamicPanelOpeners::KeyboardPresetButtonAction(keys);
}

// Forwards the preset name as given, like the keyboard preset above.
void UIManager::LightPresetButtonAction(const std::string& presetName) {
    DynamicPanelOpeners::LightPresetButtonAction(presetName);
}

// The steps run in a fixed order: save the settings, toggle the texture, then load it if needed.
void UIManager::ToggleNoteTextureButtonAction() {
    SaveSettings();
    ToggleNoteTexture(true);
    SceneSingleton* s = SceneSingleton::Instance.Get();
    // Read after the toggle, so it reflects the new state: the texture is loaded when the layer
    // has just come on, and nothing is loaded when it has gone off or when no keyboard exists.
    if (s && s->NoteTextureOn)
        if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get())
            keyboard->StartCoroutine(keyboard->LoadNoteTexture(true));
}
