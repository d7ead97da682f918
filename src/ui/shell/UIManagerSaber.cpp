// The saber's colour texture and its binding, the keyboard gradient, and what the engine saber
// player's events record.

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/scene.h"
#include "platform/render/texture.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteColorMath.h"
#include "visuals/scene/KeyboardAnimation.h"

// Builds the saber's gradient texture and binds it to the saber, and keeps the keyboard gradient
// in step with the scene's colours. SetOverlayColor drives the work: the note side updates first,
// then the gradients are built if the colour mode is "gradient", and last the texture goes to the
// saber renderer and the additive material. The texture is shared through the overlay colours held
// by NoteAnimation, so a later call can reuse it. The video player callbacks stand apart and just
// record state in members.
std::shared_ptr<Texture> UIManager::GenerateSaberGradient(const std::vector<Color>& colors, TextureWrapMode wrapMode,
                                                          FilterMode filterMode, bool linear, bool /*spareFlag*/) {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return nullptr;
    Log("GenerateSaberGradient");
    std::vector<Color> bright;
    for (const Color& c : colors) bright.push_back(notecolor::GetColorWithBrightness(c, s->SaberBrightnessColor));
    // Stored before the gradient is checked, so it also changes when the build fails and null is
    // returned.
    saberTextureBrightness = s->SaberBrightnessColor;
    std::string error, warning;
    // Points beyond the stored ones count as 1, the end of the gradient.
    std::vector<float> points = s->GradientPoints;
    // Stored points {0, 0.5} become {0, 0.5, 1, 1, 1, 1, 1, 1}. The padding is made on a copy, so
    // the scene's own list keeps its length, and the key loop below can index up to eight points.
    if (points.size() < 8) points.resize(8, 1.0f);
    const notecolor::Gradient gradient =
        notecolor::BuildGradient(bright, s->NumberOfGradientColors, points, &error, &warning);
    if (!error.empty()) {
        Log(error);
        return nullptr;
    }
    if (!warning.empty()) Log(warning);
    const int n = std::min(s->NumberOfGradientColors, 8);
    SaberGradientColorKeys.clear();
    SaberGradientAlphaKeys.clear();
    for (int j = 0; j < n; ++j) {
        // When fewer colours than keys are given, the last one repeats: with three colours and n =
        // 5, keys 3 and 4 both take colour 2.
        const Color c = bright[std::min<size_t>(size_t(j), bright.size() - 1)];
        SaberGradientColorKeys.push_back({c, points[size_t(j)]});
        // Alpha keys are spread evenly instead of following the points: n = 5 gives 0, 0.25, 0.5,
        // 0.75 and 1. A single key sits at 0, which avoids dividing by zero.
        SaberGradientAlphaKeys.push_back({c.a, n > 1 ? static_cast<float>(j) / static_cast<float>(n - 1) : 0});
    }

    const int w = static_cast<int>(saberGradientWidth), h = static_cast<int>(saberGradientHeight);
    std::shared_ptr<Texture> tex = Texture::Create(w, h, TextureFormat::RGBA8, false, linear);
    tex->SetWrapMode(wrapMode);
    tex->SetFilterMode(filterMode);
    // The saber follows the bottom row of the overlay gradient: its colour depends on x only.
    const std::string& direction = s->GradientDirection;
    const bool known = direction == "horizontal" || direction == "vertical" || direction == "diagonal" ||
                       direction == "diagonalDown";
    // For an unknown direction no pixel is written, yet the texture is still applied and returned.
    if (known) {
        std::vector<Color32>& px = tex->pixels32();
        for (int x = 0; x < w; ++x) {
            // Dividing by w keeps fx below 1: at a width of 256 the last column gets 255/256,
            // about 0.996.
            const float fx = static_cast<float>(x) / static_cast<float>(w);
            // "vertical" has no branch below and stays at 0, so the whole saber takes the
            // gradient's first colour. "diagonal" covers 0 up to just under 0.5, and
            // "diagonalDown" 0.5 up to just under 1.
            float t = 0;
            if (direction == "horizontal") t = fx;
            else if (direction == "diagonal") t = fx * 0.5f;
            else if (direction == "diagonalDown") t = fx * 0.5f + 0.5f;
            const Color c = gradient.Evaluate(t);
            const Color32 c8{notecolor::To8Bit(c.r), notecolor::To8Bit(c.g), notecolor::To8Bit(c.b), notecolor::To8Bit(c.a)};
            for (int y = 0; y < h; ++y) px[size_t(y) * size_t(w) + size_t(x)] = c8;
        }
    }
    tex->Apply();
    return tex;
}

void UIManager::KeyboardSaberFrameReady(VideoPlayer* /*player*/, int64_t frameIndex) {
    // The index is stored before the flag is raised, so the flag never announces a frame number
    // that is not there yet.
    keyboardSaberFrame = frameIndex;
    keyboardSaberFrameIsReady = true;
}

void UIManager::KeyboardSaberStarted(VideoPlayer* /*player*/) {
    keyboardSaberStarted = true;
}

void UIManager::KeyboardSaberSeekCompleted(VideoPlayer* /*player*/) {
    keyboardSaberSeekCompleted = true;
}

void UIManager::SetKeyboardGradient(const std::vector<Color>& colors) {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    std::string error, warning;
    notecolor::Gradient gradient =
        notecolor::BuildGradient(colors, s->NumberOfGradientColors, s->GradientPoints, &error, &warning);
    // On an error the previous KeyboardGradient stays in use, since the new one is moved in only
    // at the end.
    if (!error.empty()) {
        Log(error);
        return;
    }
    if (!warning.empty()) Log(warning);
    s->KeyboardGradient = std::move(gradient);
}

void UIManager::SetOverlayColor() {
    ::SceneSingleton* s = SceneSingleton::Instance.Get();
    ::NoteAnimation* notes = ::NoteAnimation::Instance.Get();
    if (!s || !notes) return;
    NoteOverlayColors& colors = notes->overlayColors;
    // The note side rebuilds the overlay texture and the shader globals, and drops the saber
    // texture whenever the saber's gradient must be built again.
    notes->SetOverlayColor();
    if (s->ColorMode == "gradient") {
        SetKeyboardGradient(s->GradientColors);
        // An existing texture is reused, and a custom saber colour prevents building one here. The
        // test must follow the note side's update, which may have just dropped the texture.
        if (!colors.saberTexture && !s->CustomSaberColorOn)
            colors.saberTexture =
                GenerateSaberGradient(s->GradientColors, TextureWrapMode::Clamp, FilterMode::Point, false, false);
        colors.lastSaberBrightnessColor = s->SaberBrightnessColor;
    }
    ::KeyboardAnimation* keyboard = ::KeyboardAnimation::Instance.Get();
    if (!keyboard) return;
    MaterialPropertyBlock& block = keyboard->keyPropertyBlock;
    if (Renderer* saber = keyboard->keyboardSaberRenderer.Get()) {
        // The renderer's block is fetched, two entries are changed and the block is set again, so
        // its other properties are not lost. keyPropertyBlock belongs to the keyboard, so its
        // earlier contents should not be relied on after this.
        saber->GetPropertyBlock(block);
        block.SetColor("_BaseColor", Color(1, 1, 1, 1));
        block.SetTexture("_ColorMap", colors.saberTexture);
        saber->SetPropertyBlock(block);
    }
    if (keyboard->SaberAdditiveMaterial) {
        keyboard->SaberAdditiveMaterial->SetColor("_BaseColor", Color(1, 1, 1, 1));
        keyboard->SaberAdditiveMaterial->SetTexture("_ColorMap", colors.saberTexture);
    }
}
