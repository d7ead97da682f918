// The pieces save file as the XML serialiser of its format writes it: each piece one Piece element
// whose scalar and list fields are attributes and whose timed colour schemes are child elements,
// one child per item named after the item's type.

#include "library/TonelumeSave.h"

#include <string>
#include <type_traits>
#include <vector>

#include "library/TonelumePiece.h"
#include "platform/core/numbers.h"
#include "platform/core/xml.h"
#include "settings/ColorSaveRecord.h"
#include "settings/Preferences.h"
#include "settings/SettingReadChecks.h"

namespace {

constexpr const char* kRoot = "TonelumeSave";

[[noreturn]] void NotA(std::string_view kind, std::string_view where, const std::string& text) {
    throw PiecesFileError(std::string(where) + " holds \"" + text + "\", which is not " + std::string(kind) +
                          ".");
}

// Attribute values.
std::string Format(const std::string& v) { return v; }
std::string Format(bool v) { return v ? "true" : "false"; }
std::string Format(int32_t v) { return Numbers::FormatInt(v); }
std::string Format(float v) { return Numbers::FormatFloat(v); }
template <class T>
std::string Format(const std::vector<T>& values) {
    std::string text;
    for (const T& v : values) {
        if (!text.empty()) text += ' ';
        text += Format(v);
    }
    return text;
}

void Parse(const std::string& text, std::string_view, std::string& out) { out = text; }
void Parse(const std::string& text, std::string_view, OptText& out) { out = text; }
void Parse(const std::string& text, std::string_view where, bool& out) {
    auto v = Numbers::ParseBool(text);
    if (!v) NotA("a boolean", where, text);
    out = *v;
}
void Parse(const std::string& text, std::string_view where, int32_t& out) {
    auto v = Numbers::ParseInt32(text);
    if (!v) NotA("an int32", where, text);
    out = *v;
}
void Parse(const std::string& text, std::string_view where, float& out) {
    auto v = Numbers::ParseFloat(text);
    if (!v) NotA("a single", where, text);
    // A number the program cannot use leaves what was there: the default, or 0 inside a list.
    if (SettingReadChecks::UsableFloat(where, *v)) out = *v;
}
// A list attribute: values separated by XML white space; an empty text is an empty list.
template <class T>
void Parse(const std::string& text, std::string_view where, std::vector<T>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        size_t start = text.find_first_not_of(" \t\r\n", i);
        if (start == std::string::npos) break;
        size_t end = text.find_first_of(" \t\r\n", start);
        if (end == std::string::npos) end = text.size();
        T value{};
        Parse(text.substr(start, end - start), where, value);
        out.push_back(value);
        i = end;
    }
}

void WriteAttribute(XmlNode& piece, std::string_view name, const OptText& value) {
    if (value) piece.SetAttribute(name, *value);  // an absent text is not written
}
template <class T>
void WriteAttribute(XmlNode& piece, std::string_view name, const T& value) {
    piece.SetAttribute(name, Format(value));
}

template <class T>
void ReadAttribute(const XmlNode& piece, std::string_view name, T& field) {
    if (auto text = piece.Attribute(name)) Parse(*text, std::string("Piece attribute ") + std::string(name), field);
}

// Array items: each one element named after its type.
template <class T>
constexpr const char* ItemName() {
    if constexpr (std::is_same_v<T, std::string>) return "string";
    else if constexpr (std::is_same_v<T, float>) return "float";
    else if constexpr (std::is_same_v<T, bool>) return "boolean";
    else if constexpr (std::is_same_v<T, int32_t>) return "int";
    else if constexpr (std::is_same_v<T, FloatArray>) return "ArrayOfFloat";
    else if constexpr (std::is_same_v<T, IntArray>) return "ArrayOfInt";
    else if constexpr (std::is_same_v<T, FloatRows>) return "ArrayOfArrayOfFloat";
}

