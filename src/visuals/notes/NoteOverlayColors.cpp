/*
 * Turns the scene's colour settings into the overlay and saber textures and the shader state that
 * goes with them. SetOverlayColor drives it: it compares the gradient settings with those of the
 * last build, drops stale textures, makes solid or gradient ones, then sets materials, globals and
 * keywords from the result. GenerateGradient records the settings it was called under in the
 * cache, which the next SetOverlayColor reads, so the two must agree on which settings matter. The
 * textures have to be ready before the shader part, which binds the overlay texture and reads its
 * first pixel.
 */
#include "visuals/notes/NoteOverlayColors.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "visuals/notes/NoteColorMath.h"

namespace {
std::string Text3(Color c) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f", c.r, c.g, c.b, c.a);
    return buf;
}

// Colours count as equal when they print alike to three decimals, so 0.5001 and 0.5004 match,
// while 0.5004 and 0.5006 do not, as they round apart.
bool SameColors(const std::vector<Color>& a, const std::vector<Color>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Text3(a[i]) != Text3(b[i])) return false;
    return true;
}

bool SamePoints(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 0.0001f) return false;
    return true;
}
}  // namespace

bool NoteOverlayColors::PerNoteColoring(const SceneSingleton& s) {
    // The editor colours each note by its velocity or its track, whatever the scene's colour mode.
    return s.MIDIEditingOn || s.ColorMode == "twelveColor" || s.ColorMode == "track" ||
           (!s.NoteTextureOn && s.ColorMode != "gradient");
}

float NoteOverlayColors::AlbedoFactor(const SceneSingleton& s) {
    float f;
    if (s.NoteTextureOn) f = (s.NoteDimensions == "2D" || s.NoteDimensions == "3D") ? 4.2f : 1.0f;
    else f = (s.ColorMode == "singleColor" || s.ColorMode == "dynamicColor") ? 2.9f : 1.0f;
    // Bloom brightens the notes again, so the factor falls as its intensity grows: intensity 2
    // multiplies by 0.7, and from about 3.33 on the floor of 0.5 holds.
    if (s.GlowMasterOn && s.BloomOn) f *= std::max(1 - 0.15f * s.BloomIntensity, 0.5f);
    return f;
}

std::shared_ptr<Texture> NoteOverlayColors::SolidTexture(Color c) {
    auto t = Texture::Create(10, 10);
    t->SetPixels(std::vector<Color>(100, c));
    t->Apply();
    return t;
}

