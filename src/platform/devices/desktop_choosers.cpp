#include "platform/devices/desktop_choosers.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"

extern char** environ;

namespace fs = std::filesystem;

namespace DesktopChoosers {

namespace {

std::string StartName(const FileDialogRequest& request, const std::string& folder) {
    if (request.defaultName.empty()) return (fs::path(folder) / "").string();
    std::string name = request.defaultName;
    if (!request.extension.empty() && fs::path(name).extension().empty()) name += "." + request.extension;
    return (fs::path(folder) / name).string();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Runs the program with its output read back; the exit status decides: 0 chosen, 1 cancelled.
Result RunProgram(const std::vector<std::string>& arguments) {
    Result result;
    if (arguments.empty() || FindOnPath(arguments[0]).empty()) return result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, size_t(n));
    }
    close(out[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0) {
        result.paths = Lines(text);
        result.outcome = result.paths.empty() ? Outcome::Cancelled : Outcome::Chosen;
    } else if (code == 1) {
        result.outcome = Outcome::Cancelled;
    } else {
        Log("File chooser ", arguments[0], " failed - exit status ", code);
    }
    return result;
}

// ---- the portal ---------------------------------------------------------------------------------

struct PortalResponse {
    bool received = false;
    uint32_t code = 2;
    std::vector<std::string> uris;
};

int OnResponse(sd_bus_message* m, void* data, sd_bus_error* /*error*/) {
    auto* response = static_cast<PortalResponse*>(data);
    response->received = true;
    if (sd_bus_message_read(m, "u", &response->code) < 0) return 0;
    if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return 0;
    while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
        const char* key = nullptr;
        if (sd_bus_message_read(m, "s", &key) < 0) break;
        if (key && std::strcmp(key, "uris") == 0 && sd_bus_message_enter_container(m, 'v', "as") > 0) {
            char** uris = nullptr;
            if (sd_bus_message_read_strv(m, &uris) >= 0 && uris) {
                for (char** u = uris; *u; ++u) {
                    response->uris.emplace_back(*u);
                    free(*u);
                }
                free(uris);
            }
            sd_bus_message_exit_container(m);
        } else {
            sd_bus_message_skip(m, "v");
        }
        sd_bus_message_exit_container(m);
    }
    return 0;
}

struct Bus {
    sd_bus* bus = nullptr;
    sd_bus_slot* slot = nullptr;
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    ~Bus() {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(call);
        sd_bus_slot_unref(slot);
        sd_bus_flush_close_unref(bus);
    }
};

// One {sv} entry of the options whose value is a single basic value.
template <class T>
int Option(sd_bus_message* m, const char* key, const char* type, T value) {
    int r = sd_bus_message_open_container(m, 'e', "sv");
    if (r >= 0) r = sd_bus_message_append(m, "s", key);
    if (r >= 0) r = sd_bus_message_append(m, "v", type, value);
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

int AppendOptions(sd_bus_message* m, const FileDialogRequest& request, const std::string& folder,
                  const std::string& token) {
    int r = sd_bus_message_open_container(m, 'a', "{sv}");
    if (r >= 0) r = Option(m, "handle_token", "s", token.c_str());
    if (r >= 0) r = Option(m, "modal", "b", 1);
    if (request.kind != FileDialogKind::SaveFile) {
        if (r >= 0) r = Option(m, "multiple", "b", request.multiselect ? 1 : 0);
        if (r >= 0) r = Option(m, "directory", "b", request.kind == FileDialogKind::OpenFolder ? 1 : 0);
    } else if (!request.defaultName.empty()) {
        const std::string name = fs::path(StartName(request, folder)).filename().string();
        if (r >= 0) r = Option(m, "current_name", "s", name.c_str());
    }
    if (!folder.empty() && r >= 0) {
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append(m, "s", "current_folder");
        if (r >= 0) r = sd_bus_message_open_container(m, 'v', "ay");
        if (r >= 0) r = sd_bus_message_append_array(m, 'y', folder.c_str(), folder.size() + 1);
        if (r >= 0) r = sd_bus_message_close_container(m);
        if (r >= 0) r = sd_bus_message_close_container(m);
    }
    if (!request.filters.empty() && request.kind != FileDialogKind::OpenFolder && r >= 0) {
        r = sd_bus_message_open_container(m, 'e', "sv");
        if (r >= 0) r = sd_bus_message_append(m, "s", "filters");
        if (r >= 0) r = sd_bus_message_open_container(m, 'v', "a(sa(us))");
        if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(sa(us))");
        for (const FileDialogFilter& filter : request.filters) {
            if (r >= 0) r = sd_bus_message_open_container(m, 'r', "sa(us)");
            if (r >= 0) r = sd_bus_message_append(m, "s", filter.name.c_str());
            if (r >= 0) r = sd_bus_message_open_container(m, 'a', "(us)");
            for (const std::string& pattern : Patterns(filter))
                if (r >= 0) r = sd_bus_message_append(m, "(us)", 0u, pattern.c_str());
            if (r >= 0) r = sd_bus_message_close_container(m);
            if (r >= 0) r = sd_bus_message_close_container(m);
        }
        if (r >= 0) r = sd_bus_message_close_container(m);
        if (r >= 0) r = sd_bus_message_close_container(m);
        if (r >= 0) r = sd_bus_message_close_container(m);
    }
    if (r >= 0) r = sd_bus_message_close_container(m);
    return r;
}

}  // namespace

std::vector<std::string> Patterns(const FileDialogFilter& filter) {
    std::vector<std::string> patterns;
    for (const std::string& extension : filter.extensions) {
        if (extension == "*") {
            patterns.assign(1, "*");
            return patterns;
        }
        std::string lower = extension, upper = extension;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The portal's and zenity's globs match case as given: both cases, each pattern once.
        for (const std::string& pattern : {"*." + lower, "*." + upper})
            if (std::find(patterns.begin(), patterns.end(), pattern) == patterns.end()) patterns.push_back(pattern);
    }
    return patterns;
}

std::string PathFromFileUri(const std::string& uri) {
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0) return "";
    std::string rest = uri.substr(scheme.size());
    if (rest.empty() || rest[0] != '/') {
        // Only this machine's files: "file://localhost/..." is the one host form taken.
        const std::string local = "localhost";
        if (rest.compare(0, local.size(), local) != 0 || rest.size() == local.size() || rest[local.size()] != '/')
            return "";
        rest.erase(0, local.size());
    }
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '%' && i + 2 < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            const char c = static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            if (c == '\0') return "";
            path.push_back(c);
            i += 2;
        } else {
            path.push_back(rest[i]);
        }
    }
    return path;
}

