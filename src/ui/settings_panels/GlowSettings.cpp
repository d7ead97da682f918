#include "ui/settings_panels/GlowSettings.h"

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"

void GlowSettings::ResetGlowSettingsButtonAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->NoteGlowOn = true;
    s->GlowBrightness = 1;
    s->BloomOn = true;
    s->BloomIntensity = 0.3f;
    SavePreferencesLogged();
    s->SetBloom(0.45f);
    if (UIManager* ui = UIManager::Instance.Get()) ui->SetNoteGlow();
    // The redraw is the media hub's: it runs to its end even when the panel closes meanwhile.
    if (MIDIControl* media = MIDIControl::Instance.Get())
        media->StartCoroutine(media->SeekToTrackTime(true, true, false, false, false, true));
    SetControls();
}

void GlowSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseGlowSettings();
}
