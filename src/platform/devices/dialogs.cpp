/*
 * Puts up file dialogs and delivers the answer to keyed subscribers or to a one-off callback.
 * Requests meet in Present, which hands them to an installed presenter, else to the desktop's
 * chooser on a thread of its own, else to a window built here; an empty path list means nothing
 * was chosen. Chooser answers and the mobile pickers' results return through the main queue.
 * Handlers and settings sit in one shared state, and callbacks are copied out under its mutex and
 * called after it is released, so they may call back into this code.
 */
#include "platform/devices/dialogs.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/core/prefs_store.h"
#include "platform/devices/desktop_choosers.h"
#include "platform/ui/ui.h"

namespace fs = std::filesystem;

namespace {

// The mutex is not recursive: code that holds it must not call another function here that locks
// it, such as Copy or WindowFocused.
struct DialogState {
    std::mutex mutex;
    // A vector of pairs rather than a map, so handlers are called in the order their keys were
    // first subscribed.
    template <class H>
    using Keyed = std::vector<std::pair<std::string, H>>;
    Keyed<FileDialogs::OpenFilesCompleted> openFiles;
    Keyed<FileDialogs::SaveFileCompleted> saveFile;
    Keyed<FileDialogs::OpenFoldersCompleted> openFolders;
    // When set, it takes the request in place of both the desktop's chooser and the in-app window.
    FileDialogs::Presenter presenter;
    bool permission = true;
    std::vector<std::string> lastShared;
    std::function<void(const MobilePickers::ShareReport&)> shareReporter;
    std::function<bool()> windowFocused;  // none: the window system's keyboard focus
    // The desktop's choosers: on where a desktop runs, off under tests unless a test asks.
    std::optional<bool> desktopChoosers;
};

// Read by StartFolder, written by RememberFolder and RememberWrittenFile.
constexpr const char* kLastFolderKey = "LastFileDialogFolder";

DialogState& State() {
    static DialogState state;
    return state;
}

// ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters pass through
// unchanged.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sizes are compared first because std::equal reads as many characters from b as a has.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return Lower(x) == Lower(y);
           });
}

// No filters take every file. Otherwise only the last extension counts: "song.MID" yields "MID"
// and matches "mid", while "a.tar.gz" is judged by "gz". A file without an extension passes a "*"
// filter.
bool FiltersTake(const std::vector<FileDialogFilter>& filters, const fs::path& file) {
    if (filters.empty()) return true;
    std::string extension = file.extension().string();
    // The path's extension carries its dot, the filters' extensions do not.
    if (!extension.empty()) extension.erase(0, 1);
    for (const FileDialogFilter& filter : filters)
        for (const std::string& wanted : filter.extensions)
            if (wanted == "*" || SameIgnoringCase(wanted, extension)) return true;
    return false;
}

// Never empty: an unset or empty HOME gives the root, so callers can use this as their last
// resort.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return "/";
}

// The error code keeps this from throwing; a path that is missing or cannot be examined simply
// counts as no folder.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}


// The folder of a dialog's answer is where the next one opens; a save dialog's folder only once
// the file was written there (FileDialogs::RememberWrittenFile).
void RememberFolder(const FileDialogRequest& request, const std::vector<std::string>& paths) {
    if (paths.empty() || request.kind == FileDialogKind::SaveFile) return;
    const fs::path first(paths.front());
    // Choosing the folder "/music/a" remembers "/music/a" itself, and so does opening
    // "/music/a/x.mid". With several paths only the first one counts.
    const std::string folder = request.kind == FileDialogKind::OpenFolder ? first.string() : first.parent_path().string();
    if (IsFolder(folder)) PrefsStore::Shared().SetString(kLastFolderKey, folder);
}

// An explicit UseDesktopChoosers setting wins over the environment.
bool DesktopChoosersOn() {
    std::lock_guard lock(State().mutex);
    if (State().desktopChoosers) return *State().desktopChoosers;
    const char* testing = std::getenv("TONELUME_TESTING");
    const bool desktop = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    // The testing variable counts as off when unset, empty or "0"; with any other value the
    // desktop's choosers stay off.
    return desktop && !(testing && *testing && std::string(testing) != "0");
}

