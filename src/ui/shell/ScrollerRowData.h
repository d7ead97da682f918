#pragma once
// One row of a list view. The owner's list, the list controller and the cell that shows a row
// all work on the same record; only the controller sets the selection, only cells listen to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/color.h"

// Raised with the new selection state.
using CellSelectionChangedDelegate = std::function<void(bool)>;

// The listeners of one row's selection. Copying a row does not copy who listens to it; a
// listener can leave through its token even after the row is gone.
class SelectionChangedEvent {
  public:
    using Token = uint64_t;
    struct Listeners {
        std::vector<std::pair<Token, CellSelectionChangedDelegate>> list;
        Token next = 0;
    };

    SelectionChangedEvent() = default;
    SelectionChangedEvent(const SelectionChangedEvent&) {}
    SelectionChangedEvent& operator=(const SelectionChangedEvent&) { return *this; }
    SelectionChangedEvent(SelectionChangedEvent&&) noexcept = default;
    SelectionChangedEvent& operator=(SelectionChangedEvent&&) noexcept = default;

    Token Add(CellSelectionChangedDelegate handler);
    std::weak_ptr<Listeners> Weak();
    static void Remove(const std::weak_ptr<Listeners>& listeners, Token token);
    void Invoke(bool value) const;
    int Count() const { return listeners_ ? static_cast<int>(listeners_->list.size()) : 0; }

  private:
    std::shared_ptr<Listeners> listeners_;
};

struct ScrollerRowData {
    ScrollerRowData() = default;
    // Most rows are only their texts; the rest of the row keeps its defaults.
    ScrollerRowData(std::string name, std::string secondary = {}, std::string third = {})
        : Name(std::move(name)), SecondaryText(std::move(secondary)), ThirdText(std::move(third)) {}

    std::string Name;
    std::string SecondaryText;
    std::string ThirdText;
    // Colours of a colour scheme to preview; empty: no preview.
    std::vector<Color> PaletteColors;
    int32_t NumberOfTracks = 0;
    int32_t RandomNumberOfChannels = 0;
    bool RandomTrackColorOn = false;
    int32_t NumberOfGradientColors = 0;
    std::vector<float> GradientPoints;
    std::string GradientDirection;
    std::string ColorMode;
    std::string TrackColorMode;
    bool CheckboxOn = false;
    SelectionChangedEvent SelectionChanged;
    // Stored state of Selected; read it through Selected(), change it through SetSelected.
    bool selectedValue = false;

    bool Selected() const { return selectedValue; }
    // A different value is stored first, then SelectionChanged is raised with it.
    void SetSelected(bool value) {
        if (value == selectedValue) return;
        selectedValue = value;
        SelectionChanged.Invoke(value);
    }
};
