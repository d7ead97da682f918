/*
 * Builds a fresh engine world for each test and gives the derived fixtures short ways to act on
 * it. SetUp resets the engine, fixes the clock, creates the managers, links them to one another by
 * hand and only then builds the emitters. Tests change fields of the shared state and sound keys
 * by writing the key arrays; the emission and property calls on particles then turn these into
 * particles and shader values. A derived SetUp must call this one before it touches any handle.
 */
#pragma once
// The managers that particle emission reads, wired as the scene wires them, with the two CPU
// systems and the GPU effect built under emitter objects of their own.

#include <gtest/gtest.h>

#include "app/SceneSingleton.h"
#include "platform/render/effects.h"
#include "platform/core/engine.h"
#include "platform/render/particles.h"
#include "platform/render/assets.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

class ParticleScene : public ::testing::Test {
  protected:
    void SetUp() override {
        // Clears what an earlier test left in the engine before new objects are created.
        Engine::Reset();
        Time::UseManualClock(1.0 / 60.0);
        RenderAssets::SetRoot(TONELUME_ASSETS);
        state = GameObject::Create("SceneSingleton")->AddComponent<SceneSingleton>();
        media = GameObject::Create("MIDIControl")->AddComponent<MIDIControl>();
        // Has to run before Sound, which indexes both key arrays without a range check.
        media->InitializeArrays();
        keyboard = GameObject::Create("KeyboardAnimation")->AddComponent<KeyboardAnimation>();
        notes = GameObject::Create("NoteAnimation")->AddComponent<NoteAnimation>();
        ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
        particles = GameObject::Create("ParticleAnimation")->AddComponent<ParticleAnimation>();
        state->MIDIControl = media;
        state->KeyboardAnimation = keyboard;
        state->NoteAnimation = notes;
        state->UIManager = ui;
        state->ParticleAnimation = particles;
        particles->SceneSingleton = state;
        particles->MIDIControl = media;
        particles->KeyboardAnimation = keyboard;
        particles->NoteAnimation = notes;
        particles->UIManager = ui;
        cpuEmitters = GameObject::Create("Keyboard Emitters");
        gpuEmitters = GameObject::Create("Keyboard Emitters VFX");
        // Comes after the links above, the one to ui among them: Main and Sparks fetch their
        // systems from ui and are dereferenced unchecked.
        particles->BuildEmitters(cpuEmitters.Get(), gpuEmitters.Get());
        particles->SetEmitterProperties();
    }
    void TearDown() override { Engine::Reset(); }

    ParticleSystem& Main() { return *ui->emitterSystem; }
    ParticleSystem& Sparks() { return *ui->streakletEmitterSystem; }
    // A note sounding on key k from now on (its first step bursts).
    void Sound(int k, float velocity = 100, int track = 0) {
        KeyNoteState& e = media->NotesOnOffArray[size_t(k)];
        // Starting from a default state drops whatever the key held before, so sounding it again
        // counts as a new note. The finished entry is then copied, leaving both arrays in
        // agreement.
        e = KeyNoteState{};
        e.Velocity = velocity;
        e.Track = track;
        media->MIDIOnOffArray[size_t(k)] = e;
    }
    // Only the main particles, without draws of their own kinds.
    void OnlyMainParticles() {
        state->ParticleSmokeOn = false;
        state->ParticleStreakletsOn = false;
    }
    void LoadGraph(const char* name = "ParticleValue") {
        particles->ParticleEffect->visualEffectAsset = VisualEffectAsset::Load(name);
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(particles->ParticleEffect->HasGraph());
    }

    Handle<SceneSingleton> state;
    Handle<MIDIControl> media;
    Handle<KeyboardAnimation> keyboard;
    Handle<NoteAnimation> notes;
    Handle<UIManager> ui;
    Handle<ParticleAnimation> particles;
    Handle<GameObject> cpuEmitters, gpuEmitters;
};