template <class T>
void WriteItems(XmlNode node, const std::vector<T>& items) {
    for (const auto& item : items) {
        XmlNode child = node.AppendChild(ItemName<T>());
        if constexpr (std::is_same_v<T, FloatArray> || std::is_same_v<T, IntArray> ||
                      std::is_same_v<T, FloatRows>) {
            WriteItems(child, item);
        } else {
            child.SetText(Format(static_cast<T>(item)));
        }
    }
}

template <class T>
void ReadItems(const XmlNode& node, std::vector<T>& items) {
    items.clear();
    for (const XmlNode& child : node.Children()) {
        if (child.Name() != ItemName<T>()) continue;
        T item{};
        if constexpr (std::is_same_v<T, FloatArray> || std::is_same_v<T, IntArray> ||
                      std::is_same_v<T, FloatRows>) {
            ReadItems(child, item);
        } else {
            Parse(child.Text(), "<" + child.Name() + "> of <" + node.Name() + ">", item);
        }
        items.push_back(std::move(item));
    }
}

// A colour attribute holds hue, saturation, value and alpha.
bool IsColorAttribute(std::string_view name) { return name.find("Color") != std::string_view::npos; }

// One attribute into its field; a value that does not fit leaves the field's default, and the
// attribute's name goes into `faults`.
template <class T>
void ReadAttributeOrDefault(const XmlNode& piece, std::string_view name, T& field, const T& byDefault,
                            std::vector<std::string>& faults, std::vector<std::string>& reasons) {
    try {
        ReadAttribute(piece, name, field);
        if constexpr (std::is_same_v<T, FloatArray>) {
            if (IsColorAttribute(name) && !field.empty() && field.size() < 4)
                throw PiecesFileError("Piece attribute " + std::string(name) + " holds " +
                                      std::to_string(field.size()) + " numbers, not a colour's four.");
        }
    } catch (const PiecesFileError& e) {
        field = byDefault;
        faults.emplace_back(name);
        reasons.emplace_back(e.what());
    }
}

// The colour rows of a timed scheme array. A row of fewer than four numbers is read as the
// scheme's default colour in its place, so the rows stay aligned with the other scheme arrays.
// Returns what was wrong, or nothing.
std::string ReadColorRows(const XmlNode& node, FloatRows& rows, const ColorArray& byDefault) {
    ReadItems(node, rows);
    std::string reason;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].size() >= 4) continue;
        reason += " a row " + std::to_string(i + 1) + " of " + std::to_string(rows[i].size()) + " numbers,";
        rows[i] = Preferences::ColorToFloatArray(
            i < byDefault.size() ? byDefault[i] : ColorSaveRecord::DefaultSchemeColor());
    }
    return reason;
}

// The defaults of a scheme array of colour lists, by its name.
ColorArray SchemeDefaults(std::string_view name) {
    if (name == "PitchColorsSaved") return ColorSaveRecord::DefaultPitchColors();
    if (name == "GradientColorsSaved") return ColorSaveRecord::DefaultGradientColors();
    return ColorSaveRecord::DefaultTrackColors();
}

std::string ReadColorLists(const XmlNode& node, std::string_view name, FloatRowLists& lists) {
    lists.clear();
    std::string reason;
    for (const XmlNode& child : node.Children()) {
        if (child.Name() == ItemName<FloatRows>())
            reason += ReadColorRows(child, lists.emplace_back(), SchemeDefaults(name));
    }
    return reason;
}

// A scheme array with a short colour row: its name goes into `faults`, once.
void NoteColorRows(std::string_view name, const std::string& reason, std::vector<std::string>& faults,
                   std::vector<std::string>& reasons) {
    if (reason.empty()) return;
    faults.emplace_back(name);
    reasons.push_back(std::string(name) + " holds" + reason + " not a colour's four.");
}