// The in-app dialog: a window on a canvas of its own, above everything else, holding the folder
// shown, its entries as buttons, a name field for saving, and Up, Cancel and the confirm button.
class FileDialogWindow : public Component {
  public:
    FileDialogRequest request;
    // Emptied by Finish, so one dialog answers at most once.
    FileDialogs::Done done;
    // Set by Show alone. Typed relative paths and the name of a saved file are resolved against
    // it.
    std::string folder;
    Handle<Label> folderLabel;
    Handle<InputField> pathField;  // the folder shown; a typed path goes there or picks that file
    Handle<RectTransform> content;
    Handle<InputField> nameField;
    std::string chosen;  // the file picked in the list (open dialogs)

    // Moves the dialog to a folder and rebuilds the entry list. An earlier pick is dropped, so
    // Confirm cannot return a file from a folder that is no longer shown.
    void Show(const std::string& path) {
        std::error_code ec;
        folder = fs::weakly_canonical(path, ec).string();
        // weakly_canonical accepts paths whose end does not exist, so the folder test is still
        // needed; a failure of either leads to the home folder.
        if (ec || !fs::is_directory(folder, ec)) folder = HomeFolder();
        chosen.clear();
        if (folderLabel) folderLabel->SetText(folder);
        if (pathField) pathField->SetTextWithoutNotify(folder);
        if (!content) return;
        Transform* list = content->gameObject()->transform();
        // Walks a copy of the children, since destroying one may change the list being walked.
        for (Transform* child : std::vector<Transform*>(list->children())) DestroyImmediate(child->gameObject());
        const bool foldersOnly = request.kind == FileDialogKind::OpenFolder;
        for (const FileDialogs::Entry& entry : FileDialogs::List(folder, request.filters, foldersOnly)) {
            ButtonParts b = BuildButton(list, entry.name, entry.folder ? entry.name + "/" : entry.name);
            b.go->AddComponent<LayoutElement>()->preferredHeightValue = 26;
            // The listener outlives this loop and may outlive the window, so it holds a handle
            // that it tests first, and its own copies of the entry's values.
            Handle<FileDialogWindow> self(this);
            const std::string target = (fs::path(folder) / entry.name).string();
            const bool isFolder = entry.folder;
            const std::string name = entry.name;
            b.button->onClick.AddListener([self, target, isFolder, name] {
                if (!self) return;
                if (isFolder) {
                    self->Show(target);
                } else if (self->request.kind == FileDialogKind::SaveFile) {
                    // Picking an existing file only fills in its name; the save still needs the
                    // confirm button.
                    if (self->nameField) self->nameField->SetText(name);
                } else {
                    // The label shows the picked file's full path until the next Show puts the
                    // folder back.
                    self->chosen = target;
                    if (self->folderLabel) self->folderLabel->SetText(target);
                }
            });
        }
    }
    // At "/" this stays put, because the parent of the root is the root.
    void Up() { Show(fs::path(folder).parent_path().string()); }
    // A typed path: a folder is shown; a file is picked (open) or named (save); "~" is the home.
    void PathTyped(const std::string& typed) {
        // Only trailing blanks and newlines are trimmed; leading ones stay part of the path.
        std::string text = typed;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
        if (text.empty()) return;
        // With HOME at "/home/a", "~/songs" becomes "/home/a" plus "/songs". A name such as "~bob"
        // is not expanded and is treated as a relative path.
        if (text == "~" || text.rfind("~/", 0) == 0) text = HomeFolder() + text.substr(1);
        fs::path path(text);
        // Relative to the folder on screen, not to the process's working directory: "../b" typed
        // in "/home/a" leads to "/home/b" when no symbolic links are involved.
        if (path.is_relative()) path = fs::path(folder) / path;
        std::error_code ec;
        // Tolerates a missing last part, which a new file's name needs when saving.
        path = fs::weakly_canonical(path, ec);
        if (ec) return;
        if (fs::is_directory(path, ec)) {
            Show(path.string());
            return;
        }
        const std::string parent = path.parent_path().string();
        if (request.kind == FileDialogKind::SaveFile) {
            if (!IsFolder(parent)) return;
            // Show comes first because it sets the folder that Confirm joins with the name.
            // Submitting a full file path therefore answers the dialog at once, without the
            // button.
            Show(parent);
            if (nameField) nameField->SetText(path.filename().string());
            Confirm();
        } else if (request.kind == FileDialogKind::OpenFile && fs::is_regular_file(path, ec)) {
            // Set directly rather than through Show, which would clear it. A path that is neither
            // a folder nor a regular file leaves the dialog open as it was.
            chosen = path.string();
            Confirm();
        }
    }
    // Returning early leaves the dialog open; only a usable answer reaches Finish.
    void Confirm() {
        std::vector<std::string> paths;
        switch (request.kind) {
            case FileDialogKind::OpenFile:
                if (chosen.empty()) return;  // nothing picked yet
                paths.push_back(chosen);
                break;
            case FileDialogKind::OpenFolder:
                paths.push_back(folder);
                break;
            case FileDialogKind::SaveFile: {
                const std::string typed = nameField ? nameField->text() : "";
                // A slash, "." or ".." is refused so that the file lands directly in the folder
                // shown.
                if (typed.empty() || typed.find('/') != std::string::npos || typed == "." || typed == "..") return;
                paths.push_back(FileDialogs::SavePath(folder, typed, request.extension));
                break;
            }
        }
        Finish(std::move(paths));
    }
    // Cancel calls this with no paths; Confirm passes exactly one.
    void Finish(std::vector<std::string> paths) {
        // Taken out before the window goes, so a second Finish finds nothing to call. The explicit
        // null is needed because a moved-from std::function is left in an unspecified state.
        FileDialogs::Done finish = std::move(done);
        done = nullptr;
        // The canvas was created for this window alone, so the parent is destroyed with it;
        // without a parent the window's own object goes.
        if (GameObject* canvas = gameObject()->transform()->parent() ? gameObject()->transform()->parent()->gameObject()
                                                                     : gameObject())
            Destroy(canvas);
        if (finish) finish(std::move(paths));
    }
};

