// The desktop portal's FileChooser as the program calls it: a private session bus with a stand-in
// portal that records the D-Bus arguments of OpenFile and SaveFile (title, filters, offered name)
// and answers through the Request's Response signal, as a desktop's portal does.

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/chooser_requests.h"
#include "platform/devices/desktop_choosers.h"

// POSIX leaves this declaration to the program. SetUp hands it to posix_spawnp so that the bus
// daemon inherits the test's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

using Patterns = std::vector<std::pair<uint32_t, std::string>>;
using Filters = std::vector<std::pair<std::string, Patterns>>;

// One recorded portal request. hasFilters is kept apart from filters so that an option sent with
// an empty list differs from one not sent at all.
struct Call {
    std::string method, title, currentName;
    bool hasFilters = false;
    Filters filters;
};

// Reads the a(sa(us)) of the "filters" option.
int ReadFilters(sd_bus_message* m, Filters& filters) {
    // The option's value is a variant, so two containers have to be entered before the first
    // filter: the variant itself, then the array inside it.
    int r = sd_bus_message_enter_container(m, 'v', "a(sa(us))");
    if (r >= 0) r = sd_bus_message_enter_container(m, 'a', "(sa(us))");
    // Entering returns a positive number for a filter, 0 at the end of the array and a negative
    // number on error. Zero ends the loop with r still good for the exits below, while an error
    // goes through to the caller.
    while (r >= 0 && (r = sd_bus_message_enter_container(m, 'r', "sa(us)")) > 0) {
        const char* name = nullptr;
        if ((r = sd_bus_message_read(m, "s", &name)) < 0) break;
        Patterns patterns;
        if ((r = sd_bus_message_enter_container(m, 'a', "(us)")) < 0) break;
        uint32_t kind = 0;
        const char* pattern = nullptr;
        while ((r = sd_bus_message_read(m, "(us)", &kind, &pattern)) > 0) patterns.emplace_back(kind, pattern);
        if (r < 0) break;
        // The first exit leaves the array of patterns and the second the struct around it. Without
        // both, the next round would look for a filter inside the previous one.
        sd_bus_message_exit_container(m);
        sd_bus_message_exit_container(m);
        filters.emplace_back(name, std::move(patterns));
    }
    if (r >= 0) r = sd_bus_message_exit_container(m);
    if (r >= 0) r = sd_bus_message_exit_container(m);
    return r;
}

