/*
 * Copies the state held by SceneSingleton and MIDIControl into the playback, recording and editor
 * controls, and turns a slider move back into a seek. The refresh functions keep nothing between
 * calls: they read the singletons afresh and skip handles that are empty, so they can run while
 * some of the controls are absent. Sliders and the zoom field are set through the WithoutNotify
 * setters, so a refresh is not taken for user input. ShowPlayback and ShowEditorToolbar are put
 * together from the smaller refreshes; the editor ones find their controls by object name under
 * the toolbar.
 */
#include "ui/shell/ShellControls.h"

#include <cmath>
#include <initializer_list>

#include "app/SceneSingleton.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"

namespace {
// A descendant by name, inactive ones included.
GameObject* FindPart(GameObject* root, const std::string& name) {
    if (!root) return nullptr;
    // Depth first: a child's whole subtree is searched before its next sibling, so of two
    // namesakes the first in that order wins. The root's own name is not compared.
    for (Transform* child : root->transform()->children()) {
        if (child->gameObject()->name == name) return child->gameObject();
        if (GameObject* found = FindPart(child->gameObject(), name)) return found;
    }
    return nullptr;
}

// Looks only at the first object of that name: if that one has no T the result is null, even when
// a later namesake has one.
template <class T>
T* Part(GameObject* root, const std::string& name) {
    GameObject* go = FindPart(root, name);
    return go ? go->GetComponent<T>().Get() : nullptr;
}
}  // namespace

namespace ShellControls {

bool DesktopLayout() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    return s && s->UseDesktopUI;
}

float TrackPosition(float trackTime, float trackLength) {
    // The negated comparison also catches a NaN length, which "trackLength <= 0" would let
    // through. Time 50 of 200 gives 0.25; the result is not clamped, so 250 of 200 gives 1.25.
    if (!(trackLength > 0) || !std::isfinite(trackLength)) return 0;
    const float position = trackTime / trackLength;
    // A time that is NaN or infinite, or a division that overflows on a tiny length, ends here as
    // 0.
    return std::isfinite(position) ? position : 0;
}

std::string ZoomText(float zoom) {
    if (!std::isfinite(zoom)) return "0";
    // In the default rounding mode 2.5 gives "2" and 3.5 gives "4".
    return std::to_string(static_cast<long long>(std::nearbyint(zoom)));
}

void ShowPlayback(const Handle<Button>& play, const Handle<Slider>& slider, const Handle<Label>& played,
                  const Handle<Label>& left, const Handle<Label>& piece) {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    ShowPlayState(play);
    ShowTrackTime(slider, played, left);
    if (piece && s) piece->text = s->Title;
}

void ShowPlayState(const Handle<Button>& play) {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    if (!play || !play->targetGraphic || !ui) return;
    auto image = play->targetGraphic.As<UIImage>();
    const std::shared_ptr<Sprite>& sprite = s && s->playing ? ui->pauseButtonSprite : ui->playButtonSprite;
    if (image && image->sprite != sprite) image->sprite = sprite;
}

void ShowTrackTime(const Handle<Slider>& slider, const Handle<Label>& played, const Handle<Label>& left) {
    const MIDIControl* midi = MIDIControl::Instance.Get();
    const float time = midi ? midi->trackTime : 0;
    const float length = midi ? midi->trackLength : 0;
    if (slider) slider->SetValueWithoutNotify(TrackPosition(time, length));
    if (left) left->text = "-" + UIManager::TimeToMinutesSeconds(length - time);
    if (played) played->text = UIManager::TimeToMinutesSeconds(time);
}

void ShowEditorTrackTime(const Handle<GameObject>& toolbar, const Handle<Component>& editorButtons) {
    // editorButtons only decides whether to refresh; the controls are looked up under toolbar.
    if (!toolbar || !editorButtons) return;
    GameObject* root = toolbar.Get();
    ShowTrackTime(Handle<Slider>(Part<Slider>(root, "PlaybackSlider")), Handle<Label>(Part<Label>(root, "TimePlayedLabel")),
                  Handle<Label>(Part<Label>(root, "TimeLeftLabel")));
}

void ShowRecording(const Handle<Label>& text, const Handle<LayoutElement>& panel) {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const bool recording = s && s->isRecording;
    if (text) text->gameObject()->SetActive(recording);
    if (panel) panel->flexibleHeightValue = recording ? 5.0f : 2.0f;
}

void ShowRecordButtons(const Handle<Button>& record, std::initializer_list<Handle<Button>> lockedWhileRecording) {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    const UIManager* ui = UIManager::Instance.Get();
    const bool recording = s && s->isRecording;
    auto image = record ? record->GetComponent<UIImage>() : Handle<UIImage>();
    if (recording && image) image->color = {1, 1, 1, 1};
    for (const Handle<Button>& button : lockedWhileRecording)
        if (button) button->SetEnabled(!recording);
    // Comes after the reset to white above: where the target graphic is that same image, this
    // alpha is the one that stays.
    if (record && record->targetGraphic)
        record->targetGraphic->color = {1, 1, 1, ui ? ui->recordButtonAlpha : 1.0f};
    if (image) image->sprite = Sprite::Load("Icons/recordIconOff.imageset/recordIconOff x3");
}

void ShowEditorToolbar(const Handle<GameObject>& toolbar, const Handle<Component>& editorButtons) {
    if (!toolbar || !editorButtons) return;
    GameObject* root = toolbar.Get();
    ShowEditorTrackTime(toolbar, editorButtons);
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    // The time display is already refreshed here; only title and zoom need the state object.
    if (!s) return;
    if (Label* piece = Part<Label>(root, "PieceLabel")) piece->text = s->Title;
    if (Slider* zoom = Part<Slider>(root, "EditorZoomSlider")) zoom->SetValueWithoutNotify(s->EditorZoom);
    if (InputField* zoomText = Part<InputField>(root, "EditorZoomValueText")) zoomText->SetTextWithoutNotify(ZoomText(s->EditorZoom));
}

bool SeekFromSlider(const Handle<Slider>& slider) {
    UIManager* ui = UIManager::Instance.Get();
    MIDIControl* midi = MIDIControl::Instance.Get();
    if (!slider || !midi || (ui && ui->seeking)) return false;
    // The reverse of TrackPosition: 0.25 on a track of 200 gives 50. It is set before the
    // coroutine is created, so the seek starts from the new time.
    midi->trackTime = slider->value() * midi->trackLength;
    midi->StartCoroutine(midi->SeekToTrackTime(true, true, false, true, false, true));
    return true;
}

void StartNextVideoFrame() {
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->StartCoroutine(midi->NextVideoFrame());
}

}  // namespace ShellControls
