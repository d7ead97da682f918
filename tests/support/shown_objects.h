#pragma once
// Finding what the window shows by the objects' names, as a user finds a control by its place on
// the screen, and keeping a read-back frame for looking at it.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/image.h"
#include "platform/core/scene.h"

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
