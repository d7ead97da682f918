#pragma once
// The background picture or video layer behind the notes.

#include <memory>
#include <string>

#include "platform/core/scene.h"

class VideoPlayer;
class Material;
class MeshRenderer;

class Background : public Component {
  public:
    static inline Handle<Background> Instance;

    void Awake() override;
    // Shows the active player's picture on the video quad; the media hub runs the players' clocks
    // (MIDIControl::UpdateVideoPlayers) and calls it after.
    void ShowVideoFrame();

    // The layer's objects, built at first use (they carry renderers): the whole layer, the colour
    // plane's material, the image quad and the video quad.
    Handle<GameObject> BackgroundObject;
    std::shared_ptr<Material> BackgroundMaterial;
    Handle<GameObject> BackgroundImage;
    std::shared_ptr<Material> BackgroundImageMaterial;
    Handle<MeshRenderer> BackgroundImageRenderer;
    Handle<MeshRenderer> BackgroundVideoRenderer;

    // The background video as the media hub starts and pauses it with the track.
    bool BackgroundLoaded = false;
    Handle<GameObject> BackgroundVideo;
    std::shared_ptr<VideoPlayer> BackgroundPlayer;
    std::shared_ptr<VideoPlayer> BackgroundMediaPlayer;

    bool loadingBackgroundVideo = true;
    bool videoLoadFailed = false;
    int backgroundVideoFrame = -1;
    int backgroundVideoSeekFrame = 0;
    bool videoPreparedForStart = false;
    float BackgroundVideoOpacity = 0;
    bool actualBackgroundVideoSeekCompleted = false;
    bool SeekingBuiltinBackgroundVideo = false;
    std::string BackgroundVideoPath;
    // What the players' frame-ready, seek-completed and started events report.
    bool backgroundVideoFrameIsReady = false;
    bool backgroundVideoSeekCompleted = false;
    bool backgroundVideoStarted = false;
    float BackgroundWidth = 1, BackgroundHeight = 1;
    float BackgroundSceneWidth = 1, BackgroundSceneHeight = 1;
    float BackgroundMediaAspect = 1;

    // True for ".mp4", ".mov" and ".webm" in any case.
    bool BackgroundIsVideo();
    std::string GetBackgroundPath();
    Routine LoadBackground();
    Routine LoadBackgroundVideo(std::string path);
    Routine LoadBackgroundImage(std::string path);
    // The engine player's load; started by the media hub's loader after LoadBackgroundBuiltin.
    Routine LoadBackgroundVideoBuiltin();
    // Seeks the video to the track time modulo its length; videoSeekFrameBuffer is only logged.
    Routine SeekBackgroundVideoTime(int videoSeekFrameBuffer, bool forcePlay);
    void SetBackgroundFrame();
    void SetBackgroundVideoFrame();
    void SetBackgroundImageFrame();
    void SetBackgroundRendererOpacity();
    void SetBackgroundVideoOpacity(float alpha);
    void SetBackgroundImageActive();
    void ToggleBackground();
    float GetBackgroundVideoLength();
    float GetBackgroundVideoFramerate();
    float GetBackgroundVideoFrameLength();
    void ChangeTrackBackgroundImageTo(const std::string& fileName);
    void UnassignBackgroundImage();

  private:
    void BuildLayerObjects();
    // The quads' scale from BackgroundMediaAspect and the scale setting, the full view width at 100 %.
    void SizeFromAspect();
    std::shared_ptr<Material> VideoMaterial();
    // The player of the chosen back end.
    std::shared_ptr<VideoPlayer> ActivePlayer();
};
