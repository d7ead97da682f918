#include "visuals/scene/KeyboardAnimation.h"

#include <cctype>
#include <filesystem>
#include <string>

#include "app/SceneSingleton.h"

void KeyboardAnimation::Awake() {
    TakeSingleton(Instance, this);
}

bool KeyboardAnimation::NoteTextureIsVideo() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return false;
    std::string extension = std::filesystem::path(s->NoteTextureFile).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".mp4" || extension == ".mov" || extension == ".webm";
}
