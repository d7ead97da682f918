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
    // Stays at 1, a square, whenever the player, its media information or its texture is not there
    // yet.
    float aspect = 1;
    if (s.GetUseAVProVideo()) {
        MIDIControl* media = MIDIControl::Instance.Get();
        VideoPlayer* p = media ? media->saberMediaPlayer.get() : nullptr;
        // Both sides must be at least 1, which also rules out a division by zero.
        if (p && p->hasMediaInfo() && p->width() >= 1 && p->height() >= 1)
            aspect = static_cast<float>(p->width()) / static_cast<float>(p->height());
    } else {
        UIManager* ui = UIManager::Instance.Get();
        VideoPlayer* p = ui ? ui->keyboardSaberPlayer.get() : nullptr;
        if (std::shared_ptr<Texture> t = p ? p->texture() : nullptr)
            aspect = static_cast<float>(t->width()) / static_cast<float>(t->height());
    }
    // The texture branch divides without checking the height, so a zero height arrives here as
    // infinity or NaN and becomes 1.
    if (!std::isfinite(aspect) || aspect <= 0) aspect = 1;
    return aspect;
}

}  // namespace

namespace {

// The quad's local point at texture coordinate `uv`: the mesh is a flat grid, so its points run
// linearly with their coordinates; found from a vertex and its neighbours along u and along v.
std::optional<Vector3> LocalAt(const Mesh& mesh, Vector2 uv) {
    const std::vector<Vector3>& p = mesh.vertices();
    const std::vector<Vector2>& t = mesh.uv();
    // Points and coordinates are paired by index, so a mesh without one coordinate for each vertex
    // cannot be used.
    if (p.empty() || t.size() != p.size()) return std::nullopt;
    int alongU = -1, alongV = -1;
    for (size_t i = 1; i < p.size(); ++i) {
        // The comparison is exact, which suits a grid whose rows and columns repeat the same
        // coordinates. It also makes sure the divisors below are not zero.
        if (alongU < 0 && t[i].y == t[0].y && t[i].x != t[0].x) alongU = static_cast<int>(i);
        if (alongV < 0 && t[i].x == t[0].x && t[i].y != t[0].y) alongV = static_cast<int>(i);
    }
    if (alongU < 0 || alongV < 0) return std::nullopt;
    // Expresses the wanted point in steps from vertex 0 to its neighbours. If vertex 0 is at u = 0
    // and the neighbour at u = 0.1, then u = 0.5 lies five steps along.
    const float du = (uv.x - t[0].x) / (t[alongU].x - t[0].x), dv = (uv.y - t[0].y) / (t[alongV].y - t[0].y);
    return p[0] + (p[alongU] - p[0]) * du + (p[alongV] - p[0]) * dv;
}

}  // namespace

// Gives the screen box of the part `uv` of the saber picture, over all cameras that draw it to the
// screen. No value means the box cannot be determined, so a caller must not read it as nothing
// visible; that case is an empty rectangle.
std::optional<Rect> KeyboardAnimation::SaberScreenRect(const Rect& uv) const {
    const Renderer* r = keyboardSaberRenderer.Get();
    if (!r || !ShownSaberPlayer()) return std::nullopt;
    const Handle<MeshFilter> filter = r->gameObject()->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return std::nullopt;
    const Mesh& mesh = *filter->sharedMesh;
    const Bounds b = mesh.bounds();
    // A part that covers the whole picture needs no lookup on the quad, as the mesh bounds already
    // enclose it.
    const bool whole = uv.x <= 0 && uv.y <= 0 && uv.xMax() >= 1 && uv.yMax() >= 1;
    // The corners of the box around the part shown: the mesh's bounds, or the part's four corners
    // on the quad.
    std::vector<Vector3> corners;
    for (int c = 0; c < 8; ++c) corners.push_back(b.Corner(c));
    if (!whole) {
        if (uv.width <= 0 || uv.height <= 0) return Rect(0, 0, 0, 0);
        std::vector<Vector3> part;
        for (Vector2 at : {Vector2{uv.x, uv.y}, Vector2{uv.xMax(), uv.y}, Vector2{uv.x, uv.yMax()},
                           Vector2{uv.xMax(), uv.yMax()}})
            if (std::optional<Vector3> p = LocalAt(mesh, at)) part.push_back(*p);
        // If even one corner could not be found, the corners of the full bounds stay in use; that
        // box is larger but still encloses the part.
        if (part.size() == 4) corners = std::move(part);
    }
    const Matrix4x4 world = r->transform()->localToWorldMatrix();
    // The limits start inside out, so the first corner replaces all four, and they stay that way
    // if no camera qualifies.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Camera* camera : Camera::All()) {
        // Cameras that draw into a texture are left out, since their pixels are not screen pixels.
        if (!camera->isActiveAndEnabled() || camera->targetTexture || !r->VisibleTo(camera->cullingMask)) continue;
        for (const Vector3& corner : corners) {
            const Vector3 p = camera->WorldToScreenPoint(world.MultiplyPoint(corner));
            // A point behind a perspective camera has no meaningful screen position, so one such
            // corner makes the whole box unknown.
            if (!camera->orthographic && p.z <= 0) return std::nullopt;
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    // x1 < x0 means no camera saw the quad. Adding the four limits tests them together, because a
    // single infinity or NaN makes the sum non-finite.
    if (x1 < x0 || !std::isfinite(x0 + y0 + x1 + y1)) return std::nullopt;
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// Switches the renderer between the two saber materials and the single combined one. The combined
// one is only taken when both draws would use the same picture and base colour. On false the
// renderer keeps the materials it had.
bool KeyboardAnimation::DrawSaberInOneDraw(bool one) {
    Renderer* r = keyboardSaberRenderer.Get();
    if (!r || !SaberMaterial || !SaberAdditiveMaterial || !SaberCombinedMaterial) return false;
    if (!one) {
        r->SetSharedMaterials({SaberMaterial, SaberAdditiveMaterial});
        return true;
    }
    // The renderer's values stand for both draws; the rest are the materials' own.
    MaterialPropertyBlock block;
    r->GetPropertyBlock(block);
    // A picture set in the renderer's block overrides both materials, so their own textures only
    // need to match when the block has none.
    for (const char* picture : {"_BaseMap", "_ColorMap"})
        if (!block.HasProperty(picture) && SaberMaterial->GetTexture(picture) != SaberAdditiveMaterial->GetTexture(picture))
            return false;
    if (!block.HasProperty("_BaseColor") && SaberMaterial->GetColor("_BaseColor") != SaberAdditiveMaterial->GetColor("_BaseColor"))
        return false;
    // The copy comes first, because it would overwrite the _Opacity taken from the additive
    // material on the next line. That value is read at this moment, so a later change of opacity
    // needs another call.
    SaberCombinedMaterial->properties() = SaberMaterial->properties();
    SaberCombinedMaterial->SetFloat("_Opacity", SaberAdditiveMaterial->GetFloat("_Opacity"));
    r->SetSharedMaterials({SaberCombinedMaterial});
    return true;
}

void KeyboardAnimation::SetSaberVideoFrame() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !keyboardSaber) return;
    Transform* t = keyboardSaber->transform();
    t->SetEulerAngles({90, -90, 90});
    const float aspect = SaberAspect(*s);
    // SaberScale is a percentage. With a scene width of 20, a KeyboardScale of 1, a SaberScale of
    // 100 and an aspect of 2, x is 2 and z is 1 before its sign is set.
    const float x = s->sceneWidth / 10 * s->KeyboardScale * s->SaberScale / 100;
    float z = s->KeyboardScale * (s->sceneWidth / aspect / 10) * s->SaberScale / 100;
    MIDIControl* media = MIDIControl::Instance.Get();
    // The quad is mirrored along z unless the video is flipped; without a MIDIControl it counts as
    // not flipped.
    if (!(media && media->FlipVideo())) z = -z;
    t->localScale = {x, 0, z};
}

