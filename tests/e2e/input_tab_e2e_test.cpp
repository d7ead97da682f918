// The input tab's no-microphone cover as a user meets it: it lies over the audio list while the
// microphone may not be used, and a tap on it goes to the cover, not to the list beneath.

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "support/scene_harness.h"
#include "support/shown_objects.h"
#include "ui/settings_panels/tabs/SettingsInput.h"

namespace {

class InputTabJourney : public SceneHarness {};

TEST_F(InputTabJourney, ATapOnTheNoMicrophoneCoverGoesToTheCover) {
    StartProgram();
    ClickShown("InputButton", 3);
    UIManager& ui = *UIManager::Instance;
    ASSERT_TRUE(ui.SettingsInput) << "the input tab is open";
    GameObject* cover = ui.SettingsInput->AudioInputNoMicPermissionOverlay.Get();
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->activeInHierarchy()) << "the microphone may be used here: no cover";

    // The state of a system that withholds the microphone: the cover over the list.
    cover->SetActive(true);
    ScrollIntoView(*cover);
    Frame(2);
    const Image frame = KeepShot(ReadFrame(), "input-tab-cover");
    const Rect r = GetRect(cover)->WorldRect();
    const Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
    const std::vector<RaycastResult> hits = Events().RaycastAll(centre);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject, cover) << "the cover is what a tap there meets";
    Handle<Button> tap = cover->GetComponent<Button>();
    ASSERT_TRUE(tap) << "the cover answers a tap";
    EXPECT_TRUE(tap->IsInteractable());
    // Drawn over the list: darker than the list around it.
    const uint8_t* inside = frame.At(int(centre.x), frame.height - 1 - int(centre.y));
    EXPECT_LT(inside[0] + inside[1] + inside[2], 3 * 40);

    // A tap where the list's first row lies under the cover.
    const int selected = hub->selectedAudioInput;
    ClickAt({centre.x, r.yMax() - 20});
    Frame(2);
    EXPECT_EQ(hub->selectedAudioInput, selected) << "the tap picked no audio input under the cover";
    // The tutorial for granting the microphone belongs to the systems that ask for it; this one
    // shows none.
    EXPECT_FALSE(ui.ModalWindowTutorial);
    EXPECT_TRUE(cover->activeInHierarchy());
}

}  // namespace
