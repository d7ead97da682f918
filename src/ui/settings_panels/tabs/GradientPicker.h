#pragma once
// The gradient editor of the colour tab: the gradient colours as handles on a strip over a 325 x 1
// preview. Dragging a handle writes that colour's point; pressing one selects the matching colour
// row; a secondary-button press deletes a key while more than two remain.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "visuals/notes/NoteColorMath.h"

class Texture;

using Gradient = notecolor::Gradient;

// Reports a press on a key with its mouse button (0 primary, 1 secondary).
class GradientKeyEvents : public Component, public IPointerDownHandler {
  public:
    std::function<void(int button)> onPress;
    void OnPointerDown(PointerEventData& e) override {
        if (onPress) onPress(e.button);
    }
};

class GradientPicker : public Component {
  public:
    static constexpr size_t kMaxKeys = 8;
    static inline Handle<GradientPicker> instance;
    static inline Gradient originalGradient, modifiedGradient;
    static inline std::function<void(const Gradient&)> onGC, onGS;
    static inline bool acceptInput = false;

    // Set in the template: the inactive key every key is copied from, the location field, the key
    // colour swatch, the alpha row (its slider and its 0..255 field) and the title.
    Handle<GameObject> keyTemplate;
    Handle<InputField> locationInput;
    Handle<UIImage> colorSwatch;
    Handle<Slider> alphaSlider;
    Handle<InputField> alphaInput;
    Handle<Label> title;
    Handle<UIImage> preview;
    std::vector<Handle<Slider>> colorKeyObjects;
    std::vector<Gradient::ColorKey> colorKeys;
    int selectedColorKey = 0;
    std::vector<Handle<Slider>> alphaKeyObjects;
    std::vector<Gradient::AlphaKey> alphaKeys;
    int selectedAlphaKey = 0;
    Color unselectedKeyColor{0.15f, 0.15f, 0.15f, 1};
    // The preview last drawn.
    std::shared_ptr<Texture> previewTexture;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // White from start to end.
    static Gradient DefaultGradient();
    static bool Create(const Gradient& gradient, const std::string& title,
                       std::function<void(const Gradient&)> onChanged, std::function<void(const Gradient&)> onSelected);
    bool hasKeyLists() const { return setUp_; }
    void Setup();
    void UpdateColor(int index, Color color, float time, bool redrawTexture);
    void CalculateTexture();
    void CreateNewColorKey(float time);
    void CreateNewAlphaKey(float time);
    void AddColorKey(const Gradient::ColorKey& key);
    void AddAlphaKey(const Gradient::AlphaKey& key);
    void RemoveLastColorKey();
    void RemoveLastAlphaKey();
    void ChangeSelectedColorKey(int index, bool notifyColorTab, bool fromColorTab);
    void ChangeSelectedAlphaKey(int index);
    void DeselectAll();
    // A key was pressed.
    void Select(Slider* key);
    // A key slider moved.
    void SetTime(Slider* key, float value);
    // The location field was edited.
    void SetTime(const std::string& text);
    void SetAlpha(float value);
    void SetAlpha(const std::string& text);
    // Deletes the pressed key on a secondary-button press.
    void CheckDeleteKey(Slider* key, int button);
    void ChooseColor();
    static void Done();
    static void Cancel();
    void CDone() { Done(); }
    void CCancel() { Cancel(); }
    // modifiedGradient takes the keys of both lists.
    void TakeKeys();

  private:
    Handle<Slider> MakeKey(bool colorKey, float time, Color swatch);
    static void SetFrame(const Handle<Slider>& key, Color color);
    static void SetSwatch(const Handle<Slider>& key, Color color);
    bool setUp_ = false;
};
