#pragma once
// The pieces save file (".tonelume"): the root record and its list of stored pieces, read and
// written as one XML document.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "library/PieceRecord.h"

class PiecesFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TonelumeSave {
public:
    std::vector<PieceRecord> Pieces;
    // A piece's attribute whose value did not fit its field (a colour of fewer than four numbers,
    // a word where a number stands): it was read as its default. Or a timed scheme array with a
    // colour row of fewer than four numbers: that row was read as the scheme's default. Not written.
    struct Fault {
        std::string piece;      // the piece's title
        std::string attribute;  // the attribute's or the scheme array's name
        std::string reason;     // for the log
    };
    std::vector<Fault> Faults;

    // Throws PiecesFileError when the file cannot be read, is not well-formed or has another root
    // element; a value that does not fit its field is read as the field's default and noted in Faults.
    static TonelumeSave Load(const std::string& path);
    static TonelumeSave FromXml(std::string_view text);
    // The stored form of these pieces, in order.
    static TonelumeSave FromPieces(const std::vector<TonelumePiece>& pieces);

    std::string ToXml() const;
    // Writes the document to a temporary file beside `path` and renames it over the old one; throws
    // std::runtime_error on failure, leaving any previous file whole.
    void Save(const std::string& path) const;
};
