/*
 * Draws lines at the bars of a MIDI sequence and moves them along with the music. UpdateBars
 * compares the clock with the bar times, advances lastBarDrawn and has DrawBarLine build a
 * container under Bars; AnimateBars then places the containers by time and destroys those that
 * have left the view. lastBarDrawn is the shared state: SetLastDrawnBarFromTime advances it
 * without drawing, and RemoveAllBars leaves it as it is. Awake must have made the parent objects
 * before anything can be drawn.
 */
#include "visuals/scene/BarAnimation.h"

#include <cmath>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/render/render.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// Null when the handle is empty or there is no bar list. The vector stays owned by the sequencer;
// the result is not a copy.
const std::vector<SequencerBar>* BarsOf(const Handle<MidiSequencer>& sequencer) {
    MidiSequencer* s = sequencer.Get();
    return s && s->bars ? s->bars.get() : nullptr;
}

float KeyboardTop() {
    KeyboardAnimation* k = KeyboardAnimation::Instance.Get();
    return k ? k->keyboardTop : 0;
}

float HorizontalOffsetFactor() {
    return NoteAnimation::Instance ? NoteAnimation::Instance->horizontalOffsetFactor : 0.0f;
}

}  // namespace

void BarAnimation::Awake() {
    if (!TakeSingleton(Instance, this)) return;
    Bars = GameObject::Create("Bars", transform());
    EditorPatternObject = GameObject::Create("Editor Pattern", transform());
}

void BarAnimation::LoadAssets() {
    // lineSprite_ stands for the whole set. The materials are loaded only where none has been
    // assigned and may still be null afterwards, hence the checks in DrawBarLine.
    if (lineSprite_) return;
    lineSprite_ = Sprite::Load("SquareTonelume");
    patternSprite_ = Sprite::Load("EditorPattern");
    paddedPatternSprite_ = Sprite::Load("EditorPatternPadded");
    if (!BarLineMaterial) BarLineMaterial = Material::TryLoad("BarLineMaterial");
    if (!LabelOpenSansMaterial) LabelOpenSansMaterial = Material::TryLoad("LabelOpenSansMaterial");
}

float BarAnimation::GetDistanceBetweenBars() {
    MIDIControl* media = MIDIControl::Instance.Get();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    const std::vector<SequencerBar>* bars = media ? BarsOf(media->sequencer) : nullptr;
    if (!s || !bars || bars->size() < 2) return 0;
    double sum = 0;
    // The gaps add up to last time minus first: bars at 0, 2 and 5 seconds give (2 + 3) / 2 = 2.5,
    // which at a speed of 2 makes 5 scene units.
    for (size_t i = 1; i < bars->size(); ++i) sum += (*bars)[i].time - (*bars)[i - 1].time;
    return static_cast<float>(sum / static_cast<double>(bars->size() - 1)) * s->physicalAnimationSpeed;
}

void BarAnimation::UpdateBars() {
    MIDIControl* media = MIDIControl::Instance.Get();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!media || !s) return;
    // Thins out crowded lines: c is the step between drawn bars. With a scaler of 1 and bars 0.1
    // apart, r is 4.8 and c is 5, so indexes 0, 5 and 10 are drawn, labelled 1, 6 and 11. A
    // distance of 0 makes r infinite or NaN, and the finite test then keeps c at 1.
    const float r = s->cameraSizeScaler * 0.48f / GetDistanceBetweenBars();
    int c = 1;
    if (std::isfinite(r) && r >= 2) c = static_cast<int>(std::nearbyint(r));
    const std::vector<SequencerBar>* bars = BarsOf(media->pianoRollNotesSequencer);
    if (!bars) return;
    const float clock = s->pianoRollMode ? media->GetPianoRollSequencerTime() : media->trackTime;
    // Catches up on the bars passed since the last call, so a long frame loses none. The cast
    // comes before the subtraction: an empty list gives -1 and ends the loop, where an unsigned
    // size would wrap round.
    while (lastBarDrawn < static_cast<int>(bars->size()) - 1) {
        const SequencerBar& bar = (*bars)[size_t(lastBarDrawn + 1)];
        // Stopping at the first bar still to come relies on the list being in time order.
        if (bar.time > clock) break;
        ++lastBarDrawn;
        if (lastBarDrawn % c == 0) DrawBarLine(bar, lastBarDrawn + 1, true);
    }
}

