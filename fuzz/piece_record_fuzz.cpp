// Any piece of a pieces save file turns into a live piece whose numbers and colours are all finite,
// and that piece stores and turns live again; or the file is refused as a whole (a PiecesFileError,
// or the out_of_range of a timed scheme's colour row of fewer than four numbers, which makes the save
// unreadable). A colour attribute of fewer than four numbers reads as its default.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>

#include "library/PieceRecord.h"
#include "library/TonelumePiece.h"
#include "library/TonelumeSave.h"

namespace {
template <class T>
bool Finite(const T&) {
    return true;  // texts, flags and whole numbers
}
bool Finite(float f) { return std::isfinite(f); }
bool Finite(const Color& c) { return Finite(c.r) && Finite(c.g) && Finite(c.b) && Finite(c.a); }
template <class T>
bool Finite(const std::vector<T>& list) {
    for (const T& item : list)
        if (!Finite(item)) return false;
    return true;
}

void CheckFinite(const TonelumePiece& piece) {
    for (const auto& field : TonelumePiece::Fields().Fields())
        if (!std::visit([](const auto& v) { return Finite(v); }, field.get(piece))) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const TonelumeSave save =
            TonelumeSave::FromXml(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const PieceRecord& record : save.Pieces) {
            const TonelumePiece piece = record.ToPiece();
            CheckFinite(piece);
            CheckFinite(PieceRecord::FromPiece(piece).ToPiece());
        }
    } catch (const PiecesFileError&) {
    } catch (const std::out_of_range&) {
    }
    return 0;
}
