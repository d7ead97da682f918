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

    // Throws PiecesFileError when the file cannot be read, is not well-formed, has another root
    // element or holds a value that does not fit its field.
    static TonelumeSave Load(const std::string& path);
    static TonelumeSave FromXml(std::string_view text);
    // The stored form of these pieces, in order.
    static TonelumeSave FromPieces(const std::vector<TonelumePiece>& pieces);

    std::string ToXml() const;
    // Writes the document to a temporary file beside `path` and renames it over the old one; throws
    // std::runtime_error on failure, leaving any previous file whole.
    void Save(const std::string& path) const;
};
