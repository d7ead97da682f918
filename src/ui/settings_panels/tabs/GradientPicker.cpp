/*
 * Edits a colour gradient through slider keys placed along a preview strip. Create works through
 * the shared instance: it stores the gradient and the callbacks, then Setup empties the key lists
 * and draws the preview. Sliders and key values live in parallel lists, so an index means the same
 * key in both and additions and removals must touch both. An edit goes into the value list, then
 * through TakeKeys into modifiedGradient, then through CalculateTexture, which redraws and reports
 * the change. Several methods clear acceptInput while they move sliders, so that the sliders' own
 * listeners do not treat this as user input. The selection is shared with the colour tab, and
 * colour key positions with the scene's GradientPoints.
 */
#include "ui/settings_panels/tabs/GradientPicker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/render/texture.h"
#include "ui/settings_panels/tabs/SettingsColor.h"
#include "ui/settings_panels/tabs/TabTemplates.h"
#include "ui/shell/UIManager.h"

namespace {

// In the default rounding mode ties go to the even neighbour: 12.5 gives 12 and 13.5 gives 14.
int RoundHalfEven(float x) { return static_cast<int>(std::nearbyint(static_cast<double>(x))); }

// Compares by identity, not by value, so two keys at the same time stay distinct. The callers use
// -1 to tell the kinds apart: a key not found among the colour keys is looked up among the alpha
// keys.
template <class K>
int IndexOf(const std::vector<Handle<Slider>>& list, const Slider* key) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Get() == key) return static_cast<int>(i);
    return -1;
}

// The key's frame is the first child of its handle; the swatch the frame's first child.
UIImage* Frame(const Handle<Slider>& key) {
    RectTransform* handle = key ? key->handleRect.Get() : nullptr;
    Transform* t = handle ? handle->transform() : nullptr;
    if (!t || t->childCount() == 0) return nullptr;
    return t->GetChild(0)->gameObject()->GetComponent<UIImage>().Get();
}

// Null at any missing step, as in Frame. SetFrame and SetSwatch test for it, so a key without
// these images is simply not recoloured.
UIImage* Swatch(const Handle<Slider>& key) {
    UIImage* frame = Frame(key);
    if (!frame || frame->transform()->childCount() == 0) return nullptr;
    return frame->transform()->GetChild(0)->gameObject()->GetComponent<UIImage>().Get();
}

}  // namespace

Gradient GradientPicker::DefaultGradient() {
    Gradient g;
    // Colour keys are colour then time, alpha keys are alpha then time: opaque white at both ends.
    g.SetKeys({{{1, 1, 1, 1}, 0}, {{1, 1, 1, 1}, 1}}, {{1, 0}, {1, 1}});
    return g;
}

void GradientPicker::Awake() { instance = Handle<GradientPicker>(this); }
// Claims the instance again each time the editor is switched on, so Create reaches the one enabled
// last.
void GradientPicker::OnEnable() { instance = Handle<GradientPicker>(this); }

void GradientPicker::OnDestroy() {
    // Clears the instance only if it is still this editor; destroying an older one must not
    // unregister its successor.
    if (instance.Get() == this) instance.Reset();
}

bool GradientPicker::Create(const Gradient& gradient, const std::string& titleText,
                            std::function<void(const Gradient&)> onChanged,
                            std::function<void(const Gradient&)> onSelected) {
    GradientPicker* editor = instance.Get();
    // Checked before anything is stored, so a failed call leaves the gradients and callbacks of
    // the previous one as they were.
    if (!editor) {
        Log("No Gradientpicker prefab active on 'Start' in scene");
        return false;
    }
    // One copy stays as it came in for Cancel; the other takes the edits.
    originalGradient = gradient;
    modifiedGradient = gradient;
    onGC = std::move(onChanged);
    onGS = std::move(onSelected);
    if (Transform* parent = editor->transform()->parent()) parent->gameObject()->SetActive(true);
    if (Label* t = editor->title.Get()) t->SetText(titleText);
    // Has to come after the callbacks are stored: Setup draws the preview, and that already calls
    // onChanged once, before Create returns.
    editor->Setup();
    return true;
}

