#pragma once
// A render started as a user starts one, for tests and benches alike: the settings window's Video
// button opens the Create Video panel, the range and the size are set as its controls leave them,
// and its Render button is clicked, both buttons through the UI event system. The save dialog that
// follows is the caller's.

#include <functional>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/scene.h"
#include "platform/ui/events.h"
#include "platform/ui/selectable.h"
#include "playback/MIDIControl.h"
#include "render/CreateVideo.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"

struct RenderRequest {
    float seconds = 1;   // of the piece from its start
    int framerate = 30;  // frames a second
    bool sound = true;   // the render's sound pass
    int width = 320, height = 180;
    // A stored size outside the resolution table keeps the size above.
    const char* resolution = "small";
};

namespace renderbuttons {
inline GameObject* Below(Transform* parent, const std::string& name) {
    for (Transform* child : parent->children())
        if (child->gameObject()->name == name) return child->gameObject();
        else if (GameObject* found = Below(child, name)) return found;
    return nullptr;
}
}  // namespace renderbuttons

// Clicks through to the Render button; `frame` runs one frame of the program. Gives what went
// wrong, or an empty text once Render was clicked.
inline std::string ClickRender(const RenderRequest& r, const std::function<void()>& frame) {
    SceneSingleton* scene = SceneSingleton::Instance.Get();
    MIDIControl* hub = MIDIControl::Instance.Get();
    if (!scene || !hub || !scene->UIManager) return "the scene is not started";
    UIManager& ui = *scene->UIManager;
    scene->RenderFramerate = r.framerate;
    scene->RenderAspectRatio = "16:9";
    scene->RenderAudio = r.sound;
    scene->VideoResolution = r.resolution;
    if (!ui.SettingsPanel || !ui.SettingsPanel->activeInHierarchy()) ui.OpenSettingsPanel(false);
    frame();
    if (!ui.SettingsPanelClass || !ui.SettingsPanelClass->CreateVideoButton) return "the settings window has no Video button";
    EventSystem& events = *EventSystem::Get();
    events.readMouse = false;  // the synthetic pointer, not the window's idle mouse, drives the UI
    events.Click(ui.SettingsPanelClass->CreateVideoButton->gameObject());
    frame();
    if (!ui.CreateVideo || !ui.CreateVideoParentPanel) return "the Video button did not open the Create Video panel";
    frame();
    // Once the view is in the render's aspect.
    scene->videoWidth = r.width;
    scene->videoHeight = r.height;
    hub->trackRenderStartTime = 0;
    hub->trackRenderEndTime = r.seconds;
    hub->trackRenderDuration = r.seconds;
    GameObject* render = renderbuttons::Below(ui.CreateVideoParentPanel->transform(), "RenderButton");
    if (!render || !render->activeInHierarchy()) return "the Create Video panel shows no Render button";
    events.Click(render);
    frame();
    return {};
}