PieceRecord ReadPiece(const XmlNode& node, std::vector<TonelumeSave::Fault>& faults) {
    PieceRecord r;
    const PieceRecord defaults;
    std::vector<std::string> names, reasons, arrayNames, arrayReasons;
#define TL_XML_READ_ATTR(how, type, name, def) ReadAttributeOrDefault(node, #name, r.name, defaults.name, names, reasons);
#define TL_XML_READ_SAME(name) ReadItems(child, r.name);
#define TL_XML_READ_COLORS(name) \
    NoteColorRows(#name, ReadColorRows(child, r.name, {}), arrayNames, arrayReasons);
#define TL_XML_READ_COLORLISTS(name) \
    NoteColorRows(#name, ReadColorLists(child, #name, r.name), arrayNames, arrayReasons);
#define TL_XML_READ_ARRAY(how, type, name)   \
    if (XmlNode child = node.Child(#name)) { \
        TL_XML_READ_##how(name)              \
    }
    TL_PIECE_RECORD_FIELDS(TL_XML_READ_ATTR, TL_XML_READ_ARRAY)
#undef TL_XML_READ_ATTR
#undef TL_XML_READ_ARRAY
#undef TL_XML_READ_SAME
#undef TL_XML_READ_COLORS
#undef TL_XML_READ_COLORLISTS
    // The scheme arrays are read only from version 3 on; a fault in one that is not read is none.
    if (r.SaveVersion >= 3) {
        names.insert(names.end(), arrayNames.begin(), arrayNames.end());
        reasons.insert(reasons.end(), arrayReasons.begin(), arrayReasons.end());
    }
    for (size_t i = 0; i < names.size(); ++i) faults.push_back({r.Title, names[i], reasons[i]});
    return r;
}

void WritePiece(XmlNode node, const PieceRecord& r) {
    // Attributes first in declared order, then the array elements in declared order.
#define TL_XML_WRITE_ATTR(how, type, name, def) WriteAttribute(node, #name, r.name);
#define TL_XML_SKIP(...)
    TL_PIECE_RECORD_FIELDS(TL_XML_WRITE_ATTR, TL_XML_SKIP)
#define TL_XML_WRITE_ARRAY(how, type, name) WriteItems(node.AppendChild(#name), r.name);
    TL_PIECE_RECORD_FIELDS(TL_XML_SKIP, TL_XML_WRITE_ARRAY)
#undef TL_XML_WRITE_ATTR
#undef TL_XML_WRITE_ARRAY
#undef TL_XML_SKIP
}

TonelumeSave FromDocument(const XmlDocument& doc) {
    XmlNode root = doc.Root();
    if (!root) throw PiecesFileError("The document has no root element.");
    if (root.Name() != kRoot) {
        throw PiecesFileError("The root element is <" + root.Name() + ">, not <" + kRoot + ">.");
    }
    TonelumeSave save;
    if (XmlNode pieces = root.Child("Pieces")) {
        for (const XmlNode& piece : pieces.Children()) {
            if (piece.Name() == "Piece") save.Pieces.push_back(ReadPiece(piece, save.Faults));
        }
    }
    return save;
}

}  // namespace

TonelumeSave TonelumeSave::Load(const std::string& path) {
    try {
        return FromDocument(XmlDocument::Load(path));
    } catch (const XmlError& e) {
        throw PiecesFileError(e.what());
    }
}

TonelumeSave TonelumeSave::FromXml(std::string_view text) {
    try {
        return FromDocument(XmlDocument::Parse(text));
    } catch (const XmlError& e) {
        throw PiecesFileError(e.what());
    }
}

TonelumeSave TonelumeSave::FromPieces(const std::vector<TonelumePiece>& pieces) {
    TonelumeSave save;
    save.Pieces.reserve(pieces.size());
    for (const TonelumePiece& piece : pieces) save.Pieces.push_back(PieceRecord::FromPiece(piece));
    return save;
}

std::string TonelumeSave::ToXml() const {
    XmlDocument doc;
    XmlNode pieces = doc.CreateRoot(kRoot).AppendChild("Pieces");
    for (const PieceRecord& r : Pieces) WritePiece(pieces.AppendChild("Piece"), r);
    return doc.ToString();
}

void TonelumeSave::Save(const std::string& path) const {
    WriteFileAtomically(path, ToXml());
}