void GradientPicker::Setup() {
    acceptInput = false;
    // From here until keys are added the lists are empty. The preview can still be drawn, because
    // CalculateTexture reads modifiedGradient and not the lists.
    colorKeyObjects.clear();
    colorKeys.clear();
    alphaKeyObjects.clear();
    alphaKeys.clear();
    // Until this is set, both methods that change the selection return at once.
    setUp_ = true;
    CalculateTexture();
    acceptInput = true;
    if (UIManager* ui = UIManager::Instance.Get())
        if (SettingsColor* tab = ui->SettingsColor.Get()) tab->UpdateGradientPointsUI();
}

// Evaluate and the preview see only modifiedGradient, so a change to the lists has no effect on
// them until this runs.
void GradientPicker::TakeKeys() { modifiedGradient.SetKeys(colorKeys, alphaKeys); }

void GradientPicker::CalculateTexture() {
    constexpr int kWidth = 325;
    std::vector<Color> samples(kWidth);
    // Samples at i / 325, so the first pixel is the colour at 0 and the last the colour at 324 /
    // 325.
    for (int i = 0; i < kWidth; ++i) samples[static_cast<size_t>(i)] = modifiedGradient.Evaluate(static_cast<float>(i) / kWidth);
    previewTexture = Texture::Create(kWidth, 1, TextureFormat::RGBA8, false);
    // Clamping keeps the bilinear filter from blending the two ends of the gradient into each
    // other at the edges.
    previewTexture->SetWrapMode(TextureWrapMode::Clamp);
    previewTexture->SetFilterMode(FilterMode::Bilinear);
    previewTexture->SetPixels(samples);
    previewTexture->Apply();
    if (UIImage* image = preview.Get()) image->texture = previewTexture;
    // A redraw is also the change notification, so calling this without a real change still
    // reaches the listener.
    if (onGC) onGC(modifiedGradient);
}

// Makes and wires the slider but does not record it; the caller has to add it and its value to the
// lists.
Handle<Slider> GradientPicker::MakeKey(bool colorKey, float time, Color swatch) {
    Handle<GameObject> go = Instantiate(TabTemplates::GradientKey, transform());
    RectTransform* rt = GetRect(go.Get());
    if (colorKey) {
        Place(rt, {0, 0}, {1, 0}, {-10, 0}, {10, 35});
        // Down by half the key's height of 35, so that its top meets the strip's lower edge.
        rt->SetAnchoredPosition({0, -17.5f});
    } else {
        Place(rt, {0, 1}, {1, 1}, {-12, 0}, {12, 26});
        rt->SetAnchoredPosition({0, 8});
    }
    go->name = colorKey ? "ColorKey" : "AlphaKey";
    Handle<Slider> key = go->GetComponent<Slider>();
    if (colorKey && SceneSingleton::Instance && SceneSingleton::Instance->UseDesktopUI)
        if (RectTransform* handle = key->handleRect.Get()) {
            // On the desktop the handle shrinks to 0.62. Its bottom then rises by 10 and its top
            // by 5, which makes it 5 shorter. This has to come before the travel is worked out,
            // which reads the scale.
            handle->transform()->localScale = {0.62f, 0.62f, 1};
            handle->SetOffsetMin({handle->offsetMin().x, handle->offsetMin().y + 10});
            handle->SetOffsetMax({handle->offsetMax().x, handle->offsetMax().y + 5});
        }
    // The handle travels between the strip's ends less half a key, so that the keys at 0 and 1
    // stand whole inside the strip (the slider itself reaches 10 past each end).
    if (RectTransform* handle = key->handleRect.Get())
        if (RectTransform* area = handle->parentRect()) {
            // Half the visible width of a key, with the overhang on both sides and the scale
            // counted in. A handle 20 wide with an overhang of 2 at scale 0.62 would give 24 *
            // 0.62 / 2 = 7.44.
            const float half = (handle->sizeDelta().x + 2 * TabTemplates::kGradientKeyFrameOverhang) *
                               handle->transform()->localScale.x / 2;
            area->SetOffsetMin({10 + half, area->offsetMin().y});
            area->SetOffsetMax({-10 - half, area->offsetMax().y});
        }
    // Alpha keys start out hidden; they still count in the lists and shape the gradient.
    go->SetActive(colorKey);
    key->SetValue(time);
    SetSwatch(key, swatch);
    Handle<GradientPicker> self(this);
    Slider* raw = key.Get();
    // Added after SetValue above, so placing the key does not come back as a user's move. The raw
    // pointer serves to look the key up in the lists.
    key->onValueChanged.AddPersistentListener([self, raw](float v) {
        if (self) self->SetTime(raw, v);
    });
    if (auto events = go->GetComponent<GradientKeyEvents>()) {
        // CheckDeleteKey acts only on button 1 and Select runs only for button 0, so a key that
        // was just removed is not selected afterwards.
        events->onPress = [self, raw](int button) {
            if (!self) return;
            self->CheckDeleteKey(raw, button);
            if (button == 0) self->Select(raw);
        };
    }
    return key;
}

