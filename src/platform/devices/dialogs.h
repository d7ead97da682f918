#pragma once
// File dialogs, document and gallery pickers, and sharing.
//
// The desktop dialogs are asynchronous: a request opens the desktop's chooser, or a window of our
// own (built with the UI toolkit, folders and files sorted by name), and its result goes to the completion handlers
// subscribed for that kind of dialog, on whatever thread finishes it; handlers that touch the
// program post to the main-thread queue. The phone-only kinds (document picker, gallery, share
// sheet) are small layers over the same window with the callbacks a phone kit gives; their results
// arrive on the main thread.
//
// Tests replace the window with a presenter of their own (SetPresenter) and answer requests
// themselves, from any thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct FileDialogFilter {
    std::string name;
    std::vector<std::string> extensions;  // without dot; "*" takes every file
};

enum class FileDialogKind { OpenFile, OpenFolder, SaveFile };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::OpenFile;
    std::string title;
    std::string directory;    // start folder; "" starts in the home folder
    std::string defaultName;  // save dialog: the name offered, without extension
    std::string extension;    // save dialog: added to a name typed without it (no dot)
    std::vector<FileDialogFilter> filters;
    bool multiselect = false;
};

class FileDialogs {
  public:
    using OpenFilesCompleted =
        std::function<void(bool selected, const std::string& singleFile, const std::vector<std::string>& files)>;
    using SaveFileCompleted = std::function<void(bool selected, const std::string& savePath)>;
    using OpenFoldersCompleted =
        std::function<void(bool selected, const std::string& folder, const std::vector<std::string>& folders)>;

    // Subscriptions live for the run (Reset drops them, for tests); subscribing again under the
    // same key replaces the earlier handler, so a subscriber is never called twice.
    static void SubscribeOpenFilesCompleted(const std::string& key, OpenFilesCompleted handler);
    static void SubscribeSaveFileCompleted(const std::string& key, SaveFileCompleted handler);
    static void SubscribeOpenFoldersCompleted(const std::string& key, OpenFoldersCompleted handler);

    static void OpenFilePanelAsync(const std::string& title, const std::string& directory,
                                   const std::vector<FileDialogFilter>& filters, bool multiselect);
    static void OpenFolderPanelAsync(const std::string& title, const std::string& directory, bool multiselect);
    // `filter`, when it names extensions, is the one filter the save dialog offers.
    static void SaveFilePanelAsync(const std::string& title, const std::string& directory,
                                   const std::string& defaultName, const std::string& extension,
                                   const FileDialogFilter& filter = {});

    // Shows a request and calls `done` once with the chosen paths (none: cancelled). A request
    // without a title is given its kind's ("Open File", "Choose Folder", "Save File").
    using Done = std::function<void(std::vector<std::string> paths)>;
    using Presenter = std::function<void(const FileDialogRequest& request, Done done)>;
    // None: the desktop's own chooser where a desktop runs (the desktop portal, else zenity or
    // kdialog), else the in-app window. Without a caller's folder a dialog opens where the last
    // one was answered; the in-app window also takes a typed path.
    static void SetPresenter(Presenter presenter);
    // The desktop's choosers on or off; by default on with a display and off under tests.
    static void UseDesktopChoosers(bool on);
    // A desktop chooser's answer is handed on once the program's window has the keyboard again
    // (the chooser has left the screen), or some frames later when it does not get it back. Tests
    // give the window's focus here; none: the window system's.
    static void SetWindowFocusProbe(std::function<bool()> focused);
    static void Reset();

    // The entries the in-app window lists in `folder`: sub-folders, then the files the filters
    // take, each group sorted by name; hidden entries (leading ".") are left out.
    struct Entry {
        std::string name;
        bool folder = false;
    };
    static std::vector<Entry> List(const std::string& folder, const std::vector<FileDialogFilter>& filters,
                                   bool foldersOnly);
    // Where a dialog asked to open in `directory` opens: that folder, else the folder of the last
    // dialog's answer (for a save dialog: of the last file written from one), else the home folder.
    static std::string StartFolder(const std::string& directory);
    // A file chosen in a save dialog was written: the next dialog opens in its folder.
    static void RememberWrittenFile(const std::string& path);
    // The path a save dialog gives for a typed name: the extension added when missing.
    static std::string SavePath(const std::string& folder, const std::string& typedName, const std::string& extension);
};

// The phone kinds. On a desktop build they open the in-app window; a test presenter answers them
// like the file dialogs.
class MobilePickers {
  public:
    using Picked = std::function<void(const std::string& path)>;  // "" when cancelled
    // Read-and-write permission of the document picker.
    static bool HasPermission();
    static void RequestPermission();
    static void SetPermission(bool granted);  // tests; granted by default

    // Document picker by MIME types (Android) or type identifiers (iOS); both take every file here.
    static void PickFile(const std::vector<std::string>& types, Picked done);
    // Gallery: one image, one video, or one of either; an empty title is the kind's ("Open Image
    // File", "Open Video File", "Open Video or Image File").
    static void PickImage(const std::string& title, const std::string& mime, Picked done);
    static void PickVideo(const std::string& title, const std::string& mime, Picked done);
    static void PickImageOrVideo(const std::string& title, Picked done);

    // The share sheet: the files are offered at once; here they are copied into a chosen folder,
    // never over a file there, and the reporter is told what was and was not copied.
    static void Share(const std::vector<std::string>& files);
    struct ShareReport {
        std::string folder;
        std::vector<std::string> copied;                             // the paths written
        std::vector<std::pair<std::string, std::string>> notCopied;  // file name, the reason in words
    };
    // Called on the main thread after each share into a folder; none: the report is only logged.
    static void SetShareReporter(std::function<void(const ShareReport& report)> reporter);
    // What the last Share offered (tests).
    static const std::vector<std::string>& LastShared();
    static void Reset();
};
