// The active timed colour scheme for the main sequencer's time.

#include "app/SceneSingleton.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"

void MIDIControl::CheckColorSaveTime() {
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    if (!scene) return;
    const std::vector<ColorSaveRecord>& schemes = scene->ColorSaves;
    const int n = static_cast<int>(schemes.size());
    if (n == 0) return;
    if (scene->ColorSaveActiveIndex < 0) {
        scene->ColorSaveActiveIndex = 0;
        scene->ChangeColorSave();
        return;
    }
    if (scene->ColorSaveActiveIndex >= n) {
        scene->ColorSaveActiveIndex = n - 1;
        scene->ChangeColorSave();
        return;
    }
    if (n == 1) return;

    const double t = sequencer ? sequencer->time : 0.0;
    // Comparisons are strict: a time equal to a scheme's start still belongs to the scheme before;
    // scheme 0 covers everything before scheme 1 whatever its own time.
    int wanted = 0;
    if (!(t < schemes[1].Time)) {
        bool found = false;
        for (int k = 1; k <= n - 2 && !found; ++k) {
            if (t > schemes[k].Time && t <= schemes[k + 1].Time) {
                wanted = k;
                found = true;
            }
        }
        if (!found && t > schemes[n - 1].Time) wanted = n - 1;
    }
    if (wanted != scene->ColorSaveActiveIndex) {
        scene->ColorSaveActiveIndex = wanted;
        scene->ChangeColorSave();
    }
}
