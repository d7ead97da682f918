#include "library/ImportFilters.h"

namespace {

FileDialogFilter KindFilter(ImportKind kind) {
    switch (kind) {
        case ImportKind::MIDI:
            // Text names are MIDI files sent under another name (CopyFileToLibrary renames them).
            return {"MIDI files", {"mid", "midi", "rtx", "rtf", "txt"}};
        case ImportKind::Audio:
            return {"Audio files", {"mp3", "wav", "ogg", "aiff", "aif"}};
        case ImportKind::Video:
            return {"Video files", {"mov", "mp4", "webm"}};
        case ImportKind::Image:
            return {"Images",
                    {"bmp", "exr", "gif", "hdr", "iff", "jpg", "jpeg", "pict", "png", "psd", "tga", "tif", "tiff"}};
        case ImportKind::Soundfont:
            return {"SoundFonts", {"sf2"}};
        case ImportKind::Save:
            return {"Tonelume pieces", {"tonelume"}};
        case ImportKind::SettingsSave:
            return {"Tonelume settings", {"tlsettings"}};
    }
    return {};
}

}  // namespace

std::vector<FileDialogFilter> ImportFilters(const std::vector<ImportKind>& kinds, bool allFirst) {
    if (kinds.empty()) return {{"All files", {"*"}}};
    std::vector<FileDialogFilter> filters;
    FileDialogFilter all{"All supported", {}};
    for (ImportKind kind : kinds) {
        filters.push_back(KindFilter(kind));
        all.extensions.insert(all.extensions.end(), filters.back().extensions.begin(), filters.back().extensions.end());
    }
    if (filters.size() == 1) return filters;
    filters.insert(allFirst ? filters.begin() : filters.end(), std::move(all));
    return filters;
}
