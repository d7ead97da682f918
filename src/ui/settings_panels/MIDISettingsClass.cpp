#include "ui/settings_panels/MIDISettingsClass.h"

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"

void MIDISettingsClass::UpdateUITempoValues() {
    SetControls();
}

void MIDISettingsClass::ResetMIDISettingsButtonAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->MIDIReverbTime = 3;
    s->MIDIReverbMix = 0.75f;
    SavePreferencesLogged();
    SetControls();
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->UpdateSynthReverb();
}

void MIDISettingsClass::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseMIDISettings();
}
