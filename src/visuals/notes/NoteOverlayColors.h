#pragma once
// The two colour textures that tint notes and the saber, and the colour globals of the note
// shaders: the overlay texture ("_NoteColorTex") for overlay colouring, the gradient texture with
// its cache, and the blend settings of the note-texture materials. UIManager holds one of these.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/render/render.h"

class SceneSingleton;

class NoteOverlayColors {
  public:
    std::shared_ptr<Texture> overlayTexture;
    std::shared_ptr<Texture> saberTexture;
    // What overlayTexture was last built from.
    std::vector<Color> lastGradientColors;
    std::vector<float> lastGradientPoints;
    bool haveLastGradient = false;
    std::string lastGradientDirection;
    int lastNumberOfGradientColors = -1;
    float lastSaberBrightnessColor = -1;

    // Materials of the note-texture layer and the glow, when the scene has them.
    std::shared_ptr<Material> noteTextureVideoMaterial, noteTextureImageMaterial, noteGlowMaterial;

    // Rebuilds the colour textures and the colour globals for the current modes.
    void SetOverlayColor(SceneSingleton& s);

    // A new gradient texture; none when `colors` is none (null) or holds no colour.
    static std::shared_ptr<Texture> GenerateGradient(SceneSingleton& s, const std::vector<Color>* colors,
                                                     TextureWrapMode wrap, FilterMode filter, float scale, bool small,
                                                     int count, const std::string& direction,
                                                     const std::vector<float>* points,
                                                     NoteOverlayColors* cache = nullptr);
    // A 10 × 10 texture of one colour.
    static std::shared_ptr<Texture> SolidTexture(Color c);
    // Per-note colouring: twelve-colour and track modes, or any mode but the gradient without texture.
    static bool PerNoteColoring(const SceneSingleton& s);
    static float AlbedoFactor(const SceneSingleton& s);
};
