/*
 * Sets up the keyboard singleton with its snapshot camera, and settles which note texture file is
 * shown and whether it is a video.
 */
#include "visuals/scene/KeyboardAnimation.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/render/render.h"

void KeyboardAnimation::Awake() {
    TakeSingleton(Instance, this);
}

void KeyboardAnimation::Start() {
    if (Instance.Get() != this) return;
    // Renders the note-texture image on demand.
    Handle<GameObject> go = GameObject::Create("TextureSpriteCamera", transform());
    go->layer = 22;
    textureSnapshotCamera = go->AddComponent<Camera>();
    textureSnapshotCamera->antialiasing = AntialiasingMode::None;
    // The mask must match the layer set above: the camera then sees layer 22 alone. It is disabled
    // so that it does not render by itself.
    textureSnapshotCamera->cullingMask = 1 << 22;
    textureSnapshotCamera->SetEnabled(false);
}

std::string KeyboardAnimation::ShownNoteTextureFile() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return {};
    const KeyboardAnimation* keyboard = Instance.Get();
    const bool standIn = keyboard && !keyboard->noteTextureStandInFor.empty() &&
                         keyboard->noteTextureStandInFor == s->NoteTextureFile;
    return standIn ? std::string(kDefaultNoteTexture) : s->NoteTextureFile;
}

bool KeyboardAnimation::NoteTextureIsVideo() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return false;
    std::string extension = std::filesystem::path(ShownNoteTextureFile()).extension().string();
    // "clip.MP4" thus counts as video. The unsigned cast matters because tolower is undefined for
    // negative values.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mp4" || extension == ".mov" || extension == ".webm";
}
