#pragma once
// The background picture or video layer behind the notes.

#include <memory>
#include <string>

#include "platform/scene.h"

class VideoPlayer;

class Background : public Component {
  public:
    static inline Handle<Background> Instance;

    void Awake() override;
    void SetBackgroundFrame() {}

    // What the settings dispatcher and the preferences load call; they do nothing until the
    // background layer lands.
    void ChangeTrackBackgroundImageTo(const std::string& /*file*/) {}
    Routine LoadBackground() { co_return; }
    void ToggleBackground() {}

    // The background video as the media hub starts and pauses it with the track; empty until the
    // background layer lands.
    bool BackgroundLoaded = false;
    Handle<GameObject> BackgroundVideo;
    std::shared_ptr<VideoPlayer> BackgroundPlayer;
    std::shared_ptr<VideoPlayer> BackgroundMediaPlayer;
    void SetBackgroundVideoOpacity(float /*alpha*/) {}
};