void KeyboardAnimation::UpdateSaberProperties() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    // With VFXSaberOn nothing here is touched, neither visibility, playback nor shader values.
    if (!s || s->VFXSaberOn) return;
    // The editor keeps the saber hidden whatever its switch says.
    if (keyboardSaber) keyboardSaber->SetActive(s->KeyboardSaberOn && !s->MIDIEditingOn);
    // A hidden saber's video stands still: its new pictures would only cost frames nobody sees.
    if (!s->KeyboardSaberOn) {
        // Both possible players are paused, so it does not matter which back end is in use.
        if (keyboardSaberPlayer) keyboardSaberPlayer->Pause();
        if (MIDIControl* media = MIDIControl::Instance.Get(); media && media->saberMediaPlayer)
            media->saberMediaPlayer->Pause();
    }
    if (Renderer* r = keyboardSaberRenderer.Get()) {
        // The block is read from the renderer first because SetPropertyBlock replaces it as a
        // whole; values set elsewhere would otherwise be lost.
        r->GetPropertyBlock(keyPropertyBlock);
        keyPropertyBlock.SetFloat("_Threshold", s->SaberThreshold);
        keyPropertyBlock.SetFloat("_Softness", s->SaberSoftness);
        keyPropertyBlock.SetFloat("_BlendFactor", s->SaberBlendFactor);
        keyPropertyBlock.SetFloat("_SaberOpacity", s->SaberOpacity / 100);
        r->SetPropertyBlock(keyPropertyBlock);
    }
    // Brightness acts through the opacity of the additive draw. At opacity 100 and brightness 1
    // the result is 0.18 + 0.64, or 0.82; at brightness 0 it is still 0.64.
    if (SaberAdditiveMaterial)
        SaberAdditiveMaterial->SetFloat("_Opacity", s->SaberOpacity * (s->SaberBrightness * 0.18f + 0.64f) / 100);
}

// Puts back the look of the saber but leaves KeyboardSaberOn and SaberScale as they are. The
// values are assigned first, then saved, applied to the renderer and shown in the panel, so all of
// these see the new ones.
void KeyboardAnimation::ResetSaberSettings() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->SaberBrightness = 1;
    s->SaberBlendFactor = 0.15f;
    s->SaberCenterOn = s->SaberDistortionOn = s->SaberGlowOn = s->SaberFogOn = true;
    // Opacity is kept in percent and divided by 100 in UpdateSaberProperties.
    s->SaberOpacity = 100;
    s->SaberSpeed = 1;
    s->SaberThreshold = 0.12f;
    s->SaberSoftness = 0.3f;
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    UpdateSaberProperties();
    if (UIManager* ui = UIManager::Instance.Get(); ui && ui->SaberSettings) ui->SaberSettings->SetControls();
}
