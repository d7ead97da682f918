#include "platform/devices/backend.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "platform/core/log.h"

extern char** environ;

namespace {

constexpr std::size_t kMaxResponseBytes = 1 << 20;
constexpr int kMaxDepth = 64;

// Kept for the whole run (never freed), so a worker that ends while the program shuts down never
// touches a destroyed lock.
struct Fetches {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    std::set<pid_t> requests;
    std::string applicationId;
    std::string serverAddress;
    bool initialized = false;
    BackendClient::Transport transport;
};

Fetches& State() {
    static Fetches* state = new Fetches();
    return *state;
}

// Stops what is still under way when the program ends without waiting itself.
struct ShutdownGuard {
    ~ShutdownGuard() { BackendClient::WaitForFetches(true); }
} shutdownGuard;

// ---- a small JSON reader: enough to classify every value and keep texts

class JsonReader {
  public:
    explicit JsonReader(std::string_view s) : s_(s) {}

    BackendResult ReadObjectDocument() {
        BackendResult result;
        Blank();
        if (!Take('{')) return Fail("the answer is not an object");
        Blank();
        if (!Take('}')) {
            for (;;) {
                Blank();
                std::string name;
                if (!String(name)) return Fail("a field name is not a text");
                Blank();
                if (!Take(':')) return Fail("a field has no value");
                Blank();
                result.fields.push_back(name);
                if (Peek() == '[') {
                    std::vector<BackendValue> values;
                    if (!List(values, 1)) return Fail("a list is malformed");
                    result.lists[name] = std::move(values);
                } else {
                    BackendValue ignored;
                    if (!Value(ignored, 1)) return Fail("a value is malformed");
                }
                Blank();
                if (Take(',')) continue;
                if (Take('}')) break;
                return Fail("the object is malformed");
            }
        }
        Blank();
        if (pos_ != s_.size()) return Fail("text follows the object");
        result.succeeded = true;
        return result;
    }

  private:
    static BackendResult Fail(const char* why) {
        BackendResult r;
        r.error = why;
        return r;
    }
    char Peek() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
    bool Take(char c) {
        if (Peek() != c || pos_ >= s_.size()) return false;
        ++pos_;
        return true;
    }
    void Blank() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }

    bool List(std::vector<BackendValue>& out, int depth) {
        if (depth > kMaxDepth || !Take('[')) return false;
        Blank();
        if (Take(']')) return true;
        for (;;) {
            Blank();
            BackendValue v;
            if (!Value(v, depth + 1)) return false;
            out.push_back(std::move(v));
            Blank();
            if (Take(',')) continue;
            return Take(']');
        }
    }

    bool Value(BackendValue& out, int depth) {
        if (depth > kMaxDepth) return false;
        const char c = Peek();
        if (c == '"') {
            out.isText = true;
            return String(out.text);
        }
        if (c == '[') {
            std::vector<BackendValue> inner;
            return List(inner, depth);
        }
        if (c == '{') {
            ++pos_;
            Blank();
            if (Take('}')) return true;
            for (;;) {
                Blank();
                std::string name;
                if (!String(name)) return false;
                Blank();
                if (!Take(':')) return false;
                Blank();
                BackendValue inner;
                if (!Value(inner, depth + 1)) return false;
                Blank();
                if (Take(',')) continue;
                return Take('}');
            }
        }
        for (std::string_view word : {"true", "false", "null"}) {
            if (s_.substr(pos_, word.size()) == word) {
                pos_ += word.size();
                return true;
            }
        }
        const std::size_t start = pos_;
        while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '-' ||
                                    s_[pos_] == '+' || s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E'))
            ++pos_;
        return pos_ > start;
    }