void GradientPicker::CreateNewColorKey(float time) {
    acceptInput = false;
    // The new key takes the colour the gradient already has at that time.
    AddColorKey({modifiedGradient.Evaluate(time), time});
    acceptInput = true;
}

void GradientPicker::CreateNewAlphaKey(float time) {
    acceptInput = false;
    AddAlphaKey({modifiedGradient.Evaluate(time).a, time});
    acceptInput = true;
}

void GradientPicker::AddColorKey(const Gradient::ColorKey& key) {
    // At the limit the request is dropped without a sign to the caller. TakeKeys is not called
    // here, so a new key enters the gradient with the next edit that does.
    if (colorKeys.size() >= kMaxKeys) return;
    colorKeyObjects.push_back(MakeKey(true, key.time, key.color));
    colorKeys.push_back(key);
}

void GradientPicker::AddAlphaKey(const Gradient::AlphaKey& key) {
    if (alphaKeys.size() >= kMaxKeys) return;
    // The swatch shows alpha as an opaque grey: 0 is black, 0.5 mid grey, 1 white.
    alphaKeyObjects.push_back(MakeKey(false, key.time, {key.alpha, key.alpha, key.alpha, 1}));
    alphaKeys.push_back(key);
    // Comes after both lists have grown, since the index of the new key must be valid in them.
    ChangeSelectedAlphaKey(static_cast<int>(alphaKeys.size()) - 1);
}

// Unlike CheckDeleteKey this keeps no minimum of two keys and redraws nothing. The selected index
// is left as it is and can point past the end, which is why the users of that index check its
// range.
void GradientPicker::RemoveLastColorKey() {
    if (colorKeys.empty()) return;
    if (Slider* key = colorKeyObjects.back().Get()) Destroy(key->gameObject());
    colorKeyObjects.pop_back();
    colorKeys.pop_back();
}

void GradientPicker::RemoveLastAlphaKey() {
    if (alphaKeys.empty()) return;
    if (Slider* key = alphaKeyObjects.back().Get()) Destroy(key->gameObject());
    alphaKeyObjects.pop_back();
    alphaKeys.pop_back();
}

void GradientPicker::UpdateColor(int index, Color color, float time, bool redrawTexture) {
    if (index < 0 || index >= static_cast<int>(colorKeys.size())) return;
    acceptInput = false;
    Gradient::ColorKey& key = colorKeys[static_cast<size_t>(index)];
    // A negative time means keep the present one, which is what ChooseColor asks for with -1. The
    // old time is read before the key is overwritten.
    key = {color, time >= 0 ? time : key.time};
    SetSwatch(colorKeyObjects[static_cast<size_t>(index)], color);
    if (UIImage* s = colorSwatch.Get()) s->color = color;
    if (Slider* slider = colorKeyObjects[static_cast<size_t>(index)].Get()) slider->SetValue(key.time);
    TakeKeys();
    // A caller that changes several keys can pass false until the last one. The gradient is up to
    // date either way, but without the redraw the listener is not told.
    if (redrawTexture) CalculateTexture();
    acceptInput = true;
}

