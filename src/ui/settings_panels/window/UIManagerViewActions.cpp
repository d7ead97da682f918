// The view choices of the advanced tab, the aspect guide, the animation direction and speed, the
// colour overlay, and the piece title and colours pushed into the open panels.

#include <cmath>

#include "app/SceneSingleton.h"
#include "editor/EditorButtons.h"
#include "library/SettingsPlayer.h"
#include "platform/render/material.h"
#include "platform/render/scene.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/tabs/SettingsAdvanced.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// Does nothing while there is no Preferences instance, so the actions below can call it without a
// check.
void SaveSettings() {
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
}

// Maps a segment number to a value by position, so the order of each values array must match the
// order of the segments. A segment outside the array, such as -1 or 4 with four values, leaves the
// field unchanged, though the caller still runs its remaining steps.
template <class T, size_t N>
void Pick(T& field, int segment, const T (&values)[N]) {
    if (segment >= 0 && static_cast<size_t>(segment) < N) field = values[segment];
}

void Relayout(SceneSingleton& s) { s.SetAspect(false, false, false); }

}  // namespace

void UIManager::AspectRatioControlAction(int segment) {
    SceneSingleton& s = *SceneSingleton::Instance;
    // These strings are stored and compared as they stand: UpdateAspectGuide tests for "1:1", so
    // changing the spelling here alone would keep the guide from showing.
    static const std::string values[] = {"fillWindow", "16:9", "1:1", "9:16"};
    Pick(s.AspectRatio, segment, values);
    SaveSettings();
    Relayout(s);
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->RedrawVisuals(false, true, false, true);
    if (::SettingsAdvanced* advanced = SettingsAdvanced.Get()) advanced->SetControls();
    // Comes after the pick because the guide's visibility depends on the new AspectRatio.
    UpdateAspectGuide();
}

void UIManager::AspectGuideControlAction(int segment) {
    SceneSingleton& s = *SceneSingleton::Instance;
    static const bool values[] = {false, true};
    Pick(s.AspectGuideOn, segment, values);
    SaveSettings();
    Relayout(s);
    UpdateAspectGuide();
}

void UIManager::ResolutionControlAction(int segment) {
    SceneSingleton& s = *SceneSingleton::Instance;
    static const std::string values[] = {"720p", "1080p", "fullscreen"};
    Pick(s.Resolution, segment, values);
    SaveSettings();
    s.SwitchResolution();
}

// Unlike the resolution control, this one does not call SaveSettings itself after changing its
// field.
void UIManager::ScreenshotResolutionControlAction(int segment) {
    SceneSingleton& s = *SceneSingleton::Instance;
    static const float values[] = {1.3333334f, 1.6f, 1.7777778f, 2.1666667f};
    Pick(s.screenshotAspect, segment, values);
    s.SwitchResolution();
}

void UIManager::FramerateControlAction(int segment) {
    SceneSingleton& s = *SceneSingleton::Instance;
    static const int values[] = {30, 60};
    Pick(s.Framerate, segment, values);
    s.SetFramerate();
    SaveSettings();
}

// Switches the sample pieces on or off, then reloads the files and tries to return to the save
// file that was selected.
void UIManager::LoadSampleControlAction(int segment) {
    SceneSingleton& s = *SceneSingleton::Instance;
    // Segment 0 means on here, the reverse of the aspect guide control, where segment 0 means off.
    static const bool values[] = {true, false};
    Pick(s.LoadSamplePieces, segment, values);
    SaveSettings();
    // The selection is remembered by name because showing or hiding samples can shift the indexes.
    // An index of -1 or past the end counts as no selection.
    const bool hadSave = s.selectedSaveIndex >= 0 && s.selectedSaveIndex < static_cast<int>(s.saveFilesList.size());
    const std::string saveName = hadSave ? s.saveFilesList[static_cast<size_t>(s.selectedSaveIndex)].Name : "";
    // Read before the reloads below, so nothing they do to the selection can affect it.
    const int pieceIndex = s.selectedPieceIndex;
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->ReloadFiles();
    s.LoadSaveFiles();
    ReloadScrollers();
    // If the save was at index 3 and one entry before it vanished, it is found at 2 and chosen
    // with the same piece. Without an earlier selection the loop does not run at all.
    for (size_t i = 0; hadSave && i < s.saveFilesList.size(); ++i) {
        if (s.saveFilesList[i].Name != saveName) continue;
        s.ChangeSaveFileTo(static_cast<int>(i), pieceIndex);
        return;
    }
    // The sample save file was hidden while selected.
    s.ChangeSaveFileTo(0, -1);
}