std::string FindOnPath(const std::string& program) {
    if (program.empty() || program.find('/') != std::string::npos) return "";
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = (fs::path(folder) / program).string();
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        start = end + 1;
    }
    return "";
}

namespace {
void AppendZenityFilters(std::vector<std::string>& a, const FileDialogRequest& request) {
    for (const FileDialogFilter& filter : request.filters) {
        std::string f = (filter.name.empty() ? std::string("Files") : filter.name) + " |";
        for (const std::string& pattern : Patterns(filter)) f += " " + pattern;
        a.push_back("--file-filter=" + f);
    }
}
}  // namespace

std::vector<std::string> ZenityArguments(const FileDialogRequest& request, const std::string& folder) {
    std::vector<std::string> a = {"zenity", "--file-selection"};
    if (!request.title.empty()) a.push_back("--title=" + request.title);
    switch (request.kind) {
        case FileDialogKind::OpenFile:
            a.push_back("--filename=" + (fs::path(folder) / "").string());
            if (request.multiselect) a.insert(a.end(), {"--multiple", "--separator=\n"});
            AppendZenityFilters(a, request);
            break;
        case FileDialogKind::OpenFolder:
            a.push_back("--directory");
            a.push_back("--filename=" + (fs::path(folder) / "").string());
            if (request.multiselect) a.insert(a.end(), {"--multiple", "--separator=\n"});
            break;
        case FileDialogKind::SaveFile:
            a.insert(a.end(), {"--save", "--confirm-overwrite"});
            a.push_back("--filename=" + StartName(request, folder));
            AppendZenityFilters(a, request);
            break;
    }
    return a;
}

