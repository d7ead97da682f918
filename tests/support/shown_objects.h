#pragma once
// Finding what the window shows by the objects' names, as a user finds a control by its place on
// the screen, and keeping a read-back frame for looking at it.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/image.h"
#include "platform/core/scene.h"
#include "platform/render/math.h"

// The first shown object of that name, or at that path of names below any shown object.
inline GameObject* FindShown(const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    GameObject* found = nullptr;
    std::function<void(Transform*)> visit = [&](Transform* t) {
        if (found || !t->gameObject()->activeInHierarchy()) return;
        if (t->gameObject()->name == first) {
            Transform* hit = slash == std::string::npos ? t : t->Find(path.substr(slash + 1));
            if (hit && hit->gameObject()->activeInHierarchy()) found = hit->gameObject();
        }
        for (Transform* child : t->children()) visit(child);
    };
    for (const Handle<GameObject>& root : RootObjects())
        if (root) visit(root->transform());
    return found;
}

// The frame, kept as `name`.png when TONELUME_UI_SHOTS names a folder.
inline const Image& KeepShot(const Image& frame, const std::string& name) {
    if (const char* dir = std::getenv("TONELUME_UI_SHOTS"))
        frame.SavePNG((std::filesystem::path(dir) / (name + ".png")).string());
    return frame;
}

// Pixels of the rows [top, bottom) whose colour differs from the reference frame's by more than
// `tolerance` in some channel: what an action changed in the picture.
inline long ChangedPixels(const Image& image, const Image& reference, int top, int bottom, int tolerance) {
    long n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, image.height); ++y)
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* a = image.At(x, y);
            const uint8_t* b = reference.At(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(a[c] - b[c]) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}

// Pixels inside `r` (window coordinates, y up, as a rectangle's WorldRect gives them) whose colour
// stands off the colour at its lower left corner by more than `tolerance` in some channel: the ink
// of a text, a line or an outline drawn there over a plain ground.
inline long InkIn(const Image& frame, const Rect& r, int tolerance = 60) {
    const auto pixel = [&](int x, int y) { return frame.At(x, frame.height - 1 - y); };
    const int left = std::max(0, static_cast<int>(r.x)), right = std::min(frame.width, static_cast<int>(r.x + r.width));
    const int bottom = std::max(0, static_cast<int>(r.y)), top = std::min(frame.height, static_cast<int>(r.y + r.height));
    if (left >= right || bottom >= top) return 0;
    const uint8_t* ground = pixel(left, bottom);
    long n = 0;
    for (int y = bottom; y < top; ++y)
        for (int x = left; x < right; ++x) {
            const uint8_t* p = pixel(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - ground[c]) > tolerance) {
                    ++n;
                    break;
                }
        }
    return n;
}