// Builds interface objects, so the chooser thread in Present posts this to the main queue instead
// of calling it directly.
void OpenWindow(const FileDialogRequest& request, FileDialogs::Done done) {
    Handle<GameObject> canvas = CreateCanvas("FileDialogCanvas", 1000);
    WindowParts w = BuildWindow(canvas->transform(), "File Dialog", {640, 480});
    auto column = w.go->AddComponent<VerticalLayoutGroup>();
    column->spacing = 6;
    column->padding = {16, 16, 14, 14};
    column->childForceExpandHeight = false;
    auto window = w.go->AddComponent<FileDialogWindow>();
    window->request = request;
    window->done = std::move(done);

    // Fixes a row's preferred height. Only the entry list passes a flexible height as well, so it
    // is the row marked to take up spare room.
    auto sized = [](GameObject* go, float height, float flexible = -1) {
        auto e = go->AddComponent<LayoutElement>();
        e->preferredHeightValue = height;
        e->flexibleHeightValue = flexible;
    };
    Handle<Label> title = BuildLabel(w.go->transform(), "Title", request.title, UITheme::titleSize, TextAnchor::MiddleCenter);
    title->bold = true;
    sized(title->gameObject(), 28);
    window->folderLabel = BuildLabel(w.go->transform(), "Folder", "", UITheme::fontSize);
    sized(window->folderLabel->gameObject(), 22);
    InputFieldParts path = BuildInputField(w.go->transform(), "Path", "Type a folder or file path");
    sized(path.go.Get(), 30);
    window->pathField = path.field;
    {
        Handle<FileDialogWindow> self = window;
        path.field->onSubmit.AddListener([self](const std::string& typed) {
            if (self) self->PathTyped(typed);
        });
    }

    ScrollViewParts list = BuildScrollView(w.go->transform(), "Entries");
    sized(list.go.Get(), 240, 1);
    auto entries = list.content->gameObject()->AddComponent<VerticalLayoutGroup>();
    entries->spacing = 2;
    entries->childForceExpandHeight = false;
    list.content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    window->content = list.content;

    if (request.kind == FileDialogKind::SaveFile) {
        InputFieldParts name = BuildInputField(w.go->transform(), "Name", "File name");
        sized(name.go.Get(), 30);
        // The default name "take" with extension "mid" is shown as "take.mid"; SavePath later sees
        // the extension and does not add it again. If either is empty, the default name stands
        // alone.
        name.field->SetTextWithoutNotify(request.defaultName.empty() || request.extension.empty()
                                             ? request.defaultName
                                             : request.defaultName + "." + request.extension);
        // Set for save dialogs only, which is why its users test the handle first.
        window->nameField = name.field;
    }

    Handle<GameObject> row = CreateUIObject("Buttons", w.go->transform());
    sized(row.Get(), 34);
    auto h = row->AddComponent<HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childForceExpandHeight = false;
    h->childControlHeight = false;
    Handle<FileDialogWindow> self = window;
    BuildButton(row->transform(), "Up", "Up").button->onClick.AddListener([self] {
        if (self) self->Up();
    });
    BuildButton(row->transform(), "Cancel", "Cancel").button->onClick.AddListener([self] {
        if (self) self->Finish({});
    });
    const char* confirm = request.kind == FileDialogKind::SaveFile ? "Save" : request.kind == FileDialogKind::OpenFolder ? "Choose" : "Open";
    BuildButton(row->transform(), "Confirm", confirm).button->onClick.AddListener([self] {
        if (self) self->Confirm();
    });
    // Comes last because Show fills the label, path field and list set above, and returns before
    // listing anything when there is no content.
    window->Show(FileDialogs::StartFolder(request.directory));
}

