// The performance video's transform box, its mesh renderer, the top crop that keeps the quad in
// place, and the switch between the two video back ends.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/render/render.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/VideoSettings.h"
#include "ui/shell/UIManager.h"
#include "ui/shell/VideoObject.h"

void UIManager::HideTransformBoxes() {
    if (performanceVideoUI) performanceVideoUI->SetActive(false);
    if (performanceVideoObject)
        if (auto box = performanceVideoObject->GetComponent<VideoObject>()) box->mouseOperation.clear();
}

void UIManager::ToggleVideoTransformBox() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && s->VideoTransformBoxOn && performanceVideoUI)
        performanceVideoUI->SetActive(true);
    else
        HideTransformBoxes();
}

void UIManager::EnableVideoMeshRenderer() {
    SetVideoMeshRenderer(true);
}

void UIManager::DisableVideoMeshRenderer() {
    SetVideoMeshRenderer(false);
}

void UIManager::SetVideoMeshRenderer(bool on) {
    if (SceneSingleton* s = SceneSingleton::Instance.Get()) s->VideoRendererEnabled = on;
    // Without the renderer the engine player's frames are decoded but drawn nowhere.
    if (MIDIControl* media = MIDIControl::Instance.Get(); media && media->performanceVideoRenderer)
        media->performanceVideoRenderer->SetEnabled(on);
}

float UIManager::GetVideoScaleY() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return 0;
    const float aspect = performanceVideoAspect != 0 ? performanceVideoAspect : 1;
    return s->VideoScale / 100 * (s->sceneWidth / aspect);
}

void UIManager::UpdatePositionTopBottomFromCropTop(float previousTop) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || s->sceneHeight == 0) return;
    // The layout raises the quad by the top crop's share of its height; this takes the change back.
    const float moved = (s->VideoCropTop - previousTop) * -GetVideoScaleY() / s->sceneHeight;
    // Without a measurable video (no aspect yet) the position stays as it is.
    if (!std::isfinite(moved)) return;
    s->VideoPositionTopBottom = std::clamp(s->VideoPositionTopBottom + moved, -100.0f, 100.0f);
    if (::VideoSettings* panel = VideoSettings.Get()) panel->SetControls();
    s->SavePiecesXML(true, false);
    UpdateVideoFrame();
}

void UIManager::VideoFrameworkControlAction(int segment) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    if (segment == 1) s->UseAVProVideo = true;
    else if (segment == 0) s->UseAVProVideo = false;
    if (::Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    if (MIDIControl* media = MIDIControl::Instance.Get())
        media->StartCoroutine(media->SwitchVideoFrameworks(false, false));
}
