/*
 * Builds the list of a piece's fields from the settings catalogue and uses it to copy pieces.
 * Entries holds the sorted list, and Fields and FieldNames are both made from it, so their orders
 * agree. Each is built once, on first use.
 */
#include "library/TonelumePiece.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "settings/Preferences.h"

namespace {

struct PieceEntry {
    int order;
    FieldInfo<TonelumePiece> field;
};

// Including the catalogue expands X once per setting. The SCENE_P, MEDIA_P and PIECE_ONLY homes
// yield an entry, and the others expand to nothing, matching the members declared in the class.
const std::vector<PieceEntry>& Entries() {
    static const std::vector<PieceEntry> entries = [] {
        std::vector<PieceEntry> list = {
#define TL_PIECE_ENTRY_SCENE_P(name, order) {order, MakeField<&TonelumePiece::name>(#name)},
#define TL_PIECE_ENTRY_MEDIA_P TL_PIECE_ENTRY_SCENE_P
#define TL_PIECE_ENTRY_PIECE_ONLY TL_PIECE_ENTRY_SCENE_P
#define TL_PIECE_ENTRY_RECORD(...)
#define TL_PIECE_ENTRY_SCENE(...)
#define TL_PIECE_ENTRY_SCENE_ENUM(...)
#define TL_PIECE_ENTRY_MEDIA(...)
#define X(home, name, type, def, start, order, pieceDef) TL_PIECE_ENTRY_##home(name, order)
#include "settings/SettingsCatalogue.inc"
#undef X
        };
        // Stable, so settings with equal order numbers keep their catalogue order.
        std::stable_sort(list.begin(), list.end(),
                         [](const PieceEntry& a, const PieceEntry& b) { return a.order < b.order; });
        return list;
    }();
    return entries;
}

}  // namespace

const FieldTable<TonelumePiece>& TonelumePiece::Fields() {
    static const FieldTable<TonelumePiece> table = [] {
        std::vector<FieldInfo<TonelumePiece>> fields;
        for (const auto& e : Entries()) fields.push_back(e.field);
        return FieldTable<TonelumePiece>(std::move(fields));
    }();
    return table;
}

const std::vector<std::string_view>& TonelumePiece::FieldNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> list;
        for (const auto& e : Entries()) list.push_back(e.field.name);
        return list;
    }();
    return names;
}

uint64_t TonelumePiece::NewIdentity() {
    // Counts from 1; being atomic, it gives pieces made on different threads different numbers.
    static std::atomic<uint64_t> next{1};
    return next++;
}

TonelumePiece TonelumePiece::Clone() const {
    // Starts as a new piece with its own identity, which is not in the field table and so is not
    // overwritten below.
    TonelumePiece copy;
    for (const auto& field : Fields().Fields()) field.set(copy, Preferences::CopyValue(field.get(*this)));
    return copy;
}