std::shared_ptr<Texture> NoteOverlayColors::GenerateGradient(SceneSingleton& s, const std::vector<Color>* colors,
                                                             TextureWrapMode wrap, FilterMode filter, float scale,
                                                             bool small, int count, const std::string& direction,
                                                             const std::vector<float>* points,
                                                             NoteOverlayColors* cache) {
    const float A = small ? 17000.0f : 350000.0f;
    const float base = small ? scale : (s.sceneWidth / s.animationHeight) * scale;
    float width, height;
    if (small || s.isCreatingVideo) {
        // Width times height comes to A and width over height to base / scale, so the pixel count
        // stays about the same for any shape. A small texture is therefore square, about 130 a
        // side; a 16:9 view in a video gets about 788 by 443.
        const float c = std::sqrt(A / (base * scale));
        width = base * c;
        height = c * scale;
    } else {
        width = height = std::sqrt(A);
    }
    if (!small && cache) {
        // Taken from the scene's settings, not from the arguments, and before the checks below:
        // settings that give no texture are remembered too, so SetOverlayColor does not try them
        // again until one changes.
        cache->lastGradientColors = s.GradientColors;
        cache->lastGradientDirection = s.GradientDirection;
        cache->lastGradientPoints = s.GradientPoints;
        cache->haveLastGradient = true;
        cache->lastNumberOfGradientColors = s.NumberOfGradientColors;
    }
    auto tex = Texture::Create(std::max(1, static_cast<int>(width)), std::max(1, static_cast<int>(height)));
    tex->SetWrapMode(wrap);
    tex->SetFilterMode(filter);
    if (!colors) return nullptr;
    // A negative count, null points or an empty direction stand for the scene's own settings.
    const int n = count < 0 ? s.NumberOfGradientColors : count;
    std::string error, warning;
    const notecolor::Gradient g =
        notecolor::BuildGradient(*colors, n, points ? *points : s.GradientPoints, &error, &warning);
    if (!error.empty()) {
        LogError(error);
        return nullptr;
    }
    if (!warning.empty()) LogWarning(warning);
    if (s.IsArduinoBuild && s.ColorMode == "gradient" && !small)
        if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->UpdateArduinoColors();
    const std::string dir = direction.empty() ? s.GradientDirection : direction;
    try {
        auto& px = tex->pixels32();
        const int w = tex->width(), h = tex->height();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float t;
                // Divides by the float sizes from above, not the whole pixel counts, so the
                // fractions stay below 1. An unknown direction leaves the pixel as the texture was
                // created.
                if (!notecolor::GradientPosition(dir, x / width, y / height, t)) continue;
                const Color c = g.Evaluate(t);
                px[static_cast<size_t>(y * w + x)] = {notecolor::To8Bit(c.r), notecolor::To8Bit(c.g),
                                                      notecolor::To8Bit(c.b), notecolor::To8Bit(c.a)};
            }
    } catch (const std::exception& e) {
        // The texture is still applied and returned, with the pixels written up to the failure.
        Log("Could Not Generate Gradient - ", e.what());
    }
    tex->Apply();
    return tex;
}

