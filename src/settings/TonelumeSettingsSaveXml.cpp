// The settings file format: the record as the XML serialiser of its format writes it. One element
// per field in declared order; arrays hold one element per item named after the item's type.

#include <cctype>
#include <fstream>

#include "platform/core/numbers.h"
#include "platform/core/xml.h"
#include "settings/SettingReadChecks.h"
#include "settings/TonelumeSettingsSave.h"

namespace {

// Written by ToXml and required by the readers, so a changed name would make settings files
// already on disk unreadable.
constexpr const char* kRoot = "TonelumeSettingsSave";

// Throws the one exception type that ReadElements catches per element. Since it never returns, the
// Read functions below can end with a call to it and need no value after it.
[[noreturn]] void Unreadable(const XmlNode& node, const std::string& text, std::string_view kind) {
    throw SettingsFileError("There is an error in XML document: <" + node.Name() + "> holds \"" + text +
                            "\", which is not a " + std::string(kind) + " value.");
}

// Items of each kind: their element name, writing and reading.
void WriteItem(XmlNode node, int32_t v) {
    node.SetText(Numbers::FormatInt(v));
}
void WriteItem(XmlNode node, float v) {
    node.SetText(Numbers::FormatFloat(v));
}
void WriteItem(XmlNode node, bool v) {
    node.SetText(v ? "true" : "false");
}
void WriteItem(XmlNode node, const std::string& v) {
    node.SetText(v);
}
// A colour has no text of its own: it is four child elements, each written as a float.
void WriteItem(XmlNode node, const Color& c) {
    WriteItem(node.AppendChild("r"), c.r);
    WriteItem(node.AppendChild("g"), c.g);
    WriteItem(node.AppendChild("b"), c.b);
    WriteItem(node.AppendChild("a"), c.a);
}

// Left undefined on purpose of the specialisations below: a type without one fails to compile. The
// `name` in each is both written around array items and looked for when they are read, so the two
// directions stay in step.
template <class T>
struct Item;
template <>
struct Item<int32_t> {
    static constexpr const char* name = "int";
    static int32_t Read(const XmlNode& node) {
        std::string text = node.Text();
        // The text must parse as a whole-number value; otherwise the element's name and its text
        // go into the error.
        if (auto v = Numbers::ParseInt32(text)) return *v;
        Unreadable(node, text, "int32");
    }
};
template <>
struct Item<float> {
    static constexpr const char* name = "float";
    static float Read(const XmlNode& node) {
        std::string text = node.Text();
        if (auto v = Numbers::ParseFloat(text)) return *v;
        Unreadable(node, text, "single");
    }
};
template <>
struct Item<bool> {
    static constexpr const char* name = "boolean";
    static bool Read(const XmlNode& node) {
        std::string text = node.Text();
        if (auto v = Numbers::ParseBool(text)) return *v;
        Unreadable(node, text, "boolean");
    }
};
template <>
struct Item<std::string> {
    static constexpr const char* name = "string";
    static std::string Read(const XmlNode& node) { return node.Text(); }
};
template <>
struct Item<Color> {
    static constexpr const char* name = "Color";
    static Color Read(const XmlNode& node) {
        Color c;  // components the element lacks stay 0
        // Components are matched by name, so their order is free, other children are ignored, and
        // a repeated component takes its last value. One that does not parse throws from
        // Item<float>, and the message then names the component's element, not the field's.
        for (const XmlNode& child : node.Children()) {
            std::string n = child.Name();
            if (n == "r")
                c.r = Item<float>::Read(child);
            else if (n == "g")
                c.g = Item<float>::Read(child);
            else if (n == "b")
                c.b = Item<float>::Read(child);
            else if (n == "a")
                c.a = Item<float>::Read(child);
        }
        return c;
    }
};

template <class T>
void WriteArray(XmlNode node, const std::vector<T>& items) {
    for (const auto& item : items) WriteItem(node.AppendChild(Item<T>::name), item);
}

// Children with another name are skipped, so an element without matching items gives an empty
// list, not the default one. An item that does not parse throws and takes the whole list with it;
// no partly read list is returned.
template <class T>
std::vector<T> ReadArray(const XmlNode& node) {
    std::vector<T> items;
    for (const XmlNode& child : node.Children()) {
        if (child.Name() == Item<T>::name) items.push_back(Item<T>::Read(child));
    }
    return items;
}

// The item's name with a capital first letter after "ArrayOf": "int" gives "ArrayOfInt", while
// "Color" gives "ArrayOfColor".
template <class T>
std::string RowName() {
    std::string item = Item<T>::name;
    // The cast to unsigned char is needed because std::toupper is undefined for negative char
    // values.
    item[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    return "ArrayOf" + item;
}

// An empty row still writes its element, so the number of rows and their positions survive a round
// trip.
template <class T>
void WriteRows(XmlNode node, const std::vector<std::vector<T>>& rows) {
    for (const auto& row : rows) WriteArray(node.AppendChild(RowName<T>()), row);
}

template <class T>
std::vector<std::vector<T>> ReadRows(const XmlNode& node) {
    std::vector<std::vector<T>> rows;
    const std::string rowName = RowName<T>();
    for (const XmlNode& child : node.Children()) {
        if (child.Name() == rowName) rows.push_back(ReadArray<T>(child));
    }
    return rows;
}

// The element is appended before the value is looked at, so an absent value leaves a marked
// element rather than a gap.
void WriteValue(XmlNode root, std::string_view name, const Value& value) {
    XmlNode node = root.AppendChild(name);
    if (std::holds_alternative<std::monostate>(value)) {
        node.SetAttribute("xsi:nil", "true");  // an absent text stays absent when read back
        return;
    }
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // An empty value has already returned above; this branch is here because std::visit
            // must compile for each alternative.
            if constexpr (std::is_same_v<T, std::monostate>) {
            } else if constexpr (std::is_same_v<T, IntRows> || std::is_same_v<T, FloatRows> ||
                                 std::is_same_v<T, ColorRows>) {
                WriteRows(node, v);
            } else if constexpr (std::is_same_v<T, IntArray> || std::is_same_v<T, FloatArray> ||
                                 std::is_same_v<T, StringArray> || std::is_same_v<T, ColorArray>) {
                WriteArray(node, v);
            } else if constexpr (std::is_same_v<T, BoolArray>) {
                // The literal has to equal Item<bool>::name, the name ReadArray looks for.
                for (bool item : v) WriteItem(node.AppendChild("boolean"), item);
            } else {
                WriteItem(node, v);
            }
        },
        value);
}

