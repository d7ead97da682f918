// The switch between CPU and GPU particles with its warning, and the note glow and bloom globals.

#include <algorithm>

#include "app/SceneSingleton.h"
#include "platform/render/effects.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/ui/ui.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/ParticleSettings.h"
#include "ui/shell/SpecialAlert.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

// Expects VFXEmittersOn to hold the new choice already. Switching on asks the user first, while
// switching off takes effect at once.
void UIManager::ToggleVFXEmittersOn(bool /*unused*/) {
    const ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && s->VFXEmittersOn) GPUParticlesOnAlert();
    else VFXEmittersOnOff();
}

// Makes the scene match VFXEmittersOn, with one set of emitters active and the other not. Without
// a SceneSingleton it falls back to the CPU emitters.
void UIManager::VFXEmittersOnOff() {
    const ::SceneSingleton* s = SceneSingleton::Instance.Get();
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    const bool gpu = s && s->VFXEmittersOn;
    if (keyboard) {
        if (keyboard->keyboardEmitters) keyboard->keyboardEmitters->SetActive(!gpu);
        if (keyboard->keyboardEmittersVFX) keyboard->keyboardEmittersVFX->SetActive(gpu);
        if (VisualEffect* effect = keyboard->ParticleEffect.Get()) {
            if (gpu) {
                effect->visualEffectAsset = nullptr;
                // The graph is chosen now; a later change of the choice waits for the next switch-on.
                effect->visualEffectAsset = VisualEffectAsset::Load(s->PerlinTurbulenceOn ? "ParticlePerlin" : "ParticleValue");
                // The order matters: the graph is assigned, then restarted, and only then are the
                // emitter properties sent, so that they go to the new graph.
                effect->Reinit();
                if (ParticleAnimation* particles = ParticleAnimation::Instance.Get()) particles->SetEmitterProperties();
            } else {
                effect->visualEffectAsset = nullptr;
            }
        }
    }
    Log("VFXEmittersOnOff");
}

// While this window is open VFXEmittersOn is already true but the emitters have not been switched;
// the buttons bound here either confirm the choice or take it back.
void UIManager::GPUParticlesOnAlert() {
    OpenSpecialAlertWindow(true, false, false, true, false, true, 22);
    ::SpecialAlert* w = SpecialAlert.Get();
    if (!w) return;
    if (w->SpecialAlertTitle) w->SpecialAlertTitle->text = "GPU Particles";
    if (w->SpecialAlertTextComponent)
        w->SpecialAlertTextComponent->text =
            "\nGPU Particles are about to turn on.\n\n\nGPU Particles can cause Tonelume\nto freeze on some "
            "devices.\n\n\nContinue?\n\n";
    // The buttons hold a handle instead of a bare this, and test it when pressed, in case the
    // manager is gone by then.
    Handle<UIManager> self(this);
    BindWindowButton(w->SpecialAlertButton2, w->SpecialAlertButton2Text, w->SpecialAlertButton2HighlightText, "Set to CPU",
              [self] {
                  if (self) self->TurnOffGPUParticlesAction();
              });
    BindWindowButton(w->SpecialAlertOkButton, w->SpecialAlertOkButtonText, w->SpecialAlertOkButtonHighlightText,
              "Turn On GPU", [self] {
                  if (self) self->TurnOnGPUParticlesAction();
              });
}

void UIManager::TurnOffGPUParticlesAction() {
    // Cleared before the save and the switch below, because the saved settings and
    // VFXEmittersOnOff both depend on the flag.
    if (::SceneSingleton* s = SceneSingleton::Instance.Get()) s->VFXEmittersOn = false;
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    VFXEmittersOnOff();
    if (ParticleSettings) ParticleSettings->SetControls();
    CloseSpecialAlertWindow();
}

void UIManager::TurnOnGPUParticlesAction() {
    CloseSpecialAlertWindow();
    // The flag needs no change here, as it was already true when the question was asked.
    VFXEmittersOnOff();
}

void UIManager::SetNoteGlow() {
    const ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // The opacity is capped at 1, so 1.5 becomes 1 and 0.4 stays; the brightness goes through
    // without a limit.
    Shader::SetGlobalFloat("_NoteGlowOpacity", std::min(s->GlowOpacity, 1.0f));
    Shader::SetGlobalFloat("_NoteGlowBrightness", s->GlowBrightness);
}

// Saves the settings before applying the bloom; each step runs even if the other's object is
// missing.
void UIManager::ToggleBloom() {
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    if (::SceneSingleton* s = SceneSingleton::Instance.Get()) s->SetBloom(0.45f);
}
