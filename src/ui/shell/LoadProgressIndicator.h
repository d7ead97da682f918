#pragma once
// What a long MIDI load shows while its file is read off the frame: "Loading MIDI" over a bar
// with the share read so far, in the middle of the window over everything, until the load ends.

#include <functional>

#include "platform/core/scene.h"

class Label;
class ProgressBar;
class Transform;

class LoadProgressIndicator : public Component {
  public:
    // Builds the indicator under `canvas`; `progress` (0..1) is read each frame.
    static Handle<LoadProgressIndicator> Open(Transform* canvas, std::function<float()> progress);
    // Removes the indicator's object.
    void Close();
    void Update() override;

    Handle<::Label> title;
    Handle<::ProgressBar> bar;

  private:
    std::function<float()> progress_;
};