void GradientPicker::SetFrame(const Handle<Slider>& key, Color color) {
    if (UIImage* frame = Frame(key)) frame->color = color;
}

void GradientPicker::SetSwatch(const Handle<Slider>& key, Color color) {
    if (UIImage* swatch = Swatch(key)) swatch->color = color;
}

void GradientPicker::ChangeSelectedColorKey(int index, bool notifyColorTab, bool fromColorTab) {
    if (!setUp_) return;
    const int colorCount = static_cast<int>(colorKeyObjects.size());
    // The highlight is taken off the old colour key and the old alpha key alike, so that one key
    // at most stands out.
    if (selectedColorKey >= 0 && selectedColorKey < colorCount)
        SetFrame(colorKeyObjects[static_cast<size_t>(selectedColorKey)], unselectedKeyColor);
    if (!alphaKeyObjects.empty() && selectedAlphaKey >= 0 && selectedAlphaKey < static_cast<int>(alphaKeyObjects.size()))
        SetFrame(alphaKeyObjects[static_cast<size_t>(selectedAlphaKey)], unselectedKeyColor);
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    UIManager* ui = UIManager::Instance.Get();
    // The index must be valid in GradientPoints too, because the slider's position is read from
    // there below. Otherwise the old highlight is gone but selectedColorKey keeps its value.
    if (s && index >= 0 && index < static_cast<int>(s->GradientPoints.size()) && index < colorCount) {
        const Handle<Slider>& key = colorKeyObjects[static_cast<size_t>(index)];
        SetFrame(key, ui ? ui->UIBlueColorBright : Color{0.4f, 0.68f, 1, 1});
        // The window's callback recolours whichever key is selected when it runs. Left open, it
        // would go on to change the newly selected key.
        if (index != selectedColorKey && ColorPickerWindow::IsOpen()) ColorPickerWindow::Current()->Close();
        selectedColorKey = index;
        if (EventSystem* es = EventSystem::Current(); es && key) es->SetSelectedGameObject(key->gameObject());
        if (Slider* slider = key.Get()) slider->SetValue(s->GradientPoints[static_cast<size_t>(index)]);
    }
    if (ui && notifyColorTab && !fromColorTab)
        if (SettingsColor* tab = ui->SettingsColor.Get()) {
            // Key 0 is row 51 on the colour tab. The block is skipped when the change came from
            // the tab, so the two do not keep selecting each other.
            tab->colorPanelSelectedPitch = index + 51;
            tab->HighlightSelection(true, false);
        }
}

void GradientPicker::ChangeSelectedAlphaKey(int index) {
    if (!setUp_) return;
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    if (selectedAlphaKey >= 0 && selectedAlphaKey < static_cast<int>(alphaKeyObjects.size()))
        SetFrame(alphaKeyObjects[static_cast<size_t>(selectedAlphaKey)], grey);
    if (!colorKeyObjects.empty() && selectedColorKey >= 0 && selectedColorKey < static_cast<int>(colorKeyObjects.size()))
        SetFrame(colorKeyObjects[static_cast<size_t>(selectedColorKey)], grey);
    // An index out of range, such as -1, only clears the highlights; selectedAlphaKey keeps its
    // value.
    if (index < 0 || index >= static_cast<int>(alphaKeyObjects.size())) return;
    SetFrame(alphaKeyObjects[static_cast<size_t>(index)], {0, 1, 0, 1});
    selectedAlphaKey = index;
    if (EventSystem* es = EventSystem::Current(); es && alphaKeyObjects[static_cast<size_t>(index)])
        es->SetSelectedGameObject(alphaKeyObjects[static_cast<size_t>(index)]->gameObject());
}

