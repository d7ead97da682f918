#include "platform/devices/cursor.h"

#include <SDL.h>

namespace {
Cursor::Shown shown;
SDL_Cursor* custom = nullptr;

void FreeCustom() {
    if (custom) SDL_FreeCursor(custom);
    custom = nullptr;
}
}  // namespace

bool Cursor::ShowImage(const Image& image, int hotspotX, int hotspotY) {
    ++shown.changes;
    shown.custom = true;
    shown.bySystem = false;
    shown.width = image.width;
    shown.height = image.height;
    shown.hotspotX = hotspotX;
    shown.hotspotY = hotspotY;
    if (image.Empty() || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
    // SDL copies the pixels into the cursor; the surface only lends them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_Cursor* made = SDL_CreateColorCursor(surface, hotspotX, hotspotY);
    SDL_FreeSurface(surface);
    if (!made) return false;
    SDL_SetCursor(made);
    FreeCustom();
    custom = made;
    shown.bySystem = true;
    return true;
}

void Cursor::ShowDefault() {
    ++shown.changes;
    shown = Shown{false, false, 0, 0, 0, 0, shown.changes};
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_Cursor* arrow = SDL_GetDefaultCursor()) SDL_SetCursor(arrow);
    }
    FreeCustom();
}

const Cursor::Shown& Cursor::Current() {
    return shown;
}
