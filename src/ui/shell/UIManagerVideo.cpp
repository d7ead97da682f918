// The performance-video layer: its objects, and its place, size, crop and look in the view.

#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/render/render.h"
#include "platform/media/video.h"
#include "platform/devices/window.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "ui/shell/VideoObject.h"
#include "visuals/scene/KeyboardAnimation.h"

// Keeps a textured quad and its sliced border in step with the scene's video settings.
// UpdateVideoFrame builds both on its first run with a window, then rewrites position, size, crop
// and colour on each call. The container handle doubles as the "already built" mark. The quad's
// renderer is handed to MIDIControl, and the update reads it back from there, so without
// MIDIControl nothing is laid out. The measured aspect is kept in performanceVideoAspect, which
// GetVideoScaleY divides by.
void UIManager::BuildPerformanceVideoObjects() {
    // The quad's mesh and material live in the GL context.
    if (performanceVideoContainer || !Window::Main()) return;
    performanceVideoContainer = GameObject::Create("PerformanceVideoContainer", transform());
    performanceVideoObject = GameObject::Create("PerformanceVideoTexture", performanceVideoContainer->transform());
    performanceVideoObject->AddComponent<MeshFilter>()->SetMesh(Mesh::Plane());
    performanceVideoObject->AddComponent<VideoObject>();
    Handle<MeshRenderer> renderer = performanceVideoObject->AddComponent<MeshRenderer>();
    // The clone keeps the render queue that UpdateVideoFrame sets off the loaded material. If the
    // material does not load, the quad has none and the queue step is skipped.
    if (std::shared_ptr<Material> m = Material::TryLoad("PerformanceVideoMaterial")) renderer->SetSharedMaterial(m->Clone());
    performanceVideoUI = GameObject::Create("PerformanceVideoBorder", performanceVideoContainer->transform());
    performanceVideoBorder = performanceVideoUI->AddComponent<SpriteRenderer>();
    performanceVideoBorder->drawMode = SpriteDrawMode::Sliced;
    performanceVideoUI->SetActive(false);
    performanceVideoContainer->SetActive(false);
    if (MIDIControl* media = MIDIControl::Instance.Get()) media->performanceVideoRenderer = renderer;
}