// The desktop's chooser has answered, but its window may still be leaving the screen: what follows
// (an import's alert) waits on the main thread until the program's window has the keyboard back,
// which the desktop gives it once the chooser is gone; a desktop that never gives it back is waited
// for a moment only.
bool WindowFocused() {
    // The probe is copied out so that it runs without the lock held. Without a probe, SDL reports
    // null while none of the program's windows has the keyboard.
    std::function<bool()> probe;
    {
        std::lock_guard lock(State().mutex);
        probe = State().windowFocused;
    }
    return probe ? probe() : SDL_GetKeyboardFocus() != nullptr;
}

// Wait is a task that posts itself again until it is done. If the focus is back at the third look,
// the callback runs then; if it never returns, the counter reaches 0 at the 45th look and the
// callback runs anyway.
void AfterChooserCloses(std::function<void()> then) {
    struct Wait {
        std::function<void()> then;
        int framesLeft = 45;  // about three quarters of a second
        void operator()() {
            if (WindowFocused() || --framesLeft <= 0) {
                then();
                return;
            }
            // The task moves itself away here, so nothing may touch its members afterwards.
            MainQueue::Post(std::move(*this));  // looked at again next frame
        }
    };
    MainQueue::Post(Wait{std::move(then)});
}

// Opens one dialog by the first route that applies. On the desktop route it returns at once and
// the answer comes later.
void Present(FileDialogRequest request, FileDialogs::Done done) {
    // A chooser always says what it is for (a desktop chooser without one shows its program's name).
    if (request.title.empty())
        request.title = request.kind == FileDialogKind::SaveFile     ? "Save File"
                        : request.kind == FileDialogKind::OpenFolder ? "Choose Folder"
                                                                     : "Open File";
    FileDialogs::Presenter presenter;
    {
        std::lock_guard lock(State().mutex);
        presenter = State().presenter;
    }
    // A presenter gets the plain callback, so its answers do not change the remembered folder.
    if (presenter) {
        presenter(request, std::move(done));
        return;
    }
    // Wraps the callback for both the chooser and the window. The paths are copied into the posted
    // task before they are moved on to the callback.
    FileDialogs::Done remembering = [request, done = std::move(done)](std::vector<std::string> paths) {
        // The store belongs to the main thread.
        MainQueue::Post([request, paths] { RememberFolder(request, paths); });
        done(std::move(paths));
    };
    // The start folder is worked out in the thread's capture list, thus on the calling thread
    // before the worker starts, because it reads the preferences store.
    if (DesktopChoosersOn()) {
        // The desktop's chooser blocks until it closes: it runs beside the frame loop; without
        // one the program's own window opens at the next frame.
        std::thread([request, folder = FileDialogs::StartFolder(request.directory), remembering = std::move(remembering)]() mutable {
            DesktopChoosers::Result r = DesktopChoosers::Run(request, folder);
            if (r.outcome == DesktopChoosers::Outcome::Unavailable) {
                // No chooser could start: the same request and wrapped callback go on to the
                // in-app window, built on the main thread.
                MainQueue::Post([request, remembering = std::move(remembering)]() mutable {
                    try {
                        OpenWindow(request, std::move(remembering));
                    } catch (const std::exception& e) {
                        Log("File dialog could not open - ", e.what());
                    }
                });
                return;
            }
            // A chooser may return a name without the extension: "/home/a/song" with "mid" becomes
            // "/home/a/song.mid". A cancelled save has no paths and skips this.
            if (request.kind == FileDialogKind::SaveFile && !r.paths.empty()) {
                const fs::path chosen(r.paths.front());
                r.paths = {FileDialogs::SavePath(chosen.parent_path().string(), chosen.filename().string(),
                                                 request.extension)};
            }
            // A cancelled chooser comes this way too, so the handlers also hear that nothing was
            // chosen.
            AfterChooserCloses([remembering = std::move(remembering), paths = std::move(r.paths)]() mutable {
                remembering(std::move(paths));
            });
        }).detach();
        return;
    }
    try {
        OpenWindow(request, std::move(remembering));
    } catch (const std::exception& e) {
        Log("File dialog could not open - ", e.what());
    }
}

