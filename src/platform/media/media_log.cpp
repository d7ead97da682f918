#include "platform/media/media_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/log.h"

namespace {

const char* LevelName(int level) {
    if (level <= AV_LOG_ERROR) return "error";
    if (level <= AV_LOG_WARNING) return "warning";
    return "info";
}

// A message may come in pieces; a line is logged once its end has come (per thread, as the
// libraries' threads each write their own lines).
void Route(void* owner, int level, const char* format, va_list args) {
    if (level > av_log_get_level()) return;
    thread_local std::string pending;
    thread_local int prefix = 1;
    char piece[1024];
    va_list copy;
    va_copy(copy, args);
    av_log_format_line2(owner, level, format, copy, piece, sizeof piece, &prefix);
    va_end(copy);
    pending += piece;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        if (end > 0) Log("Media library ", LevelName(level), ": ", std::string_view(pending).substr(0, end));
        pending.erase(0, end + 1);
    }
}

}  // namespace

void RouteMediaLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(Route); });
}
