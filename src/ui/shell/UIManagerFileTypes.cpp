/*
 * Sorts files into kinds by looking their extension up in a fixed table, with an empty string for
 * an unknown one.
 */
#include <array>
#include <string_view>
#include <utility>

#include "ui/shell/UIManager.h"

// The comparison is exact, so the extension needs its dot and lower case: ".mp4" gives "Video",
// while "mp4" and ".MP4" give "".
std::string UIManager::GetFileTypeFromExtension(const std::string& extension) {
    // The size is written out, so a new pair needs a higher count; too many pairs do not compile.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kinds{{
        {".mp4", "Video"},  {".webm", "Video"},        {".avi", "Video"},     {".mpg", "Video"},
        {".mov", "Video"},  {".mid", "MIDI"},          {".midi", "MIDI"},     {".tlsettings", "SettingsSave"},
        {".tonelume", "Save"}, {".sf2", "Soundfont"},  {".mp3", "Audio"},     {".aiff", "Audio"},
        {".aif", "Audio"},  {".ogg", "Audio"},         {".wav", "Audio"},     {".bmp", "Image"},
        {".exr", "Image"},  {".gif", "Image"},         {".hdr", "Image"},     {".iff", "Image"},
        {".jpg", "Image"},  {".jpeg", "Image"},        {".pict", "Image"},    {".png", "Image"},
        {".psd", "Image"},  {".tga", "Image"},         {".tif", "Image"},     {".tiff", "Image"},
    }};
    for (const auto& [ext, kind] : kinds)
        if (extension == ext) return std::string(kind);
    return "";
}