// Takes a snapshot under the lock. A handler may then subscribe or call Reset while the caller
// loops; such changes take effect from the next answer.
template <class Handler>
std::vector<Handler> Copy(const std::vector<std::pair<std::string, Handler>>& keyed) {
    std::lock_guard lock(State().mutex);
    std::vector<Handler> handlers;
    for (const auto& entry : keyed) handlers.push_back(entry.second);
    return handlers;
}

// Keys are unique: subscribing again under the same key replaces the handler in its old place in
// the order, so repeated set-up does not cause double calls.
template <class Handler>
void Subscribe(std::vector<std::pair<std::string, Handler>>& keyed, const std::string& key, Handler handler) {
    std::lock_guard lock(State().mutex);
    for (auto& entry : keyed)
        if (entry.first == key) {
            entry.second = std::move(handler);
            return;
        }
    keyed.emplace_back(key, std::move(handler));
}

}  // namespace

void FileDialogs::SubscribeOpenFilesCompleted(const std::string& key, OpenFilesCompleted handler) {
    Subscribe(State().openFiles, key, std::move(handler));
}
void FileDialogs::SubscribeSaveFileCompleted(const std::string& key, SaveFileCompleted handler) {
    Subscribe(State().saveFile, key, std::move(handler));
}
void FileDialogs::SubscribeOpenFoldersCompleted(const std::string& key, OpenFoldersCompleted handler) {
    Subscribe(State().openFolders, key, std::move(handler));
}

void FileDialogs::OpenFilePanelAsync(const std::string& title, const std::string& directory,
                                     const std::vector<FileDialogFilter>& filters, bool multiselect) {
    FileDialogRequest request;
    request.kind = FileDialogKind::OpenFile;
    request.title = title;
    request.directory = directory;
    request.filters = filters;
    request.multiselect = multiselect;
    // Handlers are looked up when the answer arrives, not when the panel opens. After a cancel
    // they receive false, an empty string and an empty list.
    Present(request, [](std::vector<std::string> paths) {
        const bool selected = !paths.empty();
        const std::string single = selected ? paths.front() : "";
        for (const auto& handler : Copy(State().openFiles)) handler(selected, single, paths);
    });
}

void FileDialogs::OpenFolderPanelAsync(const std::string& title, const std::string& directory, bool multiselect) {
    FileDialogRequest request;
    request.kind = FileDialogKind::OpenFolder;
    request.title = title;
    request.directory = directory;
    request.multiselect = multiselect;
    Present(request, [](std::vector<std::string> paths) {
        const bool selected = !paths.empty();
        const std::string single = selected ? paths.front() : "";
        for (const auto& handler : Copy(State().openFolders)) handler(selected, single, paths);
    });
}

