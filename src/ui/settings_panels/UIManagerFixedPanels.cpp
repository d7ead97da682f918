// Opening and closing the phone layout's fixed category panels.

#include "app/SceneSingleton.h"
#include "ui/settings_panels/BackgroundSettings.h"
#include "ui/settings_panels/CameraSettings.h"
#include "ui/settings_panels/GlowSettings.h"
#include "ui/settings_panels/KeyboardSettings.h"
#include "ui/settings_panels/LightSettings.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/NoteSettings.h"
#include "ui/settings_panels/NoteTextureSettings.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/settings_panels/SaberSettings.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/shell/UIManager.h"

namespace {

// Creates the panel unless its handle already holds one, so a second request makes no second copy.
// True means only that the name belongs to a fixed panel: it is also returned when no object came
// back, and the component handle then stays empty, so a later call tries again.
template <class Panel>
bool Open(UIManager& ui, const std::string& path, Handle<Panel>& component, Handle<GameObject>& object) {
    if (component) return true;
    object = OpenFixedPanel(ui, path);
    if (object) component = object->GetComponent<Panel>();
    return true;
}

}  // namespace

// False tells the caller that nothing was handled here: no scene, the desktop layout, or a name
// not in the list. In the calls below, names such as NoteSettings are this object's handles, not
// the classes, and Open takes the panel type from them.
bool UIManager::OpenFixedSettingsPanel(const std::string& panelName) {
    const ::SceneSingleton* s = ::SceneSingleton::Instance.Get();
    if (!s || s->UseDesktopUI) return false;
    if (panelName == "NoteSettings")
        return Open(*this, "UI/Note Settings Prefab", NoteSettings, NoteSettingsPanel);
    if (panelName == "NoteTextureSettings")
        return Open(*this, "UI/Note Texture Settings Prefab", NoteTextureSettings, NoteTextureSettingsPanel);
    // This path has no spaces, unlike the others here, so it cannot be formed by the same pattern.
    if (panelName == "KeyboardSettings")
        return Open(*this, "UI/KeyboardSettingsPrefab", KeyboardSettings, KeyboardSettingsPanel);
    if (panelName == "LightSettings")
        return Open(*this, "UI/Light Settings Prefab", LightSettings, LightSettingsPanel);
    if (panelName == "GlowSettings")
        return Open(*this, "UI/Glow Settings Prefab", GlowSettings, GlowSettingsPanel);
    if (panelName == "VideoSettings")
        return Open(*this, "UI/Video Settings Prefab", VideoSettings, VideoSettingsPanel);
    if (panelName == "CameraSettings")
        return Open(*this, "UI/Camera Settings Prefab", CameraSettings, CameraSettingsPanel);
    if (panelName == "SaberSettings")
        return Open(*this, "UI/Saber Settings Prefab", SaberSettings, SaberSettingsPanel);
    if (panelName == "BackgroundSettings")
        return Open(*this, "UI/Background Settings Prefab", BackgroundSettings, BackgroundSettingsPanel);
    if (panelName == "ParticleSettings")
        return Open(*this, "UI/Particle Settings Prefab", ParticleSettings, ParticleSettingsPanel);
    // Here the requested name and the handle differ: "MIDISettings" opens the panel kept in
    // MIDISettingsClass.
    if (panelName == "MIDISettings")
        return Open(*this, "UI/MIDI Settings Prefab", MIDISettingsClass, MIDISettingsPanel);
    return false;
}