// Shows the guide only when it is switched on, the ratio is "1:1" and no video is being created.
// The object is made the first time it is needed, then reused and merely switched on or off.
void UIManager::UpdateAspectGuide() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    const bool active = s->AspectGuideOn && s->AspectRatio == "1:1" && !s->isCreatingVideo;
    if (!AspectGuide) {
        if (!active) return;
        AspectGuide = GameObject::Create("AspectGuide");
        auto renderer = AspectGuide->AddComponent<SpriteRenderer>();
        renderer->sprite = Sprite::Load("Square with Border");
        renderer->drawMode = SpriteDrawMode::Sliced;
        renderer->color = {1, 1, 1, 0.6f};
    }
    AspectGuide->SetActive(active);
    if (!active) return;
    auto renderer = AspectGuide->GetComponent<SpriteRenderer>();
    if (!renderer) return;
    // The guide spans the full scene width at 16:9, so a width of 16 gives a height of 9. Size and
    // position are set again on each active update because the scene's dimensions can change.
    renderer->size = {s->sceneWidth, s->sceneWidth * 9 / 16};
    AspectGuide->transform()->localPosition = {0, s->sceneHeight * 0.5f, -1};
    if (auto material = renderer->material()) material->SetRenderQueue(3200);
}

// Brings everything that depends on AnimationDirection into line with it; the caller sets the
// direction first.
void UIManager::UpdateAnimationDirection() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // True for "down" and "left", false for any other direction. It is set before the MIDI events
    // are initialized and the visuals redrawn, so that they run with the new mode.
    s->pianoRollMode = s->AnimationDirection == "down" || s->AnimationDirection == "left";
    SaveSettings();
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->InitializeMIDIEvents();
    s->SetPhysicalAnimationSpeed();
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->RedrawVisuals(false, false, false, true);
    UpdateMIDIEditorInterface();
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->UpdateKeyGuides();
}

// Takes the speed as shown to the user and stores it multiplied by animationSpeedFactor. Slider
// and field may both be null, for callers without these controls.
void UIManager::UpdateAnimationSpeed(float value, Slider* slider, InputField* field) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->AnimationSpeed = s->animationSpeedFactor * value;
    SaveSettings();
    // Converted back for display: with a factor of 2, a value of 1.5 is stored as 3 and shown as
    // 1.5. The factor must not be zero.
    const float shown = s->AnimationSpeed / s->animationSpeedFactor;
    // Both controls are set without notifying, so that writing the value back does not set off
    // their change callbacks and start another update.
    if (field) field->SetTextWithoutNotify(PanelNumberText::Format(shown, 2));
    if (slider) slider->SetValueWithoutNotify(shown);
    s->SetPhysicalAnimationSpeed();
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->RedrawVisuals(true, true, false, true);
}

// Pushes the current colours and titles into whichever panels exist. Rows are addressed by number:
// -2 key, -1 background, 0 to 11 pitches, 31 to 38 tracks and 51 to 58 gradients.
void UIManager::UpdateColorUI(bool /*unused*/) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (::SettingsColor* color = SettingsColor.Get()) {
        color->UpdateColorRow(-2, s->KeyColor, true);
        color->UpdateColorRow(-1, s->BackgroundColor, true);
        auto rows = [color](const std::vector<Color>& colors, int first, size_t count) {
            // Stops at the shorter of count and the vector, so a list with five track colours
            // updates rows 31 to 35 and leaves the rest alone.
            for (size_t i = 0; i < count && i < colors.size(); ++i)
                color->UpdateColorRow(first + static_cast<int>(i), colors[i], true);
        };
        rows(s->PitchColors, 0, 12);
        rows(s->TrackColors, 31, 8);
        rows(s->GradientColors, 51, 8);
        color->HighlightSelection(false, false);
        if (Label* l = color->PieceLabelColor.Get()) l->SetText(s->Title);
        if (Label* l = color->ComposerLabelColor.Get()) l->SetText(s->Composer);
    }
    auto show = [&](const Handle<Label>& label) {
        if (Label* l = label.Get()) l->SetText(s->Title);
    };
    if (::SettingsPlayer* player = SettingsPlayer.Get()) show(player->PieceTitleText);
    if (::SettingsIndicator* indicator = SettingsIndicator.Get()) show(indicator->PieceLabelScene);
    if (::EditorButtons* editor = EditorButtons.Get()) show(editor->PieceLabel);
    if (::SettingsPanelClass* frame = SettingsPanelClass.Get()) show(frame->PieceLabel);
}

// Turns the hue of each pitch colour by the same amount as the key colour changes, which keeps the
// distances between them.
void UIManager::SetColorsByHueDiff(Color color) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    float hn = 0, hk = 0, sat = 0, v = 0;
    Color::RGBToHSV(color, hn, sat, v);
    // The old key hue has to be read before KeyColor is overwritten below, or the difference would
    // be zero. The saturation and value read here are not used; the loop fills both again for each
    // pitch colour.
    Color::RGBToHSV(s->KeyColor, hk, sat, v);
    s->KeyColor = color;
    for (Color& c : s->PitchColors) {
        float h = 0;
        Color::RGBToHSV(c, h, sat, v);
        // Hues run from 0 to 1, so the sum lies between -1 and 2 and one correction is enough.
        // Going from key hue 0.9 to 0.1 takes a pitch at 0.5 to -0.3, which wraps to 0.7.
        h += hn - hk;
        if (h > 1) h -= 1;
        if (h < 0) h += 1;
        c = Color::HSVToRGB(h, sat, v);
    }
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->RedrawVisuals(false, true, false, true);
}