void FileDialogs::SaveFilePanelAsync(const std::string& title, const std::string& directory,
                                     const std::string& defaultName, const std::string& extension,
                                     const FileDialogFilter& filter) {
    FileDialogRequest request;
    request.kind = FileDialogKind::SaveFile;
    request.title = title;
    request.directory = directory;
    request.defaultName = defaultName;
    request.extension = extension;
    // A filter without extensions would match no file in the in-app list, whereas having no filter
    // shows them all.
    if (!filter.extensions.empty()) request.filters = {filter};
    Present(request, [](std::vector<std::string> paths) {
        const bool selected = !paths.empty();
        const std::string path = selected ? paths.front() : "";
        for (const auto& handler : Copy(State().saveFile)) handler(selected, path);
    });
}

// An empty presenter restores the normal routes.
void FileDialogs::SetPresenter(Presenter presenter) {
    std::lock_guard lock(State().mutex);
    State().presenter = std::move(presenter);
}

void FileDialogs::SetWindowFocusProbe(std::function<bool()> focused) {
    std::lock_guard lock(State().mutex);
    State().windowFocused = std::move(focused);
}

// Either value overrides the environment until Reset clears it.
void FileDialogs::UseDesktopChoosers(bool on) {
    std::lock_guard lock(State().mutex);
    State().desktopChoosers = on;
}

// Leaves the permission, the shared files and the share reporter alone; MobilePickers::Reset
// handles those.
void FileDialogs::Reset() {
    std::lock_guard lock(State().mutex);
    State().desktopChoosers.reset();
    State().windowFocused = nullptr;
    State().openFiles.clear();
    State().saveFile.clear();
    State().openFolders.clear();
    State().presenter = nullptr;
}

// Folders come first, then files, each sorted by byte value, so "B" precedes "a". Names starting
// with a dot are left out. A folder that cannot be read gives an empty list, and an error midway
// keeps what was read so far.
std::vector<FileDialogs::Entry> FileDialogs::List(const std::string& folder, const std::vector<FileDialogFilter>& filters,
                                                  bool foldersOnly) {
    std::vector<Entry> folders, files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // Kept apart from the loop's error code, so one entry whose type cannot be read is passed
        // over without ending the listing.
        std::error_code typeError;
        if (it->is_directory(typeError))
            folders.push_back({name, true});
        else if (!foldersOnly && it->is_regular_file(typeError) && FiltersTake(filters, it->path()))
            files.push_back({name, false});
    }
    auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    folders.insert(folders.end(), files.begin(), files.end());
    return folders;
}

// Meant for after a successful save, as RememberFolder skips save dialogs. A bare file name has no
// parent folder and changes nothing.
void FileDialogs::RememberWrittenFile(const std::string& path) {
    const std::string folder = fs::path(path).parent_path().string();
    if (IsFolder(folder)) PrefsStore::Shared().SetString(kLastFolderKey, folder);
}

// Tries the requested folder, then the remembered one, then home; a remembered folder that has
// since been deleted is passed over.
std::string FileDialogs::StartFolder(const std::string& directory) {
    if (IsFolder(directory)) return directory;
    const std::string last = PrefsStore::Shared().GetString(kLastFolderKey);
    return IsFolder(last) ? last : HomeFolder();
}

std::string FileDialogs::SavePath(const std::string& folder, const std::string& typedName, const std::string& extension) {
    std::string name = typedName;
    // With extension "mid", "song" becomes "song.mid", "song.MID" is kept, and "song.v2" becomes
    // "song.v2.mid" because only the last extension is compared.
    if (!extension.empty() && !SameIgnoringCase(fs::path(name).extension().string(), "." + extension))
        name += "." + extension;
    return (fs::path(folder) / name).string();
}

bool MobilePickers::HasPermission() {
    std::lock_guard lock(State().mutex);
    return State().permission;
}

void MobilePickers::RequestPermission() {
    // Nothing asks the user here: the stand-in grants reading and writing files.
    std::lock_guard lock(State().mutex);
    State().permission = true;
}

// The flag is only stored and reported; the pickers below do not consult it.
void MobilePickers::SetPermission(bool granted) {
    std::lock_guard lock(State().mutex);
    State().permission = granted;
}

