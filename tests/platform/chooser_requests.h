#pragma once
// Requests the choosers' tests hand to every back end.

#include "platform/devices/dialogs.h"

// The save dialog a render of "Prelude" to MP4 opens.
inline FileDialogRequest RenderSaveRequest() {
    FileDialogRequest render;
    render.kind = FileDialogKind::SaveFile;
    render.title = "Save Video As\u2026";
    render.defaultName = "Prelude";
    render.extension = "mp4";
    render.filters = {{"MP4 video", {"mp4"}}};
    return render;
}