void BarAnimation::AnimateBars() {
    MIDIControl* media = MIDIControl::Instance.Get();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!media || !s || !Bars) return;
    const float W = s->sceneWidth;
    const float f = HorizontalOffsetFactor();
    const float speed = s->physicalAnimationSpeed;
    const std::string& direction = s->AnimationDirection;
    // Middle of the animation area, which ends at the top of the scene: heights of 10 and 8 give 4
    // + 2 = 6, halfway between 2 and 10.
    const float sideY = s->animationHeight / 2 + (s->sceneHeight - s->animationHeight);
    std::vector<Transform*> children = Bars->transform()->children();
    for (Transform* t : children) {
        BarLine* line = t->gameObject()->GetComponent<BarLine>().Get();
        if (!line) continue;
        bool gone = false;
        if (direction == "right") {
            // Worked out anew from the time instead of being added to, so uneven frames leave no
            // drift. With W 16, f 0 and speed 2, a bar 3 seconds past stands at -8 + 6 = -2.
            const float x = W * f + (speed * (media->trackTime - line->barTime) - W / 2);
            t->localPosition = {x, sideY, 0.2f};
            gone = x < -0.7f * W || x > W;
        } else if (direction == "left") {
            const float x =
                W / 2 + s->PianoRollDistanceBuffer - speed * media->GetTimeDiff(line->barTime) + W * f;
            t->localPosition = {x, sideY, 0.2f};
            gone = x < -W || x > 1.5f * W;
        } else if (direction == "up") {
            t->localPosition = {0, KeyboardTop() + speed * (media->trackTime - line->barTime), 0.2f};
            gone = t->localPosition.y > s->sceneHeight || t->position().y < 0;
        } else if (direction == "down") {
            t->localPosition = {
                0, s->sceneHeight + s->PianoRollDistanceBuffer - speed * media->GetTimeDiff(line->barTime),
                0.2f};
            gone = t->localPosition.y > 2 * s->sceneHeight || t->position().y < KeyboardTop();
        }
        if (gone) Destroy(t->gameObject());
    }
}

