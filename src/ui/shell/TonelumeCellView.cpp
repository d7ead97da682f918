/*
 * Fills a reusable list cell from a row and keeps its highlight in step with that row's selection.
 * SetData is the centre: it drops the previous row's subscription, copies texts, checkbox and
 * palette, then subscribes to the new row. User input travels the other way, with checkbox changes
 * written into the row and text field events passed by row index to the settings and preset
 * panels. The row is a raw pointer, so it must outlive its time in the cell.
 */
#include "ui/shell/TonelumeCellView.h"

#include <algorithm>
#include <cmath>

#include "app/SceneSingleton.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "ui/settings_panels/SettingsColor.h"
#include "ui/settings_saves/PresetGallery.h"
#include "ui/shell/UIManager.h"

void TonelumeCellView::Unsubscribe() {
    // The listener list is held weakly, so the cell does not keep it alive once the row is gone.
    // Token and pointer are cleared together because they only have meaning as a pair.
    SelectionChangedEvent::Remove(subscribedTo_, subscription_);
    subscribedTo_.reset();
    subscription_ = 0;
}

void TonelumeCellView::OnDestroy() {
    Unsubscribe();
}

void TonelumeCellView::SetData(int dataIndex, ScrollerRowData* row, bool secondaryTextEnabled) {
    // Must come before the new row is stored, or a reused cell would still be recoloured by the
    // row it showed before.
    Unsubscribe();
    dataIndex_ = dataIndex;
    rowData = row;
    // A null row leaves the cell unsubscribed, with its old texts still in place.
    if (!row) return;
    if (Label* name = nameText.Get()) {
        const SceneSingleton* s = SceneSingleton::Instance.Get();
        if (s && s->UseDesktopUI) name->fontSize = 15;
        name->text = row->Name;
    }
    if (secondaryText) secondaryText->text = row->SecondaryText;
    if (thirdText) thirdText->text = row->ThirdText;
    if (GameObject* box = Checkbox.Get()) {
        // Set without notifying, so that showing a row does not count as a tap on the checkbox.
        if (auto toggle = box->GetComponent<Toggle>()) toggle->SetIsOnWithoutNotify(row->CheckboxOn);
        Transform* t = box->transform();
        // Both child counts are checked before GetChild, so a checkbox without the nested tick
        // image is passed over.
        if (t->childCount() > 0 && t->GetChild(0)->childCount() > 0)
            if (auto tick = t->GetChild(0)->GetChild(0)->gameObject()->GetComponent<UIImage>())
                tick->fillAmount = row->CheckboxOn ? 1.0f : 0.0f;
    }
    // An input cell shows the secondary text as editable content. Only cells with neither an input
    // field nor a third text are realigned below; the rest keep their template's layout.
    if (inputFieldEnabled) {
        if (InputField) InputField->SetTextWithoutNotify(row->SecondaryText);
    } else if (!thirdText) {
        if (nameText) {
            // With a second line shown, the name moves to the lower edge of its own box; alone, it
            // sits in the middle.
            if (secondaryTextEnabled)
                nameText->alignment = alignToCenter ? TextAnchor::LowerCenter : TextAnchor::LowerLeft;
            else
                nameText->alignment = alignToCenter ? TextAnchor::MiddleCenter : TextAnchor::MiddleLeft;
        }
        if (secondaryText) secondaryText->gameObject()->SetActive(secondaryTextEnabled);
        if (alignToCenter)
            SetCenterRectTransform();
        else
            SetLeftRectTransform();
    }
    // If no texture comes back, the image keeps the sprite it already had.
    if (PaletteImageEnabled && !row->PaletteColors.empty() && PaletteImage) {
        if (auto texture = GeneratePaletteImage(row->PaletteColors, row->ColorMode, row->NumberOfTracks,
                                                row->RandomNumberOfChannels, row->NumberOfGradientColors,
                                                row->GradientDirection, row->TrackColorMode,
                                                row->RandomTrackColorOn, row->GradientPoints))
            PaletteImage->sprite = Sprite::Create(texture, 100);
    }
    // The listener captures a handle rather than a bare this, so a call after the cell is
    // destroyed does nothing.
    Handle<TonelumeCellView> self(this);
    subscription_ = row->SelectionChanged.Add([self](bool selected) {
        if (self) self->SetSelectionColor(selected);
    });
    subscribedTo_ = row->SelectionChanged.Weak();
    // The event reports only later changes, so the current state is applied by hand.
    SetSelectionColor(row->Selected());
}