void NoteOverlayColors::SetOverlayColor(SceneSingleton& s) {
    bool rebuildOverlay = true, rebuildSaber = true;
    // While a video is being created the gradient is rebuilt on each call, since its texture then
    // takes the shape of the view.
    if (haveLastGradient && !s.isCreatingVideo && SameColors(s.GradientColors, lastGradientColors) &&
        SamePoints(s.GradientPoints, lastGradientPoints) && s.GradientDirection == lastGradientDirection &&
        s.NumberOfGradientColors == lastNumberOfGradientColors) {
        rebuildOverlay = false;
        rebuildSaber = std::fabs(s.SaberBrightnessColor - lastSaberBrightnessColor) > 0.001f;
    }
    const bool gradient = s.ColorMode == "gradient";
    if (gradient) {
        if (rebuildOverlay) overlayTexture.reset();
        if (rebuildSaber || s.CustomSaberColorOn) saberTexture.reset();
    } else {
        // The overlay is about to hold a solid colour, so the record of the last gradient goes
        // too. If it stayed, returning to the same gradient would find nothing changed and keep
        // the solid texture.
        overlayTexture.reset();
        saberTexture.reset();
        lastGradientColors.clear();
        lastGradientPoints.clear();
        haveLastGradient = false;
        lastGradientDirection.clear();
        lastNumberOfGradientColors = -1;
        lastSaberBrightnessColor = -1;
    }
    if (s.ColorMode == "dynamicColor") {
        notecolor::HSV c = notecolor::ToHSV(s.dynamicColor);
        if (s.LimitDynamicSaturation) {
            c.s = std::min(c.s, 0.75f);
            c.v = std::min(c.v, 0.85f);
        }
        // Without the limit the colour is used as it came, with no trip through HSV.
        const Color d = s.LimitDynamicSaturation ? notecolor::FromHSV(c) : s.dynamicColor;
        overlayTexture = SolidTexture(d);
        saberTexture = SolidTexture(notecolor::GetColorWithBrightness(d, s.SaberBrightnessColor));
    } else if (gradient) {
        // The saber's own gradient is the keyboard's to build.
        if (rebuildOverlay)
            overlayTexture = GenerateGradient(s, &s.GradientColors, TextureWrapMode::Clamp, FilterMode::Point, 500,
                                              false, -1, "", nullptr, this);
    } else {
        overlayTexture = SolidTexture(s.KeyColor);
        saberTexture = SolidTexture(notecolor::GetColorWithBrightness(s.KeyColor, s.SaberBrightnessColor));
    }
    // Comes after the mode branches so that the custom colour wins in each of them.
    if (s.CustomSaberColorOn) saberTexture = SolidTexture(s.SaberColor);

    Shader::SetGlobalFloat("_TextureOn", s.NoteTextureOn ? 1.0f : 0.0f);
    Shader::SetGlobalFloat("_TextureOpacity", s.NoteTextureOpacity / 100);
    auto both = [&](auto set) {
        if (noteTextureVideoMaterial) set(*noteTextureVideoMaterial);
        if (noteTextureImageMaterial) set(*noteTextureImageMaterial);
    };
    const bool perNote = PerNoteColoring(s);
    if (perNote) {
        Shader::SetGlobalInt("_TwelveColorBlending", 1);
        float f;
        if (s.NoteDimensions == "3D") {
            both([](Material& m) {
                m.SetInt("_SrcBlend", 5);
                m.SetInt("_DstBlend", 10);
            });
            f = 1;
        } else {
            both([](Material& m) {
                m.SetInt("_SrcBlend", 2);
                m.SetInt("_DstBlend", 3);
            });
            // f scales only the alpha of _BaseColor; _Opacity gets the full note opacity. At
            // opacity 0.8, textured notes outside 3D get alpha 0.4 and untextured ones 0.
            f = s.NoteTextureOn ? 0.5f : 0.0f;
        }
        both([&](Material& m) {
            m.SetColor("_BaseColor", Color(1, 1, 1, f * s.NoteOpacity));
            m.SetFloat("_Opacity", s.NoteOpacity);
        });
        Shader::SetGlobalFloat("_NoteOpacity", s.NoteOpacity);
        if (noteGlowMaterial) noteGlowMaterial->SetColor("_BaseColor", Color(1, 1, 1, f * s.NoteOpacity));
        Shader::SetGlobalTexture("_NoteColorTex", Texture::White());
    } else {
        Shader::SetGlobalTexture("_NoteColorTex", overlayTexture);
        Shader::SetGlobalInt("_TwelveColorBlending", 0);
        both([&](Material& m) {
            m.SetInt("_SrcBlend", 5);
            m.SetInt("_DstBlend", 10);
            m.SetColor("_BaseColor", Color(1, 1, 1, s.NoteOpacity));
            m.SetFloat("_Opacity", s.NoteOpacity);
            m.SetFloat("_TextureOpacity", s.NoteTextureOpacity / 100);
        });
        if (noteGlowMaterial) noteGlowMaterial->SetColor("_BaseColor", Color(1, 1, 1, s.NoteOpacity));
    }
    Shader::SetGlobalFloat("_AlbedoFactor", AlbedoFactor(s));
    // Only a gradient varies across the view: the note sprites take one colour as it is read.
    const bool solid = perNote || !gradient;
    (solid ? Shader::EnableKeyword : Shader::DisableKeyword)("_NOTECOLOR_SOLID");
    (perNote ? Shader::EnableKeyword : Shader::DisableKeyword)("_PERNOTECOLOR");
    // Stays white for per-note colouring. Otherwise the first pixel stands for the whole texture,
    // which is exact for a solid one; with a gradient the keyword above is off. The stored bytes
    // are sRGB, so they are made linear here: 128 becomes about 0.216.
    Color read(1, 1, 1, 1);
    if (!perNote && overlayTexture && !overlayTexture->pixels32().empty()) {
        const Color32 p = overlayTexture->pixels32().front();
        read = Color(Color::SrgbToLinear(p.r / 255.0f), Color::SrgbToLinear(p.g / 255.0f),
                     Color::SrgbToLinear(p.b / 255.0f), 1);
    }
    Shader::SetGlobalVector("_NoteColorSolid", {read.r, read.g, read.b, 1});
}
