#pragma once
// The choice control of every panel: a bar of segments with titles or icons, a highlight that
// slides to the chosen segment over fifteen frames and dividers that fade beside it. A choice goes
// to exactly one receiver: the owner's callback, else the segmented-control row on the same object,
// else the window hub's dispatcher by the control's object name.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui.h"

class Sprite;

class SegmentedControl : public Component {
  public:
    int numberOfSegments = 0;
    int selectedSegment = 0;
    std::vector<Handle<Button>> segments;
    std::vector<Handle<UIImage>> dividers;
    std::optional<std::string> segment1Title, segment2Title, segment3Title, segment4Title, segment5Title,
        segment6Title;
    std::optional<std::vector<std::optional<std::string>>> segmentTitles;
    std::shared_ptr<Sprite> segment1Image, segment2Image, segment3Image, segment4Image, segment5Image, segment6Image;
    std::optional<std::vector<std::shared_ptr<Sprite>>> segmentImages;
    // Resource path of the segment template: a button whose target graphic is an image, with a label.
    std::string segmentedControlSegment = "UI/Dynamic Settings Prefabs/Segment";
    Color highlightColor{0.4f, 0.62f, 1.0f, 1.0f};
    Handle<GameObject> segmentHighlight;
    float controlWidth = 0;
    float controlHeight = 0;
    float highlightTargetX = 0;
    float highlightStep = 0;
    int fontSize = 15;
    std::function<void()> CustomClickAction;
    std::vector<Handle<GameObject>> Segments;
    Handle<UIImage> highlightImage;
    bool highlightMoving = false;
    float dividerMaxAlpha = 0.7f;
    float animationStepFraction = 1.0f / 15.0f;
    bool isInitialized = false;

    // The window hub's dispatcher of named controls, set by the hub once it has one.
    static inline std::function<void(const std::string& controlName, int segment)> SegmentedControlHandler;

    void SegmentClicked(int index, bool silent, bool animate);
    // `index` shown as the choice without reporting it; the highlight jumps there once it is built.
    void ShowSegment(int index);
    void SetHighlightPosition(bool animate);
    void UpdateLayout();
    void initialize();
    Routine Redraw();

    void Start() override;
    void Update() override;

  private:
    void StartStep();
    void CreateSegments();
    float HighlightX() const;
    void SetDividerAlphas();
};
