/*
 * Holds a colour as hue, saturation, lightness and alpha, draws the views that edit it, and wraps
 * them in a window. A press or drag becomes a 0..1 position in the view's rectangle, which goes to
 * the shared picker and ends in ColorPicker::Set, where values are clamped and listeners told. The
 * views keep no colour of their own and read the picker each time they build their mesh. One
 * static handle tracks the current window, so that a new one can replace it.
 */
#include "platform/ui/color_picker.h"

#include <algorithm>
#include <cmath>

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// One channel over the hue circle: it climbs from p to q in the first sixth, holds q up to a half,
// falls back by two thirds and then stays at p. Callers pass a hue in 0..1 shifted by at most a
// third, so one wrap is enough.
float HueToChannel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0f / 6) return p + (q - p) * 6 * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3) return p + (q - p) * (2.0f / 3 - t) * 6;
    return p;
}

// Normalised position of a window point over a graphic's rectangle.
Vector2 NormalizedIn(const Graphic& g, Vector2 screen) {
    RectTransform* rt = g.rectTransform();
    Vector2 p = rt->ScreenToLocal(screen);
    Rect r = rt->rect();
    // Clamping pins a drag beyond the edge to that edge, and an empty rectangle gives 0 instead of
    // a division by zero. With r.x = -50 and width 200, a local x of 100 gives 0.75.
    return {r.width > 0 ? Clamp01((p.x - r.x) / r.width) : 0, r.height > 0 ? Clamp01((p.y - r.y) / r.height) : 0};
}

// A quad with a colour per corner: bottom-left, top-left, top-right, bottom-right.
void ShadedQuad(UIMeshBuilder& out, Rect r, Color bl, Color tl, Color tr, Color br, float alpha) {
    auto fade = [alpha](Color c) { return Color(c.r, c.g, c.b, c.a * alpha); };
    UIVertex v[4] = {{{r.x, r.y}, {0, 0}, fade(bl)},
                     {{r.x, r.yMax()}, {0, 1}, fade(tl)},
                     {{r.xMax(), r.yMax()}, {1, 1}, fade(tr)},
                     {{r.xMax(), r.y}, {1, 0}, fade(br)}};
    out.AddQuad(nullptr, v);
}

// A hollow square marker centred on a point.
void Marker(UIMeshBuilder& out, Vector2 c, float size, Color color, float alpha) {
    color.a *= alpha;
    // The four bars lie inside the square, each 2 thick.
    float h = size * 0.5f, t = 2;
    out.AddQuad(nullptr, Rect(c.x - h, c.y - h, size, t), Rect(0, 0, 1, 1), color);
    out.AddQuad(nullptr, Rect(c.x - h, c.y + h - t, size, t), Rect(0, 0, 1, 1), color);
    out.AddQuad(nullptr, Rect(c.x - h, c.y - h, t, size), Rect(0, 0, 1, 1), color);
    out.AddQuad(nullptr, Rect(c.x + h - t, c.y - h, t, size), Rect(0, 0, 1, 1), color);
}

Handle<ColorPickerWindow>& CurrentWindow() {
    static Handle<ColorPickerWindow> h;
    return h;
}

}  // namespace

Color HSLToRGB(float h, float s, float l, float a) {
    if (s <= 0) return {l, l, l, a};
    // q is the highest channel and p the lowest. Hue 0, saturation 1, lightness 0.5 gives q = 1
    // and p = 0, hence red (1, 0, 0).
    float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    return {HueToChannel(p, q, h + 1.0f / 3), HueToChannel(p, q, h), HueToChannel(p, q, h - 1.0f / 3), a};
}

void RGBToHSL(const Color& c, float& h, float& s, float& l) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    l = (mx + mn) * 0.5f;
    float d = mx - mn;
    // A grey has no hue and would divide by zero below, so it reports 0 for both.
    if (d <= 0) {
        h = 0;
        s = 0;
        return;
    }
    s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
    // The largest channel picks the part of the circle, counted in sixths; adding 6 keeps a hue
    // just below red positive. For (1, 0, 0.5) this is -0.5 + 6 = 5.5, so h is about 0.917, or 330
    // degrees.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    h /= 6;
}