void TonelumeCellView::SetSelectionColor(bool selected) {
    if (selectionPanel) selectionPanel->color = selected ? selectedColor : unSelectedColor;
}

// Paints vertical colour bands, one colour index per column, unless the mode is a gradient, which
// the UI manager generates. Returns null without a UI manager in gradient mode, or without colours
// in the other modes.
std::shared_ptr<Texture> TonelumeCellView::GeneratePaletteImage(
    const std::vector<Color>& colors, const std::string& colorMode, int numberOfTracks, int numberOfChannels,
    int numberOfGradientColors, const std::string& gradientDirection, const std::string& trackColorMode,
    bool randomTrackColorOn, const std::vector<float>& gradientPoints) {
    if (colorMode == "gradient") {
        UIManager* ui = UIManager::Instance.Get();
        if (!ui) return nullptr;
        return ui->GenerateGradient(colors, TextureWrapMode::Clamp, FilterMode::Point, false, false, 128,
                                    true, numberOfGradientColors, gradientDirection, gradientPoints);
    }
    if (colors.empty()) return nullptr;
    constexpr int kSize = 64;
    auto texture = Texture::Create(kSize, kSize);
    texture->SetFilterMode(FilterMode::Point);
    const int count = static_cast<int>(colors.size());
    for (int x = 0; x < kSize; ++x) {
        const float u = static_cast<float>(x) / kSize;
        int k;
        if (colorMode == "track") {
            // Bands repeat after eight colours: with 16 channels, column 40 gives 0.625 * 16 = 10,
            // and 10 % 8 = 2.
            if (randomTrackColorOn)
                k = static_cast<int>(std::floor(u * static_cast<float>(numberOfChannels))) % 8;
            else if (trackColorMode == "dividePoint")
                k = static_cast<int>(std::floor(2 * u));
            else
                k = static_cast<int>(std::floor(u * static_cast<float>(numberOfTracks))) % 8;
        } else {
            // Equal shares: with three colours, columns 0 to 21 take colour 0, 22 to 42 colour 1
            // and the rest colour 2.
            k = static_cast<int>(std::floor(u * static_cast<float>(count)));
        }
        // A row with fewer colours than its mode names shows its last colour there.
        const Color c = colors[static_cast<std::size_t>(std::clamp(k, 0, count - 1))];
        for (int y = 0; y < kSize; ++y) texture->SetPixel(x, y, c);
    }
    texture->Apply();
    return texture;
}

void TonelumeCellView::SetLeftRectTransform() {
    if (RectTransform* rt = TextPanel.Get()) {
        // Only the horizontal insets change; the vertical offsets stay as the template set them.
        rt->SetOffsetMin({20, rt->offsetMin().y});
        rt->SetOffsetMax({0, rt->offsetMax().y});
    }
}

void TonelumeCellView::SetCenterRectTransform() {
    if (RectTransform* rt = TextPanel.Get()) {
        rt->SetOffsetMin({10, rt->offsetMin().y});
        rt->SetOffsetMax({-10, rt->offsetMax().y});
    }
}

void TonelumeCellView::OnSelected() {
    if (selectedDelegate) selectedDelegate(this);
}

void TonelumeCellView::InputFieldEdited() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    // The cell does not know which list it belongs to, so each panel that exists gets the index.
    if (::SettingsColor* colors = ui->SettingsColor.Get()) colors->ColorTimeInputFieldEdited(DataIndex());
    if (::PresetGallery* gallery = ui->PresetGallery.Get()) gallery->PresetNameEdited(DataIndex());
}

void TonelumeCellView::InputFieldSelected() {
    UIManager* ui = UIManager::Instance.Get();
    if (!ui) return;
    if (::SettingsColor* colors = ui->SettingsColor.Get()) colors->ColorSaveSelected(DataIndex());
    if (::PresetGallery* gallery = ui->PresetGallery.Get()) gallery->PresetScrollerRowSelected(DataIndex());
}

void TonelumeCellView::CheckboxTapped() {
    if (!rowData || !Checkbox) return;
    // Stored in the row, not just the widget, so the next SetData for this row restores the tick
    // in whichever cell shows it.
    if (auto toggle = Checkbox->GetComponent<Toggle>()) rowData->CheckboxOn = toggle->isOn();
}
