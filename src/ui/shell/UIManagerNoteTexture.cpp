// The note-texture layer's switch and its built-in player's events.

#include "app/SceneSingleton.h"
#include "platform/render/render.h"
#include "platform/media/video.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

// Applies the stored note-texture settings rather than flipping them, so the caller changes
// NoteTextureOn first.
void UIManager::ToggleNoteTexture(bool redraw) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // One of the three conditions is enough. The object's visibility follows the note style alone,
    // not NoteTextureOn.
    const bool styled = s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline" || s->NoteDimensions == "3D";
    if (noteTexture) noteTexture->SetActive(styled);
    MIDIControl* media = MIDIControl::Instance.Get();
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    // Keeps the two video players from running side by side: the AVPro branch disables the
    // keyboard's player, and the other pauses the media player. Neither branch starts playback
    // here.
    if (s->GetUseAVProVideo()) {
        if (media && media->textureMediaPlayer && !s->NoteTextureOn) media->textureMediaPlayer->Pause();
        if (keyboard) keyboard->noteTexturePlayerEnabled = false;
    } else if (keyboard) {
        if (media && media->textureMediaPlayer) media->textureMediaPlayer->Pause();
        keyboard->noteTexturePlayerEnabled = s->NoteTextureOn;
        if (!s->NoteTextureOn && keyboard->noteTexturePlayer) keyboard->noteTexturePlayer->Pause();
    }
    if (keyboard) {
        // Called after the branches above, so the player flag already has its new value.
        keyboard->SetNoteTextureActive();
        keyboard->UpdateNoteTextureSampling();
    }
    SetOverlayColor();
    if (redraw && media) media->RedrawVisuals(false, false, false, true);
    if (NoteAnimation* notes = NoteAnimation::Instance.Get()) notes->Update3DNoteSetup();
}

// The frame number is stored before the flag is raised, so a raised flag comes with its frame.
// These handlers only record events and never lower a flag.
void UIManager::VideoTextureFrameReady(VideoPlayer*, int64_t frame) {
    videoTextureFrame = frame;
    videoTextureFrameIsReady = true;
}

void UIManager::VideoTextureStarted(VideoPlayer*) {
    videoTextureStarted = true;
}

void UIManager::VideoTextureSeekCompleted(VideoPlayer*) {
    videoTextureSeekCompleted = true;
}
