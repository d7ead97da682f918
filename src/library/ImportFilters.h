#pragma once
// The open-file dialog's filters for the kinds of file an import takes: one filter a kind, named
// for it, and "All supported" holding every extension of them. Extensions are given once, in lower
// case; the desktop choosers add the upper-case patterns their case-exact matching needs.

#include <vector>

#include "platform/devices/dialogs.h"

enum class ImportKind { MIDI, Audio, Video, Image, Soundfont, Save, SettingsSave };

// The kinds' filters in the order given, "All supported" first when `allFirst`, else last; a single
// kind has its own filter alone, and no kind the one filter "All files" taking every file.
std::vector<FileDialogFilter> ImportFilters(const std::vector<ImportKind>& kinds, bool allFirst = false);
