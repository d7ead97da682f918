#include "app/BuildScene.h"

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "platform/scene.h"
#include "playback/LiveCamera.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/BarAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {
template <class T>
Handle<T> Manager(const char* name) {
    return GameObject::Create(name)->AddComponent<T>();
}
}  // namespace

void BuildScene() {
    SceneBuild build;
    auto scene = Manager<SceneSingleton>("SceneSingleton");
    auto prefs = Manager<Preferences>("Preferences");
    auto midi = Manager<MIDIControl>("MIDIControl");
    auto notes = Manager<NoteAnimation>("NoteAnimation");
    auto keyboard = Manager<KeyboardAnimation>("KeyboardAnimation");
    auto particles = Manager<ParticleAnimation>("ParticleAnimation");
    Manager<BarAnimation>("BarAnimation");
    Manager<Background>("Background");
    auto ui = Manager<UIManager>("UIManager");
    auto editor = Manager<NoteOperations>("NoteOperations");
    Manager<LiveCamera>("LiveCamera");

    scene->MIDIControl = midi;
    scene->UIManager = ui;
    scene->NoteAnimation = notes;
    scene->KeyboardAnimation = keyboard;
    scene->ParticleAnimation = particles;
    scene->NoteOperations = editor;
    scene->Preferences = prefs;
    prefs->SceneSingleton = scene;
    prefs->UIManager = ui;
    prefs->MIDIControl = midi;
}