void BarAnimation::DrawBarLine(const SequencerBar& bar, int barNumber, bool showLabel) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !Bars) return;
    LoadAssets();
    const std::string& direction = s->AnimationDirection;
    const bool sideways = direction == "right" || direction == "left";
    const bool editing = s->MIDIEditingOn;

    // AnimateBars moves this container alone; line and label follow as its children and keep their
    // offsets from it.
    Handle<GameObject> container = GameObject::Create("Bar Line Container", Bars->transform());
    auto line = container->AddComponent<BarLine>();
    line->BarNumber = barNumber;
    line->barTime = static_cast<float>(bar.time);
    Handle<GameObject> lineObject = GameObject::Create("Bar Line", container->transform());
    lineObject->layer = 9;
    auto renderer = lineObject->AddComponent<SpriteRenderer>();
    if (BarLineMaterial) renderer->SetSharedMaterial(BarLineMaterial);
    renderer->sprite = lineSprite_;
    renderer->drawMode = SpriteDrawMode::Simple;
    line->barObject = lineObject;
    line->barLineRenderer = renderer;

    MaterialPropertyBlock block;
    // Starts from the block already on the renderer so that its other values survive. The opacity
    // goes here because the material is shared between lines.
    renderer->GetPropertyBlock(block);
    block.SetColor("_BaseColor", Color(1, 1, 1, s->BarLinesOpacity / 100));
    block.SetFloat("_EdgeOpacity", editing ? 0.0f : 0.33f);
    block.SetFloat("_IsHorizontal", sideways ? 0.0f : 1.0f);
    renderer->SetPropertyBlock(block);

    const float thickness = s->BarLineWidthConstant * s->cameraSizeScaler;
    lineObject->transform()->localScale =
        sideways ? Vector3{thickness, s->animationHeight, 1} : Vector3{s->sceneWidth, thickness, 1};

    if (showLabel) {
        Handle<GameObject> labelObject = GameObject::Create("Label Container", container->transform());
        auto label = labelObject->AddComponent<TextLabel>();
        label->text = std::to_string(barNumber);
        if (LabelOpenSansMaterial) label->SetSharedMaterial(LabelOpenSansMaterial);
        label->rectSize = {1, 1};
        label->fontSize = 3;
        label->outlineWidth = 0;
        label->wrap = false;
        label->color = Color(1, 1, 1, s->BarLinesOpacity / 100 * 1.5f);
        const float k = s->cameraSizeScaler * (editing ? 0.5f : 0.9f);
        labelObject->transform()->localScale = {k, k, 1};
        if (sideways) {
            label->alignH = TextAlignH::Left;
            label->alignV = TextAlignV::Top;
            labelObject->transform()->localPosition = {editing ? k * 0.6f : k * 0.65f,
                                                       s->animationHeight / 2 - k / 2, 0};
        } else {
            label->alignH = TextAlignH::Left;
            label->alignV = TextAlignV::Bottom;
            labelObject->transform()->localPosition = {0.6f * k - s->sceneWidth / 2, 0.6f * k, 0};
        }
    }

    const float W = s->sceneWidth;
    const float f = HorizontalOffsetFactor();
    const float sideY = s->animationHeight / 2 + (s->sceneHeight - s->animationHeight);
    // Holds until the next AnimateBars, which sets z to 0.2 and, for left and down, adds
    // PianoRollDistanceBuffer. An unknown direction leaves the line at the parent's origin.
    Vector3 p{0, 0, 0};
    if (direction == "right") {
        p = {W * f - W / 2, sideY, 0};
    } else if (direction == "left") {
        p = {W / 2 + W * f, sideY, 0};
    } else if (direction == "up") {
        p = {0, KeyboardTop(), 0};
    } else if (direction == "down") {
        p = {0, s->sceneHeight, 0};
    }
    container->transform()->localPosition = p;
}

void BarAnimation::RemoveAllBars() {
    if (!Bars) return;
    std::vector<Transform*> children = Bars->transform()->children();
    for (Transform* t : children) DestroyImmediate(t->gameObject());
}

// Counts on from the present lastBarDrawn, so the result is a true index only if that is -1
// beforehand. The test is strict: with bars at 0, 2 and 4 and a time of 4 it ends at 1, and
// UpdateBars still draws the bar at 4.
void BarAnimation::SetLastDrawnBarFromTime(float time) {
    MIDIControl* media = MIDIControl::Instance.Get();
    const std::vector<SequencerBar>* bars = media ? BarsOf(media->sequencer) : nullptr;
    if (!bars) return;
    for (const SequencerBar& bar : *bars) {
        if (!(bar.time < time)) break;
        ++lastBarDrawn;
    }
}

void BarAnimation::DrawEditorPattern() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !EditorPatternObject) return;
    LoadAssets();
    const std::string& direction = s->AnimationDirection;
    Handle<GameObject> pattern = GameObject::Create("Pattern Object", EditorPatternObject->transform());
    auto renderer = pattern->AddComponent<SpriteRenderer>();
    renderer->drawMode = SpriteDrawMode::Sliced;
    if (direction == "right" || direction == "left") {
        renderer->sprite = patternSprite_;
        renderer->size = {s->sceneWidth, s->animationHeight};
    } else {
        renderer->sprite = paddedPatternSprite_;
        // Width and height are swapped because the sprite is turned by -90 degrees below: its long
        // side, animationHeight, ends up vertical.
        renderer->size = {s->animationHeight, s->animationWidth};
        const Vector3 own = transform()->localEulerAngles();
        pattern->transform()->SetLocalEulerAngles({own.x, own.y, -90});
    }
    const bool known =
        direction == "right" || direction == "left" || direction == "up" || direction == "down";
    pattern->transform()->localPosition =
        known ? Vector3{0, s->sceneHeight - s->animationHeight + s->animationHeight / 2, 0.5f}
              : Vector3{0, 0, 0.5f};
}
