#pragma once
// A short render of the loaded piece, started as a user starts one: the Create Video panel open, a
// small 16:9 video of the range's first seconds, then its Render button.

#include <gtest/gtest.h>

#include "render/CreateVideo.h"
#include "support/scene_harness.h"

class ShortRenderHarness : public SceneHarness {
  protected:
    // `seconds` of the piece from its start at `framerate` frames a second, with the render's
    // sound or without. The save dialog that follows is the caller's.
    void StartShortRender(float seconds, int framerate = 30, bool sound = true) {
        scene->RenderFramerate = framerate;
        scene->RenderAspectRatio = "16:9";
        scene->VideoResolution = "small";  // a stored size outside the table keeps the size below
        scene->RenderAudio = sound;
        UIManager* ui = scene->UIManager.Get();
        ui->OpenCreateVideoPanel();
        ASSERT_TRUE(ui->CreateVideo);
        Frame();
        // Once the view is in the render's aspect.
        scene->videoWidth = 320;
        scene->videoHeight = 180;
        hub->trackRenderStartTime = 0;
        hub->trackRenderEndTime = seconds;
        hub->trackRenderDuration = seconds;
        ui->CreateVideo->RenderButtonAction();
    }
};
