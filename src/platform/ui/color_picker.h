#pragma once
// The colour picker: a colour held as hue, saturation and lightness with an alpha kept in 256
// steps, views that show and change it (a saturation-lightness box, a hue bar, an alpha bar, a
// swatch; each can be bound to another picker), and a colour-picker window.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/theme.h"

enum class HSLChannel { H, S, L };

// Colour model conversions; hue as a fraction of a full turn.
Color HSLToRGB(float h, float s, float l, float a = 1);
void RGBToHSL(const Color& c, float& h, float& s, float& l);

class ColorPicker : public Component {
public:
    // Raised whenever the colour changes, also when code sets it.
    UIEvent<Color> onValueChanged;

    Color CurrentColor() const;
    void SetCurrentColor(Color c);
    void SetCurrentColorWithoutNotify(Color c);
    float H() const { return h_ * 360; }  // degrees
    float S() const { return s_; }
    float L() const { return l_; }
    float Alpha() const { return a_ / 255.0f; }
    // One channel from a normalised 0..1 (hue 1 is 360 degrees).
    void AssignColor(HSLChannel channel, float normalized);
    void SetAlpha(float normalized);
    // Hue (0..1 of a turn), saturation and lightness at once: one notification.
    void SetHSL(float h, float s, float l);

private:
    void Set(float h, float s, float l, uint8_t a, bool notify);
    float h_ = 0, s_ = 0, l_ = 1;
    uint8_t a_ = 255;
};

// A view of a picker that the pointer changes (press or drag on it).
class ColorPickerView : public Graphic, public IPointerDownHandler, public IDragHandler {
public:
    Handle<ColorPicker> picker;
    void OnPointerDown(PointerEventData& e) override { Pick(e.position); }
    void OnDrag(PointerEventData& e) override { Pick(e.position); }

protected:
    virtual void Pick(Vector2 screen) = 0;
};

// Saturation across, lightness upwards, at the picker's hue.
class ColorPickerBox : public ColorPickerView {
public:
    int resolution = 12;  // quads per side of the shaded grid
    void PopulateMesh(UIMeshBuilder& out, float alpha) const override;

protected:
    void Pick(Vector2 screen) override;
};

// Hue upwards (vertical) or across.
class ColorPickerHueBar : public ColorPickerView {
public:
    bool vertical = true;
    void PopulateMesh(UIMeshBuilder& out, float alpha) const override;

protected:
    void Pick(Vector2 screen) override;
};

// Alpha across, from transparent to the picker's colour.
class ColorPickerAlphaBar : public ColorPickerView {
public:
    void PopulateMesh(UIMeshBuilder& out, float alpha) const override;

protected:
    void Pick(Vector2 screen) override;
};

// Shows the picker's colour.
class ColorSwatch : public Graphic {
public:
    Handle<ColorPicker> picker;
    void PopulateMesh(UIMeshBuilder& out, float alpha) const override;
};

struct ColorPickerParts {
    Handle<GameObject> go;
    Handle<ColorPicker> picker;
    Handle<ColorPickerBox> box;
    Handle<ColorPickerHueBar> hue;
    Handle<ColorPickerAlphaBar> alpha;  // under "Alpha Bar"
    Handle<ColorSwatch> swatch;
};
// A picker 220 x 180: box, hue bar at its right, alpha bar and swatch below.
ColorPickerParts BuildColorPicker(Transform* parent, const std::string& name);

// A window with a title, a picker and a "Done" button. One at a time; a new Open replaces it.
class ColorPickerWindow : public Component {
public:
    Handle<ColorPicker> picker;
    Handle<Label> title;
    Handle<GameObject> alphaRow;
    Handle<Button> doneButton;

    // Opens under `parent` (the settings canvas) with a colour, a title, a callback that gets
    // every change, and whether alpha can be changed.
    static ColorPickerWindow* Open(Transform* parent, Color color, const std::string& title,
                                   std::function<void(Color)> onColorChanged, bool useAlpha);
    static ColorPickerWindow* Current();
    static bool IsOpen();
    // Closes, keeping the colour the callback last had.
    void Close();

    void Update() override;
    void OnDestroy() override;

private:
    bool closing_ = false;
};
