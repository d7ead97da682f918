#pragma once
// The cell of one visible row of a list: its texts, an optional checkbox, inline input field and
// palette preview, and a selection panel coloured by the row's selection.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "ui/shell/ScrollerRowData.h"

class TonelumeCellView;
class Texture;

// Raised with the cell that was pressed.
using CellSelectedDelegate = std::function<void(TonelumeCellView*)>;

class TonelumeCellView : public ListViewCell {
  public:
    Handle<UIImage> selectionPanel;
    Handle<UIImage> PaletteImage;
    Handle<Label> nameText;
    Handle<Label> secondaryText;
    Handle<Label> thirdText;
    Handle<::InputField> InputField;
    // Its first child's first child holds the tick image.
    Handle<GameObject> Checkbox;
    Handle<RectTransform> TextPanel;
    Color selectedColor{0.27f, 0.55f, 0.95f, 1};
    Color unSelectedColor{0.15f, 0.16f, 0.19f, 1};
    bool alignToCenter = false;
    // The row shown; it stays where its owner's list keeps it while the list shows it.
    ScrollerRowData* rowData = nullptr;
    int DataIndex() const { return dataIndex_; }
    CellSelectedDelegate selectedDelegate;
    bool inputFieldEnabled = false;
    bool PaletteImageEnabled = false;

    void SetData(int dataIndex, ScrollerRowData* row, bool secondaryTextEnabled);
    void SetSelectionColor(bool selected);
    static std::shared_ptr<Texture> GeneratePaletteImage(
        const std::vector<Color>& colors, const std::string& colorMode, int numberOfTracks,
        int numberOfChannels, int numberOfGradientColors, const std::string& gradientDirection,
        const std::string& trackColorMode, bool randomTrackColorOn, const std::vector<float>& gradientPoints);
    void SetLeftRectTransform();
    void SetCenterRectTransform();
    // Bound in the cell templates: the press, the input field's end of editing and selection,
    // and the checkbox's change.
    void OnSelected();
    void InputFieldEdited();
    void InputFieldSelected();
    void CheckboxTapped();

    void OnDestroy() override;

  private:
    void Unsubscribe();
    int dataIndex_ = -1;
    std::weak_ptr<SelectionChangedEvent::Listeners> subscribedTo_;
    SelectionChangedEvent::Token subscription_ = 0;
};
