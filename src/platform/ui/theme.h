#pragma once
// The look of the UI in one place (dark panels, light text, one blue accent) and builders of
// themed controls for object templates. Every builder makes a small tree with the usual part
// names ("Background", "Fill Area/Fill", "Handle Slide Area/Handle", "Viewport/Content" ...),
// sized at a default that the caller re-places.

#include <string>

#include "platform/ui/animation.h"
#include "platform/ui/build.h"
#include "platform/ui/input_field.h"
#include "platform/ui/scroll.h"

namespace UITheme {
constexpr Color panel{0.105f, 0.115f, 0.135f, 0.97f};
// A panel that covers the scene: nothing of the scene shows through it (nor is drawn under it).
constexpr Color panelCovering{0.105f, 0.115f, 0.135f, 1};
constexpr Color panelRaised{0.15f, 0.16f, 0.19f, 1};
constexpr Color control{0.21f, 0.22f, 0.26f, 1};
constexpr Color track{0.27f, 0.29f, 0.33f, 1};
constexpr Color accent{0.27f, 0.55f, 0.95f, 1};
constexpr Color text{0.92f, 0.93f, 0.95f, 1};
constexpr Color textDim{0.58f, 0.61f, 0.67f, 1};
constexpr Color separator{0.27f, 0.29f, 0.33f, 1};
constexpr Color knob{0.93f, 0.94f, 0.96f, 1};
constexpr float fontSize = 15;
constexpr float titleSize = 20;
// Tints of a control's background by state.
ColorBlock ControlColors();
}  // namespace UITheme

// A plain coloured rectangle.
Handle<UIImage> BuildPanel(Transform* parent, const std::string& name, Color color = UITheme::panel);
Handle<Label> BuildLabel(Transform* parent, const std::string& name, const std::string& text,
                         float size = UITheme::fontSize, TextAnchor alignment = TextAnchor::MiddleLeft);

struct ButtonParts {
    Handle<GameObject> go;
    Handle<Button> button;
    Handle<UIImage> background;
    Handle<Label> text;           // "<name>Text"
    Handle<Label> highlightText;  // "<name>HighlightText", shown while hovered or pressed
};
ButtonParts BuildButton(Transform* parent, const std::string& name, const std::string& text);

struct ToggleParts {
    Handle<GameObject> go;
    Handle<Toggle> toggle;
    Handle<UIImage> box;
    Handle<UIImage> tick;  // "Background/Checkmark"
    Handle<Label> label;
};
ToggleParts BuildToggle(Transform* parent, const std::string& name, const std::string& label);

struct SwitchParts {
    Handle<GameObject> go;
    Handle<Switch> sw;
    Handle<UIImage> track;
    Handle<UIImage> knob;
};
SwitchParts BuildSwitch(Transform* parent, const std::string& name);

struct SliderParts {
    Handle<GameObject> go;
    Handle<Slider> slider;
    Handle<UIImage> fill;
    Handle<UIImage> handle;
};
SliderParts BuildSlider(Transform* parent, const std::string& name, float min = 0, float max = 1);

struct RangeSliderParts {
    Handle<GameObject> go;
    Handle<RangeSlider> slider;
    Handle<UIImage> fill;
    Handle<UIImage> lowHandle, highHandle;
};
RangeSliderParts BuildRangeSlider(Transform* parent, const std::string& name);

struct InputFieldParts {
    Handle<GameObject> go;
    Handle<InputField> field;
    Handle<Label> text;
    Handle<Label> placeholder;
};
InputFieldParts BuildInputField(Transform* parent, const std::string& name, const std::string& placeholder);

struct ScrollViewParts {
    Handle<GameObject> go;
    Handle<ScrollRect> scroll;
    Handle<RectTransform> viewport;
    Handle<RectTransform> content;
    Handle<Scrollbar> scrollbar;  // vertical
};
ScrollViewParts BuildScrollView(Transform* parent, const std::string& name);

struct ListViewParts : ScrollViewParts {
    Handle<ListView> list;
};
ListViewParts BuildListView(Transform* parent, const std::string& name);

struct ProgressBarParts {
    Handle<GameObject> go;
    Handle<ProgressBar> bar;
    Handle<Label> label;
};
ProgressBarParts BuildProgressBar(Transform* parent, const std::string& name);

// A window: group alpha, the fade states, a window manager and a dark background.
struct WindowParts {
    Handle<GameObject> go;
    Handle<CanvasGroup> group;
    Handle<Animator> animator;
    Handle<WindowManager> windowManager;
    Handle<UIImage> background;
};
WindowParts BuildWindow(Transform* parent, const std::string& name, Vector2 size);

// The tooltip host of a canvas: an object named "Tooltip" holding a hidden tooltip box.
Handle<TooltipHost> BuildTooltipHost(Transform* canvas);
