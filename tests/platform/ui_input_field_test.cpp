// Text entry driven by synthetic pointer and key events.
#include "platform/ui/input_field.h"

#include "platform/ui_fixture.h"

namespace {

// Holds one input field wired by hand to its text and placeholder labels, with logs of the
// callbacks it raises for tests to compare against the field's text.
class UIInputFieldTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        Input::Reset();
        auto go = CreateUIObject("Name Field", canvas.Get());
        PlaceFixed(GetRect(go.Get()), {0.5f, 0.5f}, {300, 30});
        go->AddComponent<Graphic>();
        auto textGo = CreateUIObject("Text", go.Get());
        // Stretched over the field with 5 units cut from each side, so the 300 wide field leaves
        // 290 for text.
        Place(GetRect(textGo.Get()), {0, 0}, {1, 1}, {5, 0}, {-5, 0});
        auto placeholderGo = CreateUIObject("Placeholder", go.Get());
        Place(GetRect(placeholderGo.Get()), {0, 0}, {1, 1});
        field = go->AddComponent<InputField>();
        field->textComponent = textGo->AddComponent<Label>();
        field->textComponent->alignment = TextAnchor::MiddleLeft;
        field->textComponent->enableWordWrapping = false;
        auto ph = placeholderGo->AddComponent<Label>();
        ph->text = "Enter a name";
        field->placeholder = ph;
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        field->onSelect.AddListener([this](const std::string&) { ++selects; });
        field->onSubmit.AddListener([this](const std::string&) { ++submits; });
    }
    void TearDown() override {
        Input::Reset();
        UITest::TearDown();
    }
    // Delivers the whole string within one input frame, so the nine letters of "Moonlight" raise
    // one change, not nine. With no focused field the text goes nowhere.
    void Type(const std::string& s) {
        Input::BeginFrame();
        Input::InjectText(s);
        es->UpdateSelected();
    }
    // Spends two input frames per stroke: one with the key down, which the event system processes,
    // and one that releases it so the same key can be pressed afresh later. Modifiers go down
    // before the key, so a shortcut finds them already held.
    void Key(KeyCode k, std::initializer_list<KeyCode> held = {}) {
        Input::BeginFrame();
        for (KeyCode h : held) Input::InjectKey(h, true);
        Input::InjectKey(k, true);
        es->UpdateSelected();
        Input::BeginFrame();
        Input::InjectKey(k, false);
        for (KeyCode h : held) Input::InjectKey(h, false);
    }
    Handle<InputField> field;
    std::vector<std::string> changes, ends;
    int selects = 0, submits = 0;
};

TEST_F(UIInputFieldTest, ClickTypeEditAndReturn) {
    EXPECT_TRUE(field->placeholder->gameObject()->activeSelf());
    es->Click(field->gameObject());
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(selects, 1);
    Type("Moonlight");
    EXPECT_EQ(field->text(), "Moonlight");
    EXPECT_EQ(field->textComponent->text, "Moonlight");
    EXPECT_FALSE(field->placeholder->gameObject()->activeSelf());
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(field->caretPosition(), 9);

    // From "Moonlight", Backspace at the end gives "Moonligh", then Home and Delete give
    // "oonligh". The caret is still at 0, so the typed m goes in front.
    Key(KeyCode::Backspace);
    Key(KeyCode::Home);
    Key(KeyCode::Delete);
    Type("m");
    EXPECT_EQ(field->text(), "moonligh");
    // Shift+End selects to the end; typing replaces the selection.
    Key(KeyCode::End, {KeyCode::LeftShift});
    EXPECT_EQ(field->SelectedText(), "oonligh");
    Type("ist");
    EXPECT_EQ(field->text(), "mist");
    EXPECT_TRUE(ends.empty());

    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"mist"});
    EXPECT_EQ(submits, 1);
    Type("ignored");
    EXPECT_EQ(field->text(), "mist");
}

TEST_F(UIInputFieldTest, ClickingElsewhereEndsTheEditAndEscapeRestores) {
    auto other = CreateUIObject("Elsewhere", canvas.Get());
    // Covers 25 to 75 on both axes, clear of the field, which spans 250 to 550 by 285 to 315.
    PlaceFixed(GetRect(other.Get()), {0, 0}, {50, 50}, {25, 25});
    other->AddComponent<Graphic>();
    field->SetTextWithoutNotify("Before");
    EXPECT_TRUE(changes.empty());
    es->Click(field->gameObject());
    EXPECT_EQ(field->SelectedText(), "Before");  // focus selects the whole text
    Type("After");
    es->Click(other.Get());
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"After"});

    es->Click(field->gameObject());
    Type("Discarded");
    // Escape goes back to the text held when this edit began, which is "After" from the first
    // edit, not the earlier "Before".
    Key(KeyCode::Escape);
    EXPECT_TRUE(field->wasCanceled());
    EXPECT_EQ(field->text(), "After");
    EXPECT_EQ(ends.back(), "After");
}

TEST_F(UIInputFieldTest, ClipboardAndCaretFromThePointer) {
    field->SetTextWithoutNotify("copy this");
    field->ActivateInputField();
    Key(KeyCode::C, {KeyCode::LeftControl});
    EXPECT_EQ(UIClipboard::Get(), "copy this");
    // End drops the selection that activation made; without it the space would replace the whole
    // text instead of being appended.
    Key(KeyCode::End);
    Type(" ");
    Key(KeyCode::V, {KeyCode::LeftControl});
    EXPECT_EQ(field->text(), "copy this copy this");
    Key(KeyCode::A, {KeyCode::LeftControl});
    Key(KeyCode::X, {KeyCode::LeftControl});
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(UIClipboard::Get(), "copy this copy this");

    // A press on the text puts the caret at the nearest character boundary.
    field->SetText("abcdef");
    Canvas::ForceUpdateCanvases();
    const LabelLayout& layout = field->textComponent->Layout();
    // Stop 3 is the boundary after "abc". Stops are in the label's local space, and on this
    // unscaled overlay canvas world units match screen pixels, so the transformed x can serve as a
    // pointer position.
    Vector3 world = field->textComponent->transform()->TransformPoint({layout.stops[3].x + 0.5f, 0, 0});
    es->PointerDown({world.x, 300});  // the field has the focus: this press places the caret
    es->PointerUp({world.x, 300});
    EXPECT_EQ(field->caretPosition(), 3);
    Rect caret = field->CaretRect();
    EXPECT_NEAR(caret.x + 1, layout.stops[3].x, 1e-3f);
    EXPECT_GT(caret.height, 0);
}

TEST_F(UIInputFieldTest, ContentTypesAndLimits) {
    // A limit of 0 means no limit. Integer input "-12a3-4.5" loses the letter, the second minus
    // and the point; decimal input "1,5.2-x" keeps the comma as its one separator, so the later
    // point goes, as does a minus that is not in front.
    struct Case {
        InputField::ContentType type;
        int limit;
        const char* typed;
        const char* expected;
    } cases[] = {
        {InputField::ContentType::IntegerNumber, 0, "-12a3-4.5", "-12345"},
        {InputField::ContentType::DecimalNumber, 0, "1,5.2-x", "1,52"},
        {InputField::ContentType::DecimalNumber, 0, "-0.25", "-0.25"},
        {InputField::ContentType::Standard, 4, "abcdef", "abcd"},
        {InputField::ContentType::Standard, 0, "tab\there\n", "tabhere"},
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        field->characterLimit = c.limit;
        field->ActivateInputField();
        // Clears what the previous case left, once the new type and limit are in place.
        field->SetText("");
        Type(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed;
        field->DeactivateInputField();
    }
}

}  // namespace
