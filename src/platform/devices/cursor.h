#pragma once
// The pointer's look over the program's window: the system arrow, or a colour cursor made from a
// picture with its hotspot. Where the video driver makes no cursors (headless runs) the request is
// still recorded, so what the program asked for can be checked.

#include <cstdint>

#include "platform/core/image.h"

class Cursor {
  public:
    // The picture (top row first) as the pointer, its hotspot in the picture's pixels. The previous
    // custom cursor is freed. False when the driver could not make the cursor.
    static bool ShowImage(const Image& image, int hotspotX, int hotspotY);
    // Back to the system arrow.
    static void ShowDefault();

    struct Shown {
        bool custom = false;    // a picture was asked for
        bool bySystem = false;  // and the driver shows it
        int width = 0, height = 0;
        int hotspotX = 0, hotspotY = 0;
        uint64_t changes = 0;  // counts ShowImage and ShowDefault calls
    };
    static const Shown& Current();
};
