#include "library/ImportFilters.h"

namespace {

FileDialogFilter KindFilter(ImportKind kind) {
    switch (kind) {
        case ImportKind::MIDI:
            // Karaoke files are MIDI files by another name (CopyFileToLibrary stores them as .mid).
            // Text files are left out: only a MIDI file sent under a text name would import.
            return {"MIDI files", {"mid", "midi", "kar"}};
        case ImportKind::Audio:
            // MP3 is refused by the import, so the chooser does not offer it.
            return {"Audio files", {"wav", "ogg", "aiff", "aif"}};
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
