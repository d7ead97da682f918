#pragma once
// The bar lines that travel with the notes.

#include <memory>

#include "platform/core/scene.h"

class Material;
class Sprite;
class SpriteRenderer;
struct SequencerBar;

// One bar line: its container carries this, the line and the label are its children.
class BarLine : public Component {
  public:
    float barTime = 0;
    int BarNumber = -1;
    Handle<GameObject> barObject;
    Handle<SpriteRenderer> barLineRenderer;
};

class BarAnimation : public Component {
  public:
    static inline Handle<BarAnimation> Instance;

    void Awake() override;

    // Parent of every bar-line container, and of the editor grid.
    Handle<GameObject> Bars;
    Handle<GameObject> EditorPatternObject;
    std::shared_ptr<Material> BarLineMaterial;
    std::shared_ptr<Material> LabelOpenSansMaterial;
    // Index of the last bar whose time has been passed, drawn or skipped.
    int lastBarDrawn = -1;

    // Create the bar lines coming into view and move them.
    void UpdateBars();
    void AnimateBars();
    // Mean bar spacing in scene units; 0 with fewer than two bars.
    float GetDistanceBetweenBars();
    void DrawBarLine(const SequencerBar& bar, int barNumber, bool showLabel);
    void RemoveAllBars();
    void SetLastDrawnBarFromTime(float time);
    void DrawEditorPattern();

  private:
    // Sprites and materials are GL objects, so they are loaded at first use rather than at creation.
    void LoadAssets();
    std::shared_ptr<Sprite> lineSprite_, patternSprite_, paddedPatternSprite_;
};