// Both spellings of a true XML Schema boolean count; a missing attribute means the element is not
// nil.
bool IsNil(const XmlNode& node) {
    auto nil = node.Attribute("xsi:nil");
    return nil && (*nil == "true" || *nil == "1");
}

// The kind comes from the field table, not from the document. It must name the type the field
// holds, as the returned Value carries exactly that alternative.
Value ReadValue(const XmlNode& node, ValueKind kind) {
    switch (kind) {
        case ValueKind::Int32:
            return Item<int32_t>::Read(node);
        case ValueKind::Single:
            return Item<float>::Read(node);
        case ValueKind::Boolean:
            return Item<bool>::Read(node);
        case ValueKind::String:
            // Text is the one kind that looks at the nil mark, which keeps an absent text apart
            // from an empty one.
            return IsNil(node) ? Value() : Value(node.Text());
        case ValueKind::Color:
            return Item<Color>::Read(node);
        case ValueKind::Int32Array:
            return ReadArray<int32_t>(node);
        case ValueKind::SingleArray:
            return ReadArray<float>(node);
        case ValueKind::BooleanArray: {
            BoolArray items;
            for (bool b : ReadArray<bool>(node)) items.push_back(b);
            return items;
        }
        case ValueKind::StringArray:
            return ReadArray<std::string>(node);
        case ValueKind::ColorArray:
            return ReadArray<Color>(node);
        case ValueKind::Int32Rows:
            return ReadRows<int32_t>(node);
        case ValueKind::SingleRows:
            return ReadRows<float>(node);
        case ValueKind::ColorRows:
            return ReadRows<Color>(node);
        // These kinds have no reader and come back as an empty Value, the same result a nil text
        // gives.
        case ValueKind::None:
        case ValueKind::Enum:
            break;
    }
    return Value();
}

}  // namespace

namespace {

// Every element of a field into `save`; an element that does not fit its field throws, or with
// `faults` is passed over and noted there (and its field's name in `names`, when given).
void ReadElements(const XmlNode& root, TonelumeSettingsSave& save, std::vector<std::string>* faults,
                  std::vector<std::string>* names = nullptr) {
    // Fields are found by name, so the order of elements does not matter. A field without an
    // element keeps what `save` already holds, which for the callers here is its default.
    const auto& fields = TonelumeSettingsSave::Fields();
    for (const XmlNode& node : root.Children()) {
        const auto* field = fields.Find(node.Name());
        if (!field) continue;  // elements of other formats are passed over
        try {
            // The fallback is the value `save` holds at this moment: the default for a field's
            // first element, or the earlier value if the element is repeated. Check runs before
            // set, so an unusable choice does not reach the record.
            Value value = SettingReadChecks::Check(field->name, ReadValue(node, field->kind), field->get(save));
            if (!field->set(save, value) && std::holds_alternative<std::monostate>(value)) {
                field->set(save, Value(std::string()));  // a nil text in a field that is never absent
            }
        } catch (const SettingsFileError& e) {
            // Without a fault list the first misfit ends the read; with one, the loop goes on to
            // the next element.
            if (!faults) throw;
            faults->push_back(e.what());
            // Added together with the fault above, so one Load call adds equally many entries, in
            // the same order, to both lists.
            if (names) names->emplace_back(field->name);
        }
    }
}

}  // namespace

