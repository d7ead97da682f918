#include "platform/media/media_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>
#include <string_view>

#include "platform/core/log.h"

namespace {

const char* LevelName(int level) {
    if (level <= AV_LOG_ERROR) return "error";
    if (level <= AV_LOG_WARNING) return "warning";
    return "info";
}

// A message may come in pieces; a line is logged once its end has come (per thread, as the
// libraries' threads each write their own lines). The pending text is a plain buffer: an encoder
// closed as the program ends may still speak after the thread's own objects are gone.
void Route(void* owner, int level, const char* format, va_list args) {
    if (level > av_log_get_level()) return;
    thread_local char pending[2048];
    thread_local std::size_t length = 0;
    thread_local int prefix = 1;
    char piece[1024];
    va_list copy;
    va_copy(copy, args);
    av_log_format_line2(owner, level, format, copy, piece, sizeof piece, &prefix);
    va_end(copy);
    for (const char* c = piece; *c; ++c) {
        if (*c == '\n' || length == sizeof pending) {
            if (length > 0) Log("Media library ", LevelName(level), ": ", std::string_view(pending, length));
            length = 0;
            if (*c == '\n') continue;
        }
        pending[length++] = *c;
    }
}

}  // namespace

void RouteMediaLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(Route); });
}