namespace {

// Phone kits answer pickers on the main thread; the window may be answered from anywhere.
void PickOne(FileDialogRequest request, MobilePickers::Picked done) {
    // The result is posted even when the answer is already on the main thread, so the callback
    // never runs inside the dialog's own call. A cancel gives an empty path.
    Present(request, [done = std::move(done)](std::vector<std::string> paths) {
        std::string path = paths.empty() ? "" : paths.front();
        MainQueue::Post([done, path] {
            if (done) done(path);
        });
    });
}

// Lower case and without dots, as FiltersTake expects; it ignores case, so "PHOTO.JPG" matches
// too.
const std::vector<std::string> kImageExtensions = {"bmp", "exr", "gif", "hdr", "iff", "jpg", "jpeg",
                                                   "pict", "png", "psd", "tga", "tif", "tiff"};
const std::vector<std::string> kVideoExtensions = {"mp4", "mov", "webm", "avi", "mpg"};

}  // namespace

// The types are ignored: no filter is set, so every file is offered.
void MobilePickers::PickFile(const std::vector<std::string>& /*types*/, Picked done) {
    FileDialogRequest request;
    request.title = "Import File";
    PickOne(request, std::move(done));
}

void MobilePickers::PickImage(const std::string& title, const std::string& /*mime*/, Picked done) {
    FileDialogRequest request;
    request.title = title.empty() ? "Open Image File" : title;
    request.filters = {{"Images", kImageExtensions}};
    PickOne(request, std::move(done));
}

void MobilePickers::PickVideo(const std::string& title, const std::string& /*mime*/, Picked done) {
    FileDialogRequest request;
    request.title = title.empty() ? "Open Video File" : title;
    request.filters = {{"Videos", kVideoExtensions}};
    PickOne(request, std::move(done));
}

void MobilePickers::PickImageOrVideo(const std::string& title, Picked done) {
    FileDialogRequest request;
    request.title = title.empty() ? "Open Video or Image File" : title;
    // Both lists go into a single filter, so images and videos appear together.
    std::vector<std::string> both = kImageExtensions;
    both.insert(both.end(), kVideoExtensions.begin(), kVideoExtensions.end());
    request.filters = {{"Images and Videos", both}};
    PickOne(request, std::move(done));
}

void MobilePickers::Share(const std::vector<std::string>& files) {
    {
        std::lock_guard lock(State().mutex);
        // Recorded before the dialog opens, so LastShared holds these files even when the user
        // cancels.
        State().lastShared = files;
    }
    FileDialogRequest request;
    request.kind = FileDialogKind::OpenFolder;
    request.title = "Share";
    Present(request, [files](std::vector<std::string> paths) {
        // A cancelled share sends no report at all.
        if (paths.empty()) return;
        ShareReport report;
        report.folder = paths.front();
        for (const std::string& file : files) {
            const std::string name = fs::path(file).filename().string();
            const fs::path target = fs::path(report.folder) / name;
            // Each file has its own try, so one failed copy is noted and the rest still go ahead.
            // Sharing "/a/x.mid" and "/b/x.mid" together copies the first and reports the second
            // as a name already taken.
            try {
                // Never over a file: a name taken there stops this copy, atomically.
                CopyFileToFreeName(file, [&target](int) { return target; }, false, 1);
                report.copied.push_back(target.string());
            } catch (const FileError& e) {
                Log("Share - ", e.what());
                report.notCopied.emplace_back(
                    name, e.code == EEXIST ? "A file of that name is already there." : e.words);
            }
        }
        // The reporter is looked up when this task runs, so one installed while the files were
        // being copied still gets the report.
        MainQueue::Post([report] {
            std::function<void(const ShareReport&)> reporter;
            {
                std::lock_guard lock(State().mutex);
                reporter = State().shareReporter;
            }
            if (reporter) reporter(report);
        });
    });
}

void MobilePickers::SetShareReporter(std::function<void(const ShareReport& report)> reporter) {
    std::lock_guard lock(State().mutex);
    State().shareReporter = std::move(reporter);
}

const std::vector<std::string>& MobilePickers::LastShared() {
    return State().lastShared;
}

// Permission returns to granted, its initial value.
void MobilePickers::Reset() {
    std::lock_guard lock(State().mutex);
    State().permission = true;
    State().lastShared.clear();
    State().shareReporter = nullptr;
}