std::vector<std::string> KdialogArguments(const FileDialogRequest& request, const std::string& folder) {
    std::vector<std::string> a = {"kdialog"};
    if (!request.title.empty()) a.insert(a.end(), {"--title", request.title});
    std::string filters;
    for (const FileDialogFilter& filter : request.filters) {
        std::string line;
        for (const std::string& pattern : Patterns(filter)) line += (line.empty() ? "" : " ") + pattern;
        if (!filter.name.empty()) line += "|" + filter.name;
        filters += (filters.empty() ? "" : "\n") + line;
    }
    switch (request.kind) {
        case FileDialogKind::OpenFile:
            a.insert(a.end(), {"--getopenfilename", folder});
            if (!filters.empty()) a.push_back(filters);
            if (request.multiselect) a.insert(a.end(), {"--multiple", "--separate-output"});
            break;
        case FileDialogKind::OpenFolder:
            a.insert(a.end(), {"--getexistingdirectory", folder});
            break;
        case FileDialogKind::SaveFile:
            a.insert(a.end(), {"--getsavefilename", StartName(request, folder)});
            if (!filters.empty()) a.push_back(filters);
            break;
    }
    return a;
}

Result Zenity(const FileDialogRequest& request, const std::string& folder) {
    return RunProgram(ZenityArguments(request, folder));
}

Result Kdialog(const FileDialogRequest& request, const std::string& folder) {
    return RunProgram(KdialogArguments(request, folder));
}

Result Portal(const FileDialogRequest& request, const std::string& folder) {
    Result result;
    Bus b;
    if (sd_bus_open_user(&b.bus) < 0) return result;
    const char* unique = nullptr;
    if (sd_bus_get_unique_name(b.bus, &unique) < 0 || !unique || unique[0] != ':') return result;
    std::string sender = unique + 1;
    for (char& c : sender)
        if (c == '.') c = '_';
    static std::atomic<int> counter{0};
    const std::string token = "tonelume" + std::to_string(getpid()) + "_" + std::to_string(++counter);
    const std::string expected = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;

    PortalResponse response;
    // Listening before the call: the response may come before the call's reply is read.
    if (sd_bus_match_signal(b.bus, &b.slot, "org.freedesktop.portal.Desktop", expected.c_str(),
                            "org.freedesktop.portal.Request", "Response", OnResponse, &response) < 0)
        return result;
    const char* method = request.kind == FileDialogKind::SaveFile ? "SaveFile" : "OpenFile";
    if (sd_bus_message_new_method_call(b.bus, &b.call, "org.freedesktop.portal.Desktop",
                                       "/org/freedesktop/portal/desktop", "org.freedesktop.portal.FileChooser",
                                       method) < 0)
        return result;
    const std::string title = request.title.empty()
                                  ? (request.kind == FileDialogKind::SaveFile ? "Save" : "Open")
                                  : request.title;
    if (sd_bus_message_append(b.call, "ss", "", title.c_str()) < 0) return result;
    if (AppendOptions(b.call, request, folder, token) < 0) return result;
    if (sd_bus_call(b.bus, b.call, 0, &b.error, &b.reply) < 0) {
        Log("File chooser portal not reachable - ", b.error.message ? b.error.message : "no reply");
        return result;
    }
    const char* handle = nullptr;
    if (sd_bus_message_read(b.reply, "o", &handle) >= 0 && handle && expected != handle) {
        // An older portal names the request its own way: listen there instead.
        sd_bus_slot_unref(b.slot);
        b.slot = nullptr;
        if (sd_bus_match_signal(b.bus, &b.slot, "org.freedesktop.portal.Desktop", handle,
                                "org.freedesktop.portal.Request", "Response", OnResponse, &response) < 0)
            return result;
    }
    while (!response.received) {
        const int r = sd_bus_process(b.bus, nullptr);
        if (r < 0) return result;
        if (r > 0) continue;
        if (sd_bus_wait(b.bus, UINT64_MAX) < 0) return result;
    }
    if (response.code == 1) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    if (response.code != 0) return result;  // the portal could not show a chooser
    for (const std::string& uri : response.uris) {
        std::string path = PathFromFileUri(uri);
        if (!path.empty()) result.paths.push_back(std::move(path));
    }
    result.outcome = result.paths.empty() ? Outcome::Cancelled : Outcome::Chosen;
    return result;
}

Result Run(const FileDialogRequest& request, const std::string& folder) {
    for (Result (*chooser)(const FileDialogRequest&, const std::string&) : {Portal, Zenity, Kdialog}) {
        Result r = chooser(request, folder);
        if (r.outcome != Outcome::Unavailable) return r;
    }
    return {};
}

}  // namespace DesktopChoosers
