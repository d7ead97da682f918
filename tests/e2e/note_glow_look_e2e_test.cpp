// The glowing notes of a playing piece draw only the part of their halo picture that shows: the
// frame is the one the full halo quads drew, within a few levels, while the quads cover a small part of
// the picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "support/scene_harness.h"
#include "platform/render/scene.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"

namespace {

class NoteGlowLook : public SceneHarness {};

TEST_F(NoteGlowLook, TightHaloQuadsDrawTheFrameTheFullQuadsDrew) {
    StartProgram();
    stepChecks.Waive(StepChecks::ControlsShown);  // the picture is looked at without the window
    if (scene->UIManager->SettingsPanelOpen) scene->UIManager->CloseSettingsPanel(false);
    ASSERT_TRUE(scene->GlowMasterOn && scene->NoteGlowOn) << "the default look has glowing notes";
    hub->StartCoroutine(hub->StartTrack());
    ASSERT_TRUE(RunUntil([&] { return scene->playing; }));
    RunFor(scene->MIDIStartTimeBuffer + 4);

    NoteAnimation& notes = *NoteAnimation::Instance;
    std::map<const Sprite*, std::shared_ptr<Sprite>> fullOf;
    for (const auto& glow : {notes.glowSprite0, notes.glowSprite1, notes.glowSprite2, notes.glowSprite3}) {
        ASSERT_TRUE(glow);
        const Rect drawn = glow->drawnRect(), rect = glow->rect();
        EXPECT_LT(drawn.width * drawn.height, rect.width * rect.height * 0.25f) << "the halo fills a small middle";
        fullOf[glow.get()] = Sprite::Create(glow->texture(), rect, glow->pivot(), glow->pixelsPerUnit(), 0,
                                            SpriteMeshType::FullRect, glow->border());
    }
    const Image tight = ReadFrame();
    int swapped = 0;
    // The notes' own renderers, drawn by them or from the note batch, which bakes them again.
    for (Transform* child : notes.notes->transform()->children()) {
        Handle<Note> note = child->gameObject()->GetComponent<Note>();
        SpriteRenderer* sprite = note ? note->noteSpriteRenderer.Get() : nullptr;
        if (!sprite || !sprite->gameObject()->activeInHierarchy()) continue;
        if (auto it = fullOf.find(sprite->sprite.get()); it != fullOf.end()) {
            sprite->sprite = it->second;
            notes.TouchBatched(*note);
            ++swapped;
        }
    }
    ASSERT_GT(swapped, 10) << "notes glow on the screen";
    const Image full = ReadFrame();
    ASSERT_EQ(full.pixels.size(), tight.pixels.size());
    int largest = 0;
    long differing = 0;
    for (size_t i = 0; i < full.pixels.size(); ++i) {
        const int d = std::abs(int(full.pixels[i]) - int(tight.pixels[i]));
        largest = std::max(largest, d);
        differing += d > 0;
    }
    // The cut quads' corners interpolate the picture's coordinates by other roundings: a few
    // channels move by a few levels, more where a note stands between pixels (the moment the
    // frame is read follows the machine's pace). A halo cut wrongly moves far more, and many more.
    EXPECT_LE(largest, 6) << differing << " channels differ";
    EXPECT_LT(double(differing) / double(full.pixels.size()), 1e-3) << "largest difference " << largest;
}

}  // namespace