// Only the frame changes. selectedColorKey stays, so ChooseColor and a typed location still apply
// to that key.
void GradientPicker::DeselectAll() {
    if (selectedColorKey >= 0 && selectedColorKey < static_cast<int>(colorKeyObjects.size()))
        SetFrame(colorKeyObjects[static_cast<size_t>(selectedColorKey)], unselectedKeyColor);
}

void GradientPicker::Select(Slider* key) {
    if (!key) return;
    // Brings the key in front of others it overlaps. The lists do not depend on sibling order, so
    // the indices hold.
    key->transform()->SetAsLastSibling();
    if (const int i = IndexOf<Slider>(colorKeyObjects, key); i >= 0) {
        ChangeSelectedColorKey(i, true, false);
        const Gradient::ColorKey& k = colorKeys[static_cast<size_t>(i)];
        // Times are shown as whole percentages, 0.333 as 33. Setting the text without notice keeps
        // it from passing as typing.
        if (InputField* f = locationInput.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(k.time * 100)));
        if (UIImage* s = colorSwatch.Get()) s->color = k.color;
    } else if (const int j = IndexOf<Slider>(alphaKeyObjects, key); j >= 0) {
        ChangeSelectedAlphaKey(j);
        const Gradient::AlphaKey& k = alphaKeys[static_cast<size_t>(j)];
        if (InputField* f = locationInput.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(k.time * 100)));
        if (Slider* a = alphaSlider.Get()) a->SetValue(k.alpha);
        // Alpha is shown from 0 to 255: 0.5 gives 127.5, which rounds to 128.
        if (InputField* f = alphaInput.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(k.alpha * 255)));
    }
}

void GradientPicker::SetTime(Slider* key, float value) {
    if (!acceptInput || !key) return;
    if (const int i = IndexOf<Slider>(colorKeyObjects, key); i >= 0) {
        colorKeys[static_cast<size_t>(i)].time = value;
        SceneSingleton* s = SceneSingleton::Instance.Get();
        if (s && i < static_cast<int>(s->GradientPoints.size())) {
            // The scene keeps its own copy of the positions, so it is updated, saved and shown
            // with each accepted move, which during a drag can be many times.
            s->GradientPoints[static_cast<size_t>(i)] = value;
            s->SavePiecesXML(true, true);
            if (UIManager* ui = UIManager::Instance.Get()) ui->SetOverlayColor();
        }
    } else if (const int j = IndexOf<Slider>(alphaKeyObjects, key); j >= 0) {
        alphaKeys[static_cast<size_t>(j)].time = value;
    } else {
        // The key is in neither list, so there is nothing to redraw.
        return;
    }
    TakeKeys();
    CalculateTexture();
    if (InputField* f = locationInput.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(value * 100)));
}

void GradientPicker::SetTime(const std::string& text) {
    const std::optional<int> typed = Numbers::ParseInt32(text);
    if (!typed) return;
    // The time is written to the list directly below, so the slider's listener is kept out and the
    // redraw happens once.
    acceptInput = false;
    // 25 becomes 0.25, and values out of range go to the nearest end: 130 gives 1 and -5 gives 0.
    // Text that is no number has already returned.
    const float t = static_cast<float>(std::clamp(*typed, 0, 100)) * 0.01f;
    // A visible colour swatch means that a colour key is being edited; otherwise the location goes
    // to the selected alpha key.
    const bool colour = colorSwatch && colorSwatch->gameObject()->activeInHierarchy();
    if (colour && selectedColorKey >= 0 && selectedColorKey < static_cast<int>(colorKeys.size())) {
        colorKeys[static_cast<size_t>(selectedColorKey)].time = t;
        if (Slider* slider = colorKeyObjects[static_cast<size_t>(selectedColorKey)].Get()) slider->SetValue(t);
    } else if (!colour && selectedAlphaKey >= 0 && selectedAlphaKey < static_cast<int>(alphaKeys.size())) {
        alphaKeys[static_cast<size_t>(selectedAlphaKey)].time = t;
        if (Slider* slider = alphaKeyObjects[static_cast<size_t>(selectedAlphaKey)].Get()) slider->SetValue(t);
    }
    TakeKeys();
    CalculateTexture();
    acceptInput = true;
}