// ---- picker -------------------------------------------------------------------------------------

Color ColorPicker::CurrentColor() const { return HSLToRGB(h_, s_, l_, a_ / 255.0f); }

void ColorPicker::Set(float h, float s, float l, uint8_t a, bool notify) {
    // Colours are compared, not the stored parts: a new hue on a grey or on black is kept but
    // raises no event, as the visible colour is the same. The fields are written before the event,
    // so listeners that read the picker see the new state.
    Color before = CurrentColor();
    h_ = Clamp01(h);
    s_ = Clamp01(s);
    l_ = Clamp01(l);
    a_ = a;
    if (notify && !(CurrentColor() == before)) onValueChanged.Invoke(CurrentColor());
}

void ColorPicker::SetCurrentColor(Color c) {
    float h, s, l;
    RGBToHSL(c, h, s, l);
    // Without this, setting a grey would throw the hue back to 0 and turn the box red.
    if (s <= 0) h = h_;  // a grey keeps the hue it had
    // Alpha is rounded to the nearest of 256 steps: 0.5 becomes 128 and reads back as about 0.502.
    Set(h, s, l, static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255)), true);
}

void ColorPicker::SetCurrentColorWithoutNotify(Color c) {
    float h, s, l;
    RGBToHSL(c, h, s, l);
    if (s <= 0) h = h_;
    Set(h, s, l, static_cast<uint8_t>(std::lround(Clamp01(c.a) * 255)), false);
}

void ColorPicker::AssignColor(HSLChannel channel, float normalized) {
    switch (channel) {
        case HSLChannel::H: Set(normalized, s_, l_, a_, true); break;
        case HSLChannel::S: Set(h_, normalized, l_, a_, true); break;
        case HSLChannel::L: Set(h_, s_, normalized, a_, true); break;
    }
}

void ColorPicker::SetAlpha(float normalized) {
    Set(h_, s_, l_, static_cast<uint8_t>(std::lround(Clamp01(normalized) * 255)), true);
}

void ColorPicker::SetHSL(float h, float s, float l) { Set(h, s, l, a_, true); }

// ---- views --------------------------------------------------------------------------------------

void ColorPickerBox::PopulateMesh(UIMeshBuilder& out, float alpha) const {
    ColorPicker* p = picker.Get();
    if (!p) return;
    Rect r = rectTransform()->rect();
    // At least one cell, so the divisions below are defined.
    int n = std::max(1, resolution);
    float hue = p->H() / 360;
    float w = r.width / n, h = r.height / n;
    // Corner colours are blended across a quad, which merely approximates the HSL surface, so a
    // finer grid comes closer. At resolution 12, cell i = 3, j = 6 covers saturation 0.25 to 0.333
    // and lightness 0.5 to 0.583.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            float s0 = float(i) / n, s1 = float(i + 1) / n, l0 = float(j) / n, l1 = float(j + 1) / n;
            ShadedQuad(out, Rect(r.x + i * w, r.y + j * h, w, h), HSLToRGB(hue, s0, l0), HSLToRGB(hue, s0, l1),
                       HSLToRGB(hue, s1, l1), HSLToRGB(hue, s1, l0), alpha);
        }
    Vector2 at{r.x + p->S() * r.width, r.y + p->L() * r.height};
    // The marker turns dark over light colours so that it stays visible.
    Marker(out, at, 12, p->L() > 0.6f ? Color(0.1f, 0.1f, 0.1f, 1) : Color(1, 1, 1, 1), alpha);
}

void ColorPickerBox::Pick(Vector2 screen) {
    ColorPicker* p = picker.Get();
    if (!p) return;
    Vector2 n = NormalizedIn(*this, screen);
    // H() is in degrees while SetHSL takes a fraction of a turn.
    p->SetHSL(p->H() / 360, n.x, n.y);
}

