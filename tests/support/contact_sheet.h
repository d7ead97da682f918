#pragma once
// A contact sheet of frames: each frame shrunk to a tile with its name written under it, the
// tiles in rows, written out as one PNG for looking at many looks at once.

#include <string>
#include <vector>

#include "platform/core/image.h"

class ContactSheet {
  public:
    // Tiles `tileWidth` pixels wide, `columns` to a row.
    explicit ContactSheet(int tileWidth = 320, int columns = 6) : tileWidth_(tileWidth), columns_(columns) {}

    void Add(const Image& frame, const std::string& label);
    bool Empty() const { return tiles_.empty(); }
    // The sheet as it stands: tiles row by row on dark grey, each label in white under its tile,
    // broken into lines as wide as the tile, in the face the program draws its own text with.
    Image Compose() const;

  private:
    struct Tile {
        Image picture;
        std::string label;
    };
    int tileWidth_, columns_;
    std::vector<Tile> tiles_;
};

// Shrinks by averaging whole blocks of pixels to `width` (the height keeps the aspect).
Image ShrinkImage(const Image& frame, int width);