void UIManager::UpdateVideoFrame() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!s || !media) return;
    BuildPerformanceVideoObjects();
    if (!performanceVideoObject) return;
    const bool mediaPlayer = s->GetUseAVProVideo();
    MeshRenderer* renderer = media->performanceVideoRenderer.Get();
    if (!renderer) return;
    // LightsAboveAndBelow wins when both light flags are set; 3150 applies only when neither is.
    if (std::shared_ptr<Material> m = renderer->sharedMaterial())
        m->SetRenderQueue(s->LightsAboveAndBelow ? 3120 : s->LightsAboveVideo ? 3105 : 3150);

    // Starting from the renderer's present block keeps the crop and size values of the last layout
    // when the player has no frame to measure below.
    MaterialPropertyBlock block;
    renderer->GetPropertyBlock(block);
    const Color tint(1, 1, 1, s->VideoOpacity / 100);
    block.SetColor("_BaseColor", tint);
    block.SetColor("_Color", tint);
    block.SetFloat("_Brightness", s->VideoBrightness);
    block.SetFloat("_Contrast", s->VideoContrast);
    block.SetFloat("_Hue", s->VideoHue);
    block.SetFloat("_Saturation", s->VideoSaturation);
    block.SetFloat("_Rotation", mediaPlayer ? -s->VideoRotation : s->VideoRotation);
    block.SetFloat("_Distortion", s->VideoDistortion * 0.1f);

    VideoPlayer* player = (mediaPlayer ? media->performanceMediaPlayer : media->performanceVideoPlayer).get();
    // The engine player must have a frame, while the media player gets through without one: until
    // its size is known the quad is laid out square, with the last known ForceRotateVideo.
    if (player && (mediaPlayer || player->hasFrame())) {
        performanceVideoAspect = 1;
        float aspect = 1;
        bool rotate = media->ForceRotateVideo;
        int width = 0, height = 0;
        if (mediaPlayer) {
            if (player->hasMediaInfo() && player->width() >= 1 && player->height() >= 1) {
                width = player->width();
                height = player->height();
            }
        } else {
            width = player->currentFrame().width;
            height = player->currentFrame().height;
        }
        if (width >= 1 && height >= 1) {
            // The aspect is long side over short side, so it is at least 1: 1080 by 1920 gives
            // rotate = true and 1.78, and 1920 by 1080 gives the same 1.78 without the turn.
            rotate = width < height;
            aspect = rotate ? float(height) / float(width) : float(width) / float(height);
        }
        if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
        media->ForceRotateVideo = rotate;
        performanceVideoAspect = aspect;

        const float w = s->VideoScale / 100 * s->sceneWidth;
        const float h = w / aspect;
        const float keyboardTop = KeyboardAnimation::Instance ? KeyboardAnimation::Instance->keyboardTop : 0.0f;
        // At position 0 the visible top edge sits on keyboardTop. With h = 5 and a top crop of 20,
        // the centre goes 2.5 down and 1 up, which makes up for the strip cut away.
        performanceVideoContainer->transform()->localPosition = {
            s->VideoPositionLeftRight / 100 * s->sceneWidth,
            keyboardTop + s->sceneHeight * s->VideoPositionTopBottom / 100 - h / 2 + h * s->VideoCropTop / 100, -0.15f};

        const float L = s->VideoCropLeft / 100, R = s->VideoCropRight / 100;
        const float T = s->VideoCropTop / 100, B = s->VideoCropBottom / 100;
        // The two players take top and bottom in opposite order, hence the row picked by
        // mediaPlayer. For a turned video the crops move round with the sides, so the user's top
        // crop becomes the texture's left one.
        float crops[4];  // left, right, top, bottom
        if (!rotate) {
            const float upright[2][4] = {{L, R, T, B}, {L, R, B, T}};
            std::copy(upright[mediaPlayer], upright[mediaPlayer] + 4, crops);
        } else {
            const float turnedCrops[2][4] = {{T, B, R, L}, {T, B, L, R}};
            std::copy(turnedCrops[mediaPlayer], turnedCrops[mediaPlayer] + 4, crops);
        }
        block.SetFloat("_CropLeft", crops[0]);
        block.SetFloat("_CropRight", crops[1]);
        block.SetFloat("_CropTop", crops[2]);
        block.SetFloat("_CropBottom", crops[3]);

        Vector3 scale = rotate ? Vector3{h / 10, 0, w / 10} : Vector3{w / 10, 0, h / 10};
        // The shader gets the size before the flip, so mirroring the quad does not hand it a
        // negative height.
        block.SetFloat("_Width", scale.x);
        block.SetFloat("_Height", scale.z);
        if (media->FlipVideo()) scale.z = -scale.z;
        performanceVideoObject->transform()->localScale = scale;

        performanceVideoUI->transform()->localScale = {1, 1, 1};
        if (performanceVideoBorder) performanceVideoBorder->size = {w + 0.22f, h + 0.22f};
        const Vector3 own = transform()->localEulerAngles();
        performanceVideoUI->transform()->SetLocalEulerAngles({own.x, own.y, s->VideoRotation});
        performanceVideoColliderSize = {0.5f / scale.x + 10, 1, 0.5f / scale.z + 10};
    }
    // Runs even without a frame, so the angle follows the setting at once. At rotation 0 a
    // landscape video gets 90 about x and a portrait one 0.
    performanceVideoObject->transform()->SetLocalEulerAngles(
        {media->ForceRotateVideo ? s->VideoRotation : s->VideoRotation + 90, -90, 90});
    // None of the values set on the block take effect until this call.
    renderer->SetPropertyBlock(block);
}

void UIManager::ColorPerformanceVideoButton(Color colour) {
    performanceVideoButtonColor = colour;
}