namespace {

// The root of a whole settings document; throws SettingsFileError for a document that is not one.
XmlNode SettingsRoot(const XmlDocument& document) {
    XmlNode root = document.Root();
    if (root.Name() != kRoot) {
        throw SettingsFileError("There is an error in XML document: <" + root.Name() + "> was not expected.");
    }
    return root;
}

// Turns the parser's own exception into SettingsFileError, so callers of the loaders have a single
// type to catch for file and format errors.
XmlDocument ParseSettings(std::string_view text) {
    try {
        return XmlDocument::Parse(text);
    } catch (const XmlError& e) {
        throw SettingsFileError(std::string("There is an error in XML document: ") + e.what());
    }
}

std::string ReadSettingsFile(const std::string& path) {
    // Binary mode passes the bytes on without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SettingsFileError("Could not find file '" + path + "'.");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching the end of the file does not set badbit, so this catches only a real read error and
    // not a normal finish.
    if (in.bad()) throw SettingsFileError("Could not read file '" + path + "'.");
    return bytes;
}

}  // namespace

TonelumeSettingsSave TonelumeSettingsSave::FromXml(std::string_view text) {
    // Held in a local so that the document outlives the nodes read from it.
    const XmlDocument document = ParseSettings(text);
    TonelumeSettingsSave save;
    // No fault list is passed, so the first element that does not fit throws and no record is
    // returned.
    ReadElements(SettingsRoot(document), save, nullptr);
    return save;
}

TonelumeSettingsSave TonelumeSettingsSave::Load(const std::string& path, std::vector<std::string>& unreadFields,
                                                std::vector<std::string>& faults) {
    // A missing file, broken XML or, two lines on, a wrong root throws before any field is read;
    // only misfits inside single elements end up in the lists.
    const XmlDocument document = ParseSettings(ReadSettingsFile(path));
    TonelumeSettingsSave save;
    ReadElements(SettingsRoot(document), save, &faults, &unreadFields);
    // Has to follow the whole read, because the version and the values it converts may stand
    // anywhere in the document.
    save.MigrateOldVersion();
    return save;
}

TonelumeSettingsSave TonelumeSettingsSave::FromDamagedXml(std::string_view text, std::vector<std::string>& faults) {
    std::string fault;
    XmlDocument document = XmlDocument::ParsePartial(text, fault);
    if (!fault.empty()) faults.push_back("The document breaks off: " + fault);
    TonelumeSettingsSave save;
    XmlNode root = document.Root();
    // The root can be missing when the break comes early. Without a root of the right name the
    // record returned holds only defaults.
    if (root && root.Name() == kRoot) ReadElements(root, save, &faults);
    return save;
}

void TonelumeSettingsSave::MigrateOldVersion() {
    // A file without a version element is judged by the default of SaveVersion. The version itself
    // is not raised here.
    if (SaveVersion >= 8) return;
    // The product must be taken before the factor is reset. With an opacity of 40 and a factor of
    // 2 the opacity becomes 80 and the factor 1, so a second call multiplies by 1 and changes
    // nothing.
    ParticleOpacity = ParticleAdditiveFactor * ParticleOpacity;
    ParticleAlphaFactor = 1;
    ParticleAdditiveFactor = 1;
}

TonelumeSettingsSave TonelumeSettingsSave::Load(const std::string& path) {
    TonelumeSettingsSave save = FromXml(ReadSettingsFile(path));
    save.MigrateOldVersion();
    return save;
}

std::string TonelumeSettingsSave::ToXml() const {
    XmlDocument document;
    XmlNode root = document.CreateRoot(kRoot);
    // Declares the prefix that WriteValue uses for its nil marks.
    root.SetAttribute("xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    root.SetAttribute("xmlns:xsd", "http://www.w3.org/2001/XMLSchema");
    // Fields are written even when they equal their defaults, so a later change of a default does
    // not alter files saved earlier.
    for (const auto& field : Fields().Fields()) WriteValue(root, field.name, field.get(*this));
    return document.ToString();
}

void TonelumeSettingsSave::Save(const std::filesystem::path& path) const {
    // The whole text is built before the file is touched, so an exception while building it leaves
    // the old file as it was.
    WriteFileAtomically(path, ToXml());
}