void ColorPickerHueBar::PopulateMesh(UIMeshBuilder& out, float alpha) const {
    Rect r = rectTransform()->rect();
    // Between neighbouring sixths of the circle just one channel changes, and linearly, so six
    // blended quads show the hues exactly; the first runs from red (1, 0, 0) to yellow (1, 1, 0).
    for (int k = 0; k < 6; ++k) {
        Color a = HSLToRGB(k / 6.0f, 1, 0.5f), b = HSLToRGB((k + 1) / 6.0f, 1, 0.5f);
        if (vertical)
            ShadedQuad(out, Rect(r.x, r.y + r.height * k / 6, r.width, r.height / 6), a, b, b, a, alpha);
        else
            ShadedQuad(out, Rect(r.x + r.width * k / 6, r.y, r.width / 6, r.height), a, a, b, b, alpha);
    }
    // The bar itself needs no picker; the position line does.
    if (ColorPicker* p = picker.Get()) {
        float t = p->H() / 360;
        Color line(1, 1, 1, alpha);
        if (vertical)
            out.AddQuad(nullptr, Rect(r.x - 2, r.y + t * r.height - 1.5f, r.width + 4, 3), Rect(0, 0, 1, 1), line);
        else
            out.AddQuad(nullptr, Rect(r.x + t * r.width - 1.5f, r.y - 2, 3, r.height + 4), Rect(0, 0, 1, 1), line);
    }
}

void ColorPickerHueBar::Pick(Vector2 screen) {
    ColorPicker* p = picker.Get();
    if (!p) return;
    Vector2 n = NormalizedIn(*this, screen);
    p->AssignColor(HSLChannel::H, vertical ? n.y : n.x);
}

void ColorPickerAlphaBar::PopulateMesh(UIMeshBuilder& out, float alpha) const {
    ColorPicker* p = picker.Get();
    if (!p) return;
    Rect r = rectTransform()->rect();
    Color c = p->CurrentColor();
    // Both ends share the same red, green and blue, so the blend changes alpha alone.
    Color clear(c.r, c.g, c.b, 0), full(c.r, c.g, c.b, 1);
    // The grey backing goes in first, to show through where the gradient is transparent.
    out.AddQuad(nullptr, r, Rect(0, 0, 1, 1), Color(0.3f, 0.3f, 0.32f, alpha));
    ShadedQuad(out, r, clear, clear, full, full, alpha);
    float x = r.x + p->Alpha() * r.width;
    out.AddQuad(nullptr, Rect(x - 1.5f, r.y - 2, 3, r.height + 4), Rect(0, 0, 1, 1), Color(1, 1, 1, alpha));
}

void ColorPickerAlphaBar::Pick(Vector2 screen) {
    if (ColorPicker* p = picker.Get()) p->SetAlpha(NormalizedIn(*this, screen).x);
}

void ColorSwatch::PopulateMesh(UIMeshBuilder& out, float alpha) const {
    ColorPicker* p = picker.Get();
    if (!p) return;
    Color c = p->CurrentColor();
    // The colour's own alpha is combined with the one passed in, so the swatch fades with its
    // panel.
    c.a *= alpha;
    out.AddQuad(nullptr, rectTransform()->rect(), Rect(0, 0, 1, 1), c);
}

ColorPickerParts BuildColorPicker(Transform* parent, const std::string& name) {
    ColorPickerParts p;
    p.go = CreateUIObject(name, parent);
    PlaceFixed(GetRect(p.go.Get()), {0.5f, 0.5f}, {220, 180});
    p.picker = p.go->AddComponent<ColorPicker>();
    // Makes a child of the picker object, anchored and offset within it, so the parts follow when
    // the picker is resized. At 220 x 180 the box is 186 x 140, with a gap of 10 before the hue
    // bar, which is 24 wide.
    auto part = [&](const char* n, Vector2 min, Vector2 max, Vector2 offMin, Vector2 offMax) {
        auto go = CreateUIObject(n, p.go.Get());
        Place(GetRect(go.Get()), min, max, offMin, offMax);
        return go;
    };
    p.box = part("Saturation Lightness Box", {0, 0}, {1, 1}, {0, 40}, {-34, 0})->AddComponent<ColorPickerBox>();
    p.hue = part("Hue Bar", {1, 0}, {1, 1}, {-24, 40}, {0, 0})->AddComponent<ColorPickerHueBar>();
    auto alphaGo = part("Alpha Bar", {0, 0}, {1, 0}, {0, 6}, {-34, 26});
    p.alpha = alphaGo->AddComponent<ColorPickerAlphaBar>();
    p.swatch = part("Swatch", {1, 0}, {1, 0}, {-24, 6}, {0, 26})->AddComponent<ColorSwatch>();
    p.box->picker = p.hue->picker = p.picker;
    p.alpha->picker = p.swatch->picker = p.picker;
    return p;
}