// A stand-in portal on its own connection and thread.
class FakePortal {
  public:
    explicit FakePortal(std::string answer) : answer_(std::move(answer)) {
        // The thread starts in the constructor's body, not in the initialiser list, because Serve
        // uses the flags, the mutex and the call list, which are declared after thread_ and would
        // not be built yet.
        thread_ = std::thread([this] { Serve(); });
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The wait ends on success, on failure or after 10 seconds, so a portal that can't start
        // shows up as Ready() being false instead of a hang.
        while (!ready_ && !failed_ && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~FakePortal() {
        // Serve looks at this flag at least every 20 milliseconds while idle. The join must finish
        // before the members go, since the thread uses them through this object.
        stop_ = true;
        thread_.join();
    }
    bool Ready() const { return ready_; }
    std::vector<Call> Calls() {
        // Returns a copy made under the lock, because OnCall appends from the portal's thread.
        std::lock_guard lock(mutex_);
        return calls_;
    }

  private:
    // Runs on the portal's thread for both methods. It unpacks the arguments, records the call,
    // then replies and sends the answer. A negative return makes sd-bus send the caller an error
    // reply.
    static int OnCall(sd_bus_message* m, void* data, sd_bus_error* /*error*/) {
        auto* self = static_cast<FakePortal*>(data);
        Call call;
        call.method = sd_bus_message_get_member(m);
        const char* parent = nullptr;
        const char* title = nullptr;
        if (sd_bus_message_read(m, "ss", &parent, &title) < 0) return -EINVAL;
        call.title = title;
        std::string token;
        if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return -EINVAL;
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            if (sd_bus_message_read(m, "s", &key) < 0) return -EINVAL;
            const char* text = nullptr;
            if (std::strcmp(key, "filters") == 0) {
                call.hasFilters = true;
                if (ReadFilters(m, call.filters) < 0) return -EINVAL;
            } else if (std::strcmp(key, "handle_token") == 0 && sd_bus_message_read(m, "v", "s", &text) >= 0) {
                token = text;
            } else if (std::strcmp(key, "current_name") == 0 && sd_bus_message_read(m, "v", "s", &text) >= 0) {
                call.currentName = text;
            } else {
                // An option that isn't recorded still has to be read past, or leaving the
                // dictionary entry below would fail with data left in it.
                sd_bus_message_skip(m, "v");
            }
            sd_bus_message_exit_container(m);
        }
        {
            // The call is stored before the reply goes out, so a test whose request has come back
            // finds it in Calls(). The lock's scope ends before any bus traffic.
            std::lock_guard lock(self->mutex_);
            self->calls_.push_back(call);
        }
        // The request path is built from the caller's unique name without its colon and with dots
        // turned into underscores: ":1.5" becomes "1_5". The caller can work out the same path
        // from its own name and token, so it can listen before it calls.
        std::string sender = sd_bus_message_get_sender(m) + 1;
        for (char& c : sender)
            if (c == '.') c = '_';
        const std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        sd_bus* bus = sd_bus_message_get_bus(m);
        // The method reply is queued before the signal on the same connection, so the caller
        // receives the request's handle first and the Response after it.
        const int r = sd_bus_reply_method_return(m, "o", handle.c_str());
        // The body is response code 0, meaning success, and a dictionary with one entry: "uris", a
        // variant that holds an array of one string.
        sd_bus_emit_signal(bus, handle.c_str(), "org.freedesktop.portal.Request", "Response", "ua{sv}", 0u, 1,
                           "uris", "as", 1, self->answer_.c_str());
        return r;
    }

    // The connection is opened, served and closed on this one thread. The vtable is static because
    // sd-bus keeps a pointer to it, and the bus name is requested last, so a caller that finds the
    // name also finds the object behind it.
    void Serve() {
        static const sd_bus_vtable vtable[] = {
            SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("OpenFile", "ssa{sv}", "o", OnCall, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("SaveFile", "ssa{sv}", "o", OnCall, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_VTABLE_END,
        };
        sd_bus* bus = nullptr;
        sd_bus_slot* slot = nullptr;
        if (sd_bus_open_user(&bus) < 0 ||
            sd_bus_add_object_vtable(bus, &slot, "/org/freedesktop/portal/desktop",
                                     "org.freedesktop.portal.FileChooser", vtable, this) < 0 ||
            sd_bus_request_name(bus, "org.freedesktop.portal.Desktop", 0) < 0) {
            failed_ = true;
        } else {
            ready_ = true;
            while (!stop_) {
                const int r = sd_bus_process(bus, nullptr);
                if (r < 0) break;
                // Waits only when nothing is left to process, and for at most 20000 microseconds,
                // so that stop_ is checked again soon.
                if (r == 0) sd_bus_wait(bus, 20000);
            }
        }
        sd_bus_slot_unref(slot);
        sd_bus_flush_close_unref(bus);
    }

    std::string answer_;
    std::thread thread_;
    std::atomic<bool> ready_{false}, failed_{false}, stop_{false};
    std::mutex mutex_;
    std::vector<Call> calls_;
};

class PortalChooserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test programs running side by side from sharing a
        // socket or deleting each other's folder.
        root = fs::temp_directory_path() / ("tonelume-portal-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        // The value is copied because the pointer from getenv may not outlive the setenv below. An
        // empty optional records that the variable was unset, so TearDown can remove it again.
        savedBus = bus ? std::optional<std::string>(bus) : std::nullopt;
        const std::string address = "unix:path=" + (root / "bus").string();
        std::vector<std::string> args = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                         "--address=" + address};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay unchanged until the spawn. The
        // closing null marks the end of the list.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawnp(&daemon, "dbus-daemon", nullptr, nullptr, argv.data(), environ), 0)
            << "dbus-daemon (scripts/install-deps installs it)";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(root / "bus") && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fs::exists(root / "bus")) << "the private bus did not start";
        // The address is switched once the socket exists. The portal and the code under test both
        // read this variable when they open the session bus, so they meet on the private one.
        setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    void TearDown() override {
        if (savedBus) setenv("DBUS_SESSION_BUS_ADDRESS", savedBus->c_str(), 1);
        else unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // The id is -1 until a daemon was spawned, and kill(-1) would signal every process the
        // user may signal. waitpid then reaps the daemon before its folder is removed.
        if (daemon > 0) {
            kill(daemon, SIGTERM);
            waitpid(daemon, nullptr, 0);
        }
        fs::remove_all(root);
    }
    fs::path root;
    pid_t daemon = -1;
    std::optional<std::string> savedBus;
};

TEST_F(PortalChooserTest, TheFiltersAndTitleReachThePortalAndItsAnswerComesBack) {
    // The answer is a percent-encoded URI, while the result must be a plain path: "%20" comes back
    // as a space.
    FakePortal portal("file:///music/a%20piece.mid");
    ASSERT_TRUE(portal.Ready());

    FileDialogRequest import;
    import.title = "Add File";
    import.filters = {{"All supported", {"mid", "mp4"}}, {"MIDI files", {"mid"}}, {"Video files", {"mp4"}}};
    const DesktopChoosers::Result opened = DesktopChoosers::Portal(import, "/music");
    EXPECT_EQ(opened.outcome, DesktopChoosers::Outcome::Chosen);
    EXPECT_EQ(opened.paths, std::vector<std::string>{"/music/a piece.mid"});

    const FileDialogRequest render = RenderSaveRequest();
    EXPECT_EQ(DesktopChoosers::Portal(render, "/videos").outcome, DesktopChoosers::Outcome::Chosen);

    FileDialogRequest folder;
    folder.kind = FileDialogKind::OpenFolder;
    folder.title = "Choose Folder";
    // Filters are set here on purpose, to show below that the request for a folder leaves them
    // out.
    folder.filters = {{"MIDI files", {"mid"}}};
    EXPECT_EQ(DesktopChoosers::Portal(folder, "/music").outcome, DesktopChoosers::Outcome::Chosen);

    const std::vector<Call> calls = portal.Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method, "OpenFile");
    EXPECT_EQ(calls[0].title, "Add File");
    // Each extension is sent as two patterns, in lower and upper case, so "mid" and "mp4" together
    // make four entries.
    EXPECT_EQ(calls[0].filters,
              (Filters{{"All supported", {{0, "*.mid"}, {0, "*.MID"}, {0, "*.mp4"}, {0, "*.MP4"}}},
                       {"MIDI files", {{0, "*.mid"}, {0, "*.MID"}}},
                       {"Video files", {{0, "*.mp4"}, {0, "*.MP4"}}}}));
    EXPECT_EQ(calls[1].method, "SaveFile");
    EXPECT_EQ(calls[1].title, "Save Video As\u2026");
    EXPECT_EQ(calls[1].currentName, "Prelude.mp4");
    EXPECT_EQ(calls[1].filters, (Filters{{"MP4 video", {{0, "*.mp4"}, {0, "*.MP4"}}}}));
    // Choosing a folder goes through OpenFile too; there is no third method.
    EXPECT_EQ(calls[2].method, "OpenFile");
    EXPECT_FALSE(calls[2].hasFilters) << "a folder chooser takes no file filters";
}

}  // namespace