    static void AppendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    bool Hex4(unsigned& out) {
        if (pos_ + 4 > s_.size()) return false;
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = s_[pos_++];
            out <<= 4;
            if (c >= '0' && c <= '9')
                out |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                out |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                out |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (pos_ < s_.size()) {
            const char c = s_[pos_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (pos_ >= s_.size()) return false;
            const char e = s_[pos_++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(e);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    unsigned cp = 0;
                    if (!Hex4(cp)) return false;
                    if (cp >= 0xD800 && cp < 0xDC00) {
                        unsigned low = 0;
                        if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low >= 0xE000)
                            return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xDC00 && cp < 0xE000) {
                        return false;
                    }
                    AppendUtf8(out, cp);
                    break;
                }
                default:
                    return false;
            }
        }
        return false;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

bool Refused(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

// Runs the request process and collects what it writes; false when it could not start or failed.
bool RunRequest(const std::vector<std::string>& argv, std::string& body) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    pid_t pid = 0;
    int spawned;
    {
        // Registered under the lock, so a cancel either sees the process or comes before it.
        std::lock_guard lock(State().mutex);
        spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
        if (spawned == 0) State().requests.insert(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return false;
    }
    char buf[4096];
    bool tooLong = false;
    for (;;) {
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (body.size() + static_cast<std::size_t>(n) > kMaxResponseBytes) {
            tooLong = true;
            kill(pid, SIGTERM);
            break;
        }
        body.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    {
        std::lock_guard lock(State().mutex);
        State().requests.erase(pid);
    }
    return !tooLong && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

BackendResult Unreachable(const char* why) {
    BackendResult r;
    r.error = why;
    return r;
}

BackendResult Request(const std::string& className, const std::string& objectId) {
    std::string server, appId;
    {
        std::lock_guard lock(State().mutex);
        server = State().serverAddress;
        appId = State().applicationId;
    }
    if (server.empty()) return Unreachable("no server address");
    while (!server.empty() && server.back() == '/') server.pop_back();
    if (Refused(className) || Refused(objectId) || className.find('/') != std::string::npos ||
        objectId.find('/') != std::string::npos || objectId.empty())
        return Unreachable("the object's name is not usable");
    auto argv = BackendClient::RequestCommand(server + "/" + className + "/" + objectId, appId);
    if (argv.empty()) return Unreachable("the server address is refused");
    std::string body;
    if (!RunRequest(argv, body)) return Unreachable("the store could not be reached");
    return BackendClient::ParseObject(body);
}

}  // namespace

const std::vector<BackendValue>* BackendResult::GetList(const std::string& field) const {
    auto it = lists.find(field);
    return it == lists.end() ? nullptr : &it->second;
}

void BackendClient::Initialize(std::string applicationId, std::string serverAddress) {
    std::lock_guard lock(State().mutex);
    State().applicationId = std::move(applicationId);
    State().serverAddress = std::move(serverAddress);
    State().initialized = true;
}

bool BackendClient::Initialized() {
    std::lock_guard lock(State().mutex);
    return State().initialized;
}

void BackendClient::SetTransport(Transport transport) {
    std::lock_guard lock(State().mutex);
    State().transport = std::move(transport);
}

void BackendClient::FetchObject(const std::string& className, const std::string& objectId,
                                Continuation continuation) {
    Transport transport;
    {
        std::lock_guard lock(State().mutex);
        transport = State().transport;
        ++State().running;
    }
    auto work = [className, objectId, continuation = std::move(continuation), transport] {
        BackendResult result;
        try {
            result = transport ? transport(className, objectId) : Request(className, objectId);
        } catch (const std::exception& e) {
            result = Unreachable(e.what());
        }
        try {
            if (continuation) continuation(result);
        } catch (const std::exception& e) {
            Log("Backend fetch continuation failed: ", e.what());
        }
        Fetches& state = State();
        std::lock_guard lock(state.mutex);
        --state.running;
        state.idle.notify_all();
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (...) {
        std::lock_guard lock(State().mutex);
        --State().running;
        State().idle.notify_all();
        throw;
    }
}

void BackendClient::WaitForFetches(bool cancel) {
    Fetches& state = State();
    std::unique_lock lock(state.mutex);
    if (cancel)
        for (pid_t pid : state.requests) kill(pid, SIGTERM);
    state.idle.wait(lock, [&state] { return state.running == 0; });
}

BackendResult BackendClient::ParseObject(std::string_view json) {
    return JsonReader(json).ReadObjectDocument();
}

std::vector<std::string> BackendClient::RequestCommand(const std::string& url, const std::string& applicationId) {
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower != "https://" || url.size() <= 8 || Refused(url)) return {};
    std::vector<std::string> argv = {"curl",           "--silent",    "--fail",      "--proto",
                                     "=https",         "--max-time",  "15",          "--max-filesize",
                                     std::to_string(kMaxResponseBytes)};
    if (!applicationId.empty()) {
        if (applicationId.find_first_of("\r\n") != std::string::npos) return {};
        argv.push_back("--header");
        argv.push_back("X-Application-Id: " + applicationId);
    }
    argv.push_back("--url");
    argv.push_back(url);
    return argv;
}