// ---- window -------------------------------------------------------------------------------------

ColorPickerWindow* ColorPickerWindow::Current() { return CurrentWindow().Get(); }

bool ColorPickerWindow::IsOpen() {
    ColorPickerWindow* w = Current();
    // A window that is fading out counts as closed, although Current() may still return it.
    return w && !w->closing_ && w->gameObject()->activeInHierarchy();
}

ColorPickerWindow* ColorPickerWindow::Open(Transform* parent, Color color, const std::string& title,
                                           std::function<void(Color)> onColorChanged, bool useAlpha) {
    // The old window goes at once, before the new one is built and registered.
    if (ColorPickerWindow* old = Current()) DestroyImmediate(old->gameObject());
    WindowParts w = BuildWindow(parent, "Color Picker Window", {260, 290});
    auto window = w.go->AddComponent<ColorPickerWindow>();
    window->title = BuildLabel(w.go->transform(), "Title", title, UITheme::fontSize + 1);
    Place(GetRect(window->title.Get()), {0, 1}, {1, 1}, {16, -36}, {-16, -8});
    ColorPickerParts picker = BuildColorPicker(w.go->transform(), "Color Picker");
    // Replaces the fixed size from BuildColorPicker with a stretch; in a window of 260 x 290 the
    // picker becomes 220 x 190.
    Place(GetRect(picker.go.Get()), {0, 0}, {1, 1}, {20, 56}, {-20, -44});
    window->picker = picker.picker;
    window->alphaRow = Handle<GameObject>(picker.alpha->gameObject());
    // Hiding the bar leaves the alpha value in place, so the callback still receives the alpha of
    // the initial colour.
    window->alphaRow->SetActive(useAlpha);
    // Set silently and before the listener is added, so the callback hears of later changes and
    // not of the opening colour.
    picker.picker->SetCurrentColorWithoutNotify(color);
    if (onColorChanged) picker.picker->onValueChanged.AddListener(std::move(onColorChanged));
    ButtonParts done = BuildButton(w.go->transform(), "DoneButton", "Done");
    PlaceFixed(GetRect(done.go.Get()), {0.5f, 0}, {120, 32}, {0, 12});
    window->doneButton = done.button;
    // The listener holds a handle and tests it before use, rather than keeping a raw pointer to
    // the window.
    Handle<ColorPickerWindow> self(window.Get());
    done.button->onClick.AddPersistentListener([self] {
        if (self) self->Close();
    });
    CurrentWindow() = window;
    w.windowManager->OpenWindow();
    return window.Get();
}

void ColorPickerWindow::Close() {
    // A second call would otherwise restart the fade from the alpha reached so far.
    if (closing_) return;
    closing_ = true;
    if (auto wm = GetComponent<WindowManager>()) wm->CloseWindow();
}

void ColorPickerWindow::Update() {
    auto group = GetComponent<CanvasGroup>();
    // Destruction waits for the fade started by Close; without a group there is nothing to wait
    // for.
    if (closing_ && (!group || group->alpha < 0.001f)) Destroy(gameObject());
}

void ColorPickerWindow::OnDestroy() {
    // Clears the handle if it still refers to this window, so a newer one stays registered.
    if (CurrentWindow().Get() == this) CurrentWindow().Reset();
}
