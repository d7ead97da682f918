// The saber layer's quad: its turn and size from the video's aspect, its shader values, and the
// reset of the saber settings.

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/render/render.h"
#include "platform/media/video.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/SaberSettings.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

// Width over height of the saber video on the back end in use; 1 when it cannot be read.
float SaberAspect(SceneSingleton& s) {
    float aspect = 1;
    if (s.GetUseAVProVideo()) {
        MIDIControl* media = MIDIControl::Instance.Get();
        VideoPlayer* p = media ? media->saberMediaPlayer.get() : nullptr;
        if (p && p->hasMediaInfo() && p->width() >= 1 && p->height() >= 1)
            aspect = static_cast<float>(p->width()) / static_cast<float>(p->height());
    } else {
        UIManager* ui = UIManager::Instance.Get();
        VideoPlayer* p = ui ? ui->keyboardSaberPlayer.get() : nullptr;
        if (std::shared_ptr<Texture> t = p ? p->texture() : nullptr)
            aspect = static_cast<float>(t->width()) / static_cast<float>(t->height());
    }
    if (!std::isfinite(aspect) || aspect <= 0) aspect = 1;
    return aspect;
}

}  // namespace

std::optional<Rect> KeyboardAnimation::SaberScreenRect() const {
    const Renderer* r = keyboardSaberRenderer.Get();
    if (!r || !ShownSaberPlayer()) return std::nullopt;
    const Handle<MeshFilter> filter = r->gameObject()->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return std::nullopt;
    const Bounds b = filter->sharedMesh->bounds();
    const Matrix4x4 world = r->transform()->localToWorldMatrix();
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Camera* camera : Camera::All()) {
        if (!camera->isActiveAndEnabled() || camera->targetTexture || !r->VisibleTo(camera->cullingMask)) continue;
        for (int c = 0; c < 8; ++c) {
            const Vector3 corner{b.center.x + ((c & 1) ? b.extents.x : -b.extents.x),
                                 b.center.y + ((c & 2) ? b.extents.y : -b.extents.y),
                                 b.center.z + ((c & 4) ? b.extents.z : -b.extents.z)};
            const Vector3 p = camera->WorldToScreenPoint(world.MultiplyPoint(corner));
            if (!camera->orthographic && p.z <= 0) return std::nullopt;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    if (x1 < x0 || !std::isfinite(x0 + y0 + x1 + y1)) return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void KeyboardAnimation::SetSaberVideoFrame() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !keyboardSaber) return;
    Transform* t = keyboardSaber->transform();
    t->SetEulerAngles({90, -90, 90});
    const float aspect = SaberAspect(*s);
    const float x = s->sceneWidth / 10 * s->KeyboardScale * s->SaberScale / 100;
    float z = s->KeyboardScale * (s->sceneWidth / aspect / 10) * s->SaberScale / 100;
    MIDIControl* media = MIDIControl::Instance.Get();
    if (!(media && media->FlipVideo())) z = -z;
    t->localScale = {x, 0, z};
}

void KeyboardAnimation::UpdateSaberProperties() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || s->VFXSaberOn) return;
    // The editor keeps the saber hidden whatever its switch says.
    if (keyboardSaber) keyboardSaber->SetActive(s->KeyboardSaberOn && !s->MIDIEditingOn);
    // A hidden saber's video stands still: its new pictures would only cost frames nobody sees.
    if (!s->KeyboardSaberOn) {
        if (keyboardSaberPlayer) keyboardSaberPlayer->Pause();
        if (MIDIControl* media = MIDIControl::Instance.Get(); media && media->saberMediaPlayer)
            media->saberMediaPlayer->Pause();
    }
    if (Renderer* r = keyboardSaberRenderer.Get()) {
        r->GetPropertyBlock(keyPropertyBlock);
        keyPropertyBlock.SetFloat("_Threshold", s->SaberThreshold);
        keyPropertyBlock.SetFloat("_Softness", s->SaberSoftness);
        keyPropertyBlock.SetFloat("_BlendFactor", s->SaberBlendFactor);
        keyPropertyBlock.SetFloat("_SaberOpacity", s->SaberOpacity / 100);
        r->SetPropertyBlock(keyPropertyBlock);
    }
    if (SaberAdditiveMaterial)
        SaberAdditiveMaterial->SetFloat("_Opacity", s->SaberOpacity * (s->SaberBrightness * 0.18f + 0.64f) / 100);
}

void KeyboardAnimation::ResetSaberSettings() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->SaberBrightness = 1;
    s->SaberBlendFactor = 0.15f;
    s->SaberCenterOn = s->SaberDistortionOn = s->SaberGlowOn = s->SaberFogOn = true;
    s->SaberOpacity = 100;
    s->SaberSpeed = 1;
    s->SaberThreshold = 0.12f;
    s->SaberSoftness = 0.3f;
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    UpdateSaberProperties();
    if (UIManager* ui = UIManager::Instance.Get(); ui && ui->SaberSettings) ui->SaberSettings->SetControls();
}