void GradientPicker::SetAlpha(float value) {
    // Needs a valid selected alpha key, and does nothing while code is moving the controls.
    if (!acceptInput || selectedAlphaKey < 0 || selectedAlphaKey >= static_cast<int>(alphaKeys.size())) return;
    alphaKeys[static_cast<size_t>(selectedAlphaKey)].alpha = value;
    TakeKeys();
    CalculateTexture();
    if (InputField* f = alphaInput.Get()) f->SetTextWithoutNotify(std::to_string(RoundHalfEven(value * 255)));
    SetSwatch(alphaKeyObjects[static_cast<size_t>(selectedAlphaKey)], {value, value, value, 1});
}

void GradientPicker::SetAlpha(const std::string& text) {
    const std::optional<int> typed = Numbers::ParseInt32(text);
    if (!typed) return;
    // Scales 0 to 255 down to 0 to 1, so 51 becomes 0.2, and hands it to the slider. The key list
    // is not written here.
    if (Slider* a = alphaSlider.Get()) a->SetValue(static_cast<float>(std::clamp(*typed, 0, 255)) / 255.0f);
    CalculateTexture();
}

void GradientPicker::CheckDeleteKey(Slider* key, int button) {
    if (button != 1 || !key) return;
    // Two keys are the minimum, so with two left the press does nothing.
    if (const int i = IndexOf<Slider>(colorKeyObjects, key); i >= 0 && colorKeys.size() > 2) {
        // With the colour window open, the press only closes it and the key stays; a further press
        // removes it.
        if (ColorPickerWindow::IsOpen()) {
            ColorPickerWindow::Current()->Close();
            return;
        }
        Destroy(key->gameObject());
        colorKeyObjects.erase(colorKeyObjects.begin() + i);
        colorKeys.erase(colorKeys.begin() + i);
        // Keys after the removed one move down by one. With key 3 selected and key 1 removed, the
        // same key is now at index 2. The tab is not notified from here.
        if (selectedColorKey >= i) ChangeSelectedColorKey(selectedColorKey - 1, false, false);
        TakeKeys();
        CalculateTexture();
    } else if (const int j = IndexOf<Slider>(alphaKeyObjects, key); j >= 0 && alphaKeys.size() > 2) {
        Destroy(key->gameObject());
        alphaKeyObjects.erase(alphaKeyObjects.begin() + j);
        alphaKeys.erase(alphaKeys.begin() + j);
        if (selectedAlphaKey >= j) ChangeSelectedAlphaKey(selectedAlphaKey - 1);
        TakeKeys();
        CalculateTexture();
    }
}

void GradientPicker::ChooseColor() {
    if (selectedColorKey < 0 || selectedColorKey >= static_cast<int>(colorKeys.size())) return;
    UIManager* ui = UIManager::Instance.Get();
    Transform* parent = ui && ui->SettingsCanvas ? ui->SettingsCanvas->transform() : nullptr;
    Handle<GradientPicker> self(this);
    ColorPickerWindow::Open(parent, colorKeys[static_cast<size_t>(selectedColorKey)].color, "Gradient Color Key",
                            [self](Color c) {
                                // Reads the selection when the colour arrives, not when the window
                                // was opened. The -1 keeps the key where it is.
                                if (self) self->UpdateColor(self->selectedColorKey, c, -1, true);
                            },
                            false);
}

// The edits are already in modifiedGradient, so finishing only means closing the colour window.
void GradientPicker::Done() {
    if (ColorPickerWindow::IsOpen()) ColorPickerWindow::Current()->Close();
}

void GradientPicker::Cancel() {
    // Goes back to the copy that Create took, then closes the colour window the way Done does.
    modifiedGradient = originalGradient;
    Done();
}
