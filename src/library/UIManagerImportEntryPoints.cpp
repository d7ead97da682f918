// The roads into the library: the desktop open-file dialog, the phone import window with its
// document picker and gallery, and the questions about how an image or a video is to be used.
// Every road ends in CopyFileToLibrary.

#include <filesystem>

#include "app/SceneSingleton.h"
#include "library/LibraryAlerts.h"
#include "library/ImportFilters.h"
#include "library/LibraryFiles.h"
#include "platform/core/app_env.h"
#include "platform/devices/dialogs.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/render/sprite.h"
#include "platform/ui/ui.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

// The markup and bullets are part of the strings, because OpenImportWindow hands them to the label
// unchanged. One text is chosen by the window's iOS flag, so a change to the steps of one platform
// leaves the other alone.
const char* const kAndroidImportText =
    "\u2022  Open <b>File Manager</b>\n\n\u2022  Tap the file\n\n\u2022  Tap <b>Share</b>\n\n\u2022  Tap "
    "<b>Tonelume</b>\n";
const char* const kIOSImportText =
    "\u2022  Double Tap the file\n\n\u2022  Tap the Share button\n\n\u2022  Tap <b>More</b>\n\n\u2022  Tap <b>Open in "
    "Tonelume</b>\n\n";

// The import window in one of its two forms.
void OpenImportWindow(UIManager& ui, bool iOS) {
    ui.OpenModalTutorialWindow(true, false, true, true, true, true, 18, true, TextAnchor::MiddleCenter);
    ModalWindowTutorial* w = ui.ModalWindowTutorial.Get();
    if (!w) return;
    if (Label* title = w->modalWindowTutorialTitle.Get()) title->SetText("Import Files");
    if (Label* text = w->modalWindowTutorialTextComponent.Get()) text->SetText(iOS ? kIOSImportText : kAndroidImportText);
    if (UIImage* image = w->modalWindowTutorialImage.Get()) {
        // A picture that fails to load is only logged. Without the catch the exception would leave
        // the function here, with the window already open and none of the four buttons below
        // bound.
        try {
            image->sprite = Sprite::Load(iOS ? "iOSShareHelp" : "CopyToTonelumeAndroid");
        } catch (const std::exception& e) {
            Log("Import window picture - ", e.what());
        }
    }
    // The buttons are pressed long after this function has returned, so they hold a handle and
    // test it instead of keeping the ui reference. If the hub is gone by then, the press does
    // nothing.
    Handle<UIManager> self(&ui);
    // Turns a member function into a button callback. The inner lambda copies both the handle and
    // the member pointer, so it does not depend on this local helper once the window is up.
    auto call = [self](void (UIManager::*action)()) {
        return [self, action] {
            if (self) (self.Get()->*action)();
        };
    };
    // The slots are the same on both platforms; only the handler differs. Each handler closes the
    // window itself, so a new button needs a handler that does so too.
    BindWindowButton(w->modalWindowTutorialButton2, w->modalWindowTutorialButton2Text,
                     w->modalWindowTutorialButton2HighlightText, "Back",
                     call(iOS ? &UIManager::TutorialBackiOS : &UIManager::TutorialBack));
    BindWindowButton(w->modalWindowTutorialButton3, w->modalWindowTutorialButton3Text,
                     w->modalWindowTutorialButton3HighlightText, "Add Video",
                     call(iOS ? &UIManager::TutorialAddVideoiOS : &UIManager::TutorialAddVideo));
    BindWindowButton(w->modalWindowTutorialButton4, w->modalWindowTutorialButton4Text,
                     w->modalWindowTutorialButton4HighlightText, "Add Image",
                     call(iOS ? &UIManager::TutorialAddImageiOS : &UIManager::TutorialAddImage));
    BindWindowButton(w->modalWindowTutorialOkButton, w->modalWindowTutorialOkButtonText,
                     w->modalWindowTutorialOkButtonHighlightText, "Import File",
                     call(iOS ? &UIManager::ImportFileiOSAction : &UIManager::ImportFileMobileAction));
}

void CloseImportWindow(UIManager& ui) {
    if (ModalWindowTutorial* w = ui.ModalWindowTutorial.Get()) w->CloseModalTutorialWindow();
}

// The gallery's answers come back to the window hub of the moment.
void GalleryPicked(const std::string& path) {
    if (UIManager* ui = UIManager::Instance.Get()) ui->GalleryFileSelectionCallback(path);
}

// One choice of what the desktop dialog offers: its title and the kinds its filters are built
// from. The title is a bare pointer, which holds because AddFiles fills it from string literals
// only.
struct DialogRow {
    const char* title;
    std::vector<ImportKind> kinds;
    bool allFirst = false;  // an import of every kind offers "All supported" first
};

// The question windows keep every import value for their buttons.
void AskImportType(UIManager& ui, const UIManager::ImportValues& values, const std::string& title,
                   const std::string& text, bool image) {
    Handle<UIManager> self(&ui);
    // Makes the callback for one destination. The values are captured by copy because the caller's
    // path and filename are references that may be gone when the button is pressed. The question
    // is closed before the copy starts.
    auto import = [self, values](const std::string& copyTo) {
        return [self, values, copyTo] {
            if (!self) return;
            self->CloseModalAlertWindow(true);
            self->CopyFileToLibrary(values.path, values.alert, values.assignToMIDI, values.assignToAudio,
                                    values.assignToVideo, values.assignToBackground, values.assignToSoundfont,
                                    values.assignToSaberVideo, values.assignToNoteTexture, values.assignIfPossible,
                                    values.fileActivated, copyTo, values.filename);
        };
    };
    LibraryAlert question;
    question.title = title;
    question.text = text;
    if (image) {
        // The image form spends one button on leaving without an import; this callback closes the
        // window and copies nothing.
        question.cancel = Shown("Cancel", [self] {
            if (self) self->CloseModalAlertWindow(true);
        });
        question.button2 = Shown("Note Texture", import("NoteTexture"));
        question.ok = Shown("Background Image", import("Background"));
    } else {
        question.button2 = Shown("Saber", import("SaberVideo"));
        question.button3 = Shown("Texture", import("NoteTexture"));
        question.button4 = Shown("Background", import("Background"));
        // An empty destination is the plain video import, the same value that the gallery road
        // uses for "PerformanceVideo".
        question.ok = Shown("Hands", import(""));
    }
    ShowLibraryAlert(ui, question);
}

// Packs the long argument list into one value that the buttons can keep. The braces fill
// ImportValues by position, and most entries are bools, so the order here must follow the order of
// its fields: two swapped flags would still compile and assign the file to the wrong thing.
UIManager::ImportValues Values(const std::string& path, bool alert, bool assignToMIDI, bool assignToAudio,
                               bool assignToVideo, bool assignToBackground, bool assignToSoundfont,
                               bool assignToSaberVideo, bool assignToNoteTexture, bool assignIfPossible,
                               const std::optional<ActivatedFile>& fileActivated, const std::string& filename) {
    return {path,          alert,         assignToMIDI,       assignToAudio,       assignToVideo,
            assignToBackground, assignToSoundfont, assignToSaberVideo, assignToNoteTexture, assignIfPossible,
            fileActivated, filename};
}

// The name shown in the question. A given filename wins; otherwise the last part of the path is
// used, so "/tmp/in/photo.png" with an empty filename shows "photo.png". This affects the text
// only: the filename passed on to the copy stays empty.
std::string ShownName(const std::string& path, const std::string& filename) {
    return filename.empty() ? fs::path(path).filename().string() : filename;
}

}  // namespace

// Fills the lists that the document picker is opened with. PickDocument receives them as they are,
// so this has to run before either of the import file actions. Android is given MIME types and iOS
// uniform type identifiers, and the two lists need not match entry by entry.
void UIManager::SetImportTypes() {
    AndroidImportMIMETypes = {"audio/midi", "text/richtext", "text/text",  "application/rtf", "audio/x-aiff",
                              "audio/mpeg", "audio/x-wav",   "video/ogg",  "video/mp4",       "video/mpeg",
                              "video/avi",  "video/x-msvideo", "video/webm", "image/jpeg",    "image/gif",
                              "image/png",  "image/x-ms-bmp"};
    iOSImportUTITypes = {"public.midi-audio",          "public.text",
                         "public.rtf",                 "public.aiff-audio",
                         "public.mpeg-4",              "public.mp3",
                         "com.apple.m4a-audio",        "com.microsoft.waveform-audio",
                         "com.apple.quicktime-movie",  "public.avi",
                         "public.jpeg",                "com.compuserve.gif",
                         "com.microsoft.bmp",          "public.png",
                         "public.tiff",                "com.fileExtension.tlsettings",
                         "com.fileExtension.tonelume", "com.fileExtension.sf2",
                         "public.data",                "public.filename-extension"};
}

void UIManager::RegisterFileDialogHandlers() {
    // Set before the desktop test below, so the share report is wired up on every platform, while
    // the dialog handlers are for the desktop only.
    MobilePickers::SetShareReporter([](const MobilePickers::ShareReport& report) {
        if (UIManager* ui = UIManager::Instance.Get()) ui->ShareNotCopiedAlert(report.folder, report.notCopied);
    });
    if (!AppEnv::IsDesktopPlatform()) return;
    // The hub of the moment answers; a later hub replaces these under the same keys.
    FileDialogs::SubscribeOpenFilesCompleted(
        "UIManager", [](bool selected, const std::string& single, const std::vector<std::string>& files) {
            if (UIManager* ui = UIManager::Instance.Get()) ui->OpenFilesCompleted(selected, single, files);
        });
    FileDialogs::SubscribeSaveFileCompleted("UIManager", [](bool selected, const std::string& path) {
        if (UIManager* ui = UIManager::Instance.Get()) ui->SaveFileCompleted(selected, path);
    });
    FileDialogs::SubscribeOpenFoldersCompleted(
        "UIManager", [](bool selected, const std::string& folder, const std::vector<std::string>& folders) {
            if (UIManager* ui = UIManager::Instance.Get()) ui->OpenFoldersCompleted(selected, folder, folders);
        });
}

void UIManager::AddFilesButtonAction() {
    switch (AppEnv::Platform()) {
        case RuntimePlatform::Linux:
            // The first seven flags allow every kind, the next seven assign nothing, then alerts
            // are on and assignIfPossible is off. With no assignment, a picked image or video
            // leads to a question in AddFilesAfterOpen, and other kinds are copied directly.
            AddFiles(true, true, true, true, true, true, true, false, false, false, false, false, false, false, true,
                     false, "");
            break;
        case RuntimePlatform::IPhone:
            AddFilesButtonActioniOS();
            break;
        case RuntimePlatform::Android:
            AddFilesButtonActionAndroid();
            break;
    }
}

void UIManager::AddFilesButtonActionAndroid() { OpenImportWindow(*this, false); }
void UIManager::AddFilesButtonActioniOS() { OpenImportWindow(*this, true); }

void UIManager::TutorialBack() { CloseImportWindow(*this); }
void UIManager::TutorialBackiOS() { CloseImportWindow(*this); }

void UIManager::TutorialAddVideo() {
    CloseImportWindow(*this);
    AddVideoMobile("");
}

void UIManager::TutorialAddVideoiOS() {
    CloseImportWindow(*this);
    // The purpose stays as it is, which is "" between picks.
    MobilePickers::PickVideo("", "video/*", GalleryPicked);
}

void UIManager::TutorialAddImage() {
    CloseImportWindow(*this);
    AddImageMobile();
}

void UIManager::TutorialAddImageiOS() { TutorialAddImage(); }

namespace {

// The document picker, once it may read and write; without that it only asks for it.
void PickDocument(UIManager& ui, const std::vector<std::string>& types) {
    CloseImportWindow(ui);
    if (!MobilePickers::HasPermission()) {
        // No callback is passed along with the request, so nothing here resumes the pick; the user
        // has to start the import again after granting it.
        MobilePickers::RequestPermission();
        return;
    }
    MobilePickers::PickFile(types, [](const std::string& path) {
        // The hub is looked up when the answer arrives, not captured, because the picker can stay
        // open for any length of time.
        if (UIManager* hub = UIManager::Instance.Get()) hub->PickedFileMobileCallback(path);
    });
}

}  // namespace

void UIManager::ImportFileMobileAction() { PickDocument(*this, AndroidImportMIMETypes); }
void UIManager::ImportFileiOSAction() { PickDocument(*this, iOSImportUTITypes); }

void UIManager::AddImageMobile() {
    // The picker's answer carries only a path, so the purpose waits in this field until
    // GalleryFileSelectionCallback reads it. It has to be set before the picker opens; here an
    // empty purpose means a plain import.
    galleryImportType = "";
    MobilePickers::PickImage("", "image/*", GalleryPicked);
}

void UIManager::AddVideoMobile(const std::string& importType) {
    galleryImportType = importType;
    MobilePickers::PickVideo("", "video/*", GalleryPicked);
}

void UIManager::AddMixedMediaMobile(const std::string& importType) {
    galleryImportType = importType;
    MobilePickers::PickImageOrVideo("", GalleryPicked);
}

// These four purposes must be among the ones GalleryFileSelectionCallback knows, since it drops a
// pick with any other purpose. Images are offered only for the background and the note texture.
void UIManager::ImportVideoAction() { AddVideoMobile("PerformanceVideo"); }
void UIManager::ImportSaberVideoAction() { AddVideoMobile("SaberVideo"); }
void UIManager::ImportBackgroundAction() { AddMixedMediaMobile("Background"); }
void UIManager::ImportNoteTextureAction() { AddMixedMediaMobile("NoteTexture"); }

void UIManager::GalleryFileSelectionCallback(const std::string& path) {
    // The purpose is taken and cleared before the path is tested, so a pick that ends with an
    // empty path does not leave its purpose behind. For example, an abandoned "SaberVideo" pick
    // leaves "", and the next iOS tutorial video, which sets no purpose of its own, is a plain
    // import.
    const std::string purpose = galleryImportType;
    galleryImportType = "";
    if (path.empty()) return;
    Log("Gallery file: ", path, " import type: ", purpose);
    std::string copyTo;
    // Turns the purpose into a destination: "PerformanceVideo" becomes "", the other three pass
    // through unchanged, and an unknown one ends the import. No question is asked on this road,
    // because the button that opened the gallery has already settled the use.
    if (purpose == "" || purpose == "PerformanceVideo")
        copyTo = "";
    else if (purpose == "SaberVideo" || purpose == "NoteTexture" || purpose == "Background")
        copyTo = purpose;
    else
        return;
    CopyFileToLibrary(path, true, false, false, false, false, false, false, false, false, std::nullopt, copyTo, "");
}

void UIManager::PickedFileMobileCallback(const std::string& path) {
    if (path.empty()) return;
    const std::string name = fs::path(path).filename().string();
    Log("File name: ", name);
    Log("Path: ", path);
    // The extension is lowered before the comparisons and keeps its dot: "Clip.MP4" gives ".mp4"
    // and asks the video question.
    const std::string extension = LowerAscii(fs::path(name).extension().string());
    // Only these three extensions lead to the video question here, whereas the desktop road asks
    // for whatever GetFileTypeFromExtension calls "Video". Anything that is neither one of these
    // nor an image is copied without a question.
    if (extension == ".mp4" || extension == ".mov" || extension == ".webm")
        AskForVideoFileType(path, true, false, false, false, false, false, false, false, false, std::nullopt, name);
    else if (GetFileTypeFromExtension(extension) == "Image")
        AskForImageFileType(path, true, false, false, false, false, false, false, false, false, std::nullopt, name);
    else
        CopyFileToLibrary(path, true, false, false, false, false, false, false, false, false, std::nullopt, "", name);
}

void UIManager::AskForImageFileType(const std::string& path, bool alert, bool assignToMIDI, bool assignToAudio,
                                    bool assignToVideo, bool assignToBackground, bool assignToSoundfont,
                                    bool assignToSaberVideo, bool assignToNoteTexture, bool assignIfPossible,
                                    const std::optional<ActivatedFile>& fileActivated, const std::string& filename) {
    // The image and video questions differ only in title, text and the last flag, which selects
    // the set of buttons in AskImportType.
    AskImportType(*this,
                  Values(path, alert, assignToMIDI, assignToAudio, assignToVideo, assignToBackground, assignToSoundfont,
                         assignToSaberVideo, assignToNoteTexture, assignIfPossible, fileActivated, filename),
                  "Image Import Type",
                  "Please choose how you'd like to import this image file: \n\n<b>" + ShownName(path, filename) +
                      "</b>",
                  true);
}

void UIManager::AskForVideoFileType(const std::string& path, bool alert, bool assignToMIDI, bool assignToAudio,
                                    bool assignToVideo, bool assignToBackground, bool assignToSoundfont,
                                    bool assignToSaberVideo, bool assignToNoteTexture, bool assignIfPossible,
                                    const std::optional<ActivatedFile>& fileActivated, const std::string& filename) {
    AskImportType(*this,
                  Values(path, alert, assignToMIDI, assignToAudio, assignToVideo, assignToBackground, assignToSoundfont,
                         assignToSaberVideo, assignToNoteTexture, assignIfPossible, fileActivated, filename),
                  "Video Import Type",
                  "Please choose how you'd like to import this video file: \n\n<b>" + ShownName(path, filename) +
                      "</b>",
                  false);
}

void UIManager::AddFiles(bool allowMIDI, bool allowAudio, bool allowVideo, bool allowImage, bool allowSoundfont,
                         bool allowSave, bool allowSettingsSave, bool assignToMIDI, bool assignToAudio,
                         bool assignToVideo, bool assignToBackground, bool assignToSoundfont, bool assignToSaberVideo,
                         bool assignToNoteTexture, bool alert, bool assignIfPossible,
                         const std::string& copyToPathType) {
    if (!AppEnv::IsDesktopPlatform()) return;
    // The dialog answers later through one shared handler, and this tag tells
    // DispatchOpenFileResult which request the answer belongs to. It must match the string tested
    // there.
    OpenFileAsyncFunction = "AddFiles";

    using K = ImportKind;
    DialogRow row;
    // The first matching row wins, so the order matters, and flags outside that row have no effect
    // on the filters. With audio, video and image allowed but not MIDI, the third row is not
    // reached by the audio flag: the dialog is "Open Video or Image File" without audio. The full
    // row offers soundfonts and both kinds of save whatever their own flags say.
    if (allowMIDI && allowAudio && allowVideo && allowImage)
        row = {"Add File", {K::MIDI, K::Audio, K::Video, K::Image, K::Soundfont, K::Save, K::SettingsSave}, true};
    else if (allowMIDI && allowAudio)
        row = {"Open MIDI / Audio File", {K::MIDI, K::Audio}};
    else if (allowVideo && allowImage)
        row = {"Open Video or Image File", {K::Video, K::Image}};
    else if (allowMIDI)
        row = {"Open MIDI File", {K::MIDI}};
    else if (allowAudio)
        row = {"Open Audio File", {K::Audio}};
    else if (allowVideo)
        row = {"Open Video File", {K::Video}};
    else if (allowImage)
        row = {"Open Image File", {K::Image}};
    else if (allowSoundfont)
        row = {"Open Soundfont File", {K::Soundfont}};
    else if (allowSave)
        row = {"Open Save File", {K::Save}};
    else if (allowSettingsSave)
        row = {"Open Settings Save File", {K::SettingsSave}};
    else
        row = {"Open File", {}};

    // The answer brings only a path, so the rest of the request is parked in these fields for
    // AddFilesAfterOpen. There is one set for the whole hub, and a later AddFiles overwrites it.
    // They are filled before the dialog opens so that the answer finds them complete.
    addFilesAssignToMIDI = assignToMIDI;
    addFilesAssignToAudio = assignToAudio;
    addFilesAssignToVideo = assignToVideo;
    addFilesAssignToBackground = assignToBackground;
    addFilesAssignToSoundfont = assignToSoundfont;
    addFilesAssignToSaberVideo = assignToSaberVideo;
    addFilesAssignToNoteTexture = assignToNoteTexture;
    addFilesAlert = alert;
    addFilesAssignIfPossible = assignIfPossible;
    addFilesCopyToPathType = copyToPathType;

    OpenFileDialogRequest request;
    request.title = row.title;
    request.filters = ImportFilters(row.kinds, row.allFirst);
    OpenDesktopFileDialog(std::move(request));
}

void UIManager::OpenDesktopFileDialog(OpenFileDialogRequest request) {
    // A copy of the request stays in the hub, and the panel is opened from the same values.
    // Directory and multiselect come from the request's defaults unless the caller sets them;
    // AddFiles sets only the title and filters.
    openFileDialog = request;
    FileDialogs::OpenFilePanelAsync(request.title, request.directory, request.filters, request.multiselect);
}

void UIManager::OpenFilesCompleted(bool /*selected*/, const std::string& singleFile,
                                   const std::vector<std::string>& /*files*/) {
    // The work is queued for the main queue instead of being done inside the dialog's callback.
    // The path is captured by copy because the reference need not outlive that callback, and the
    // hub is looked up again when the task runs. Only the single path is passed on, so an empty
    // one is what AddFilesAfterOpen takes as no choice.
    MainQueue::Post([singleFile] {
        if (UIManager* ui = UIManager::Instance.Get()) ui->DispatchOpenFileResult(singleFile);
    });
}

// Sends the path to the continuation named by the tag of the latest request. A tag that matches
// neither name drops the result, so a new kind of request needs its own branch here.
void UIManager::DispatchOpenFileResult(const std::string& singleFile) {
    if (OpenFileAsyncFunction == "AddFiles")
        AddFilesAfterOpen(singleFile);
    else if (OpenFileAsyncFunction == "AddSoundfontFile")
        AddSoundfontFileAfterOpen(singleFile);
}

void UIManager::AddFilesAfterOpen(const std::string& path) {
    Log("assignToVideo: ", BoolText(addFilesAssignToVideo), " assignToBackground: ", BoolText(addFilesAssignToBackground),
        " assignToNoteTexture: ", BoolText(addFilesAssignToNoteTexture),
        " assignIfPossible: ", BoolText(addFilesAssignIfPossible));
    if (path.empty()) return;
    // A caller that asked for any assignment has already settled the use of the file, so the
    // questions are for unassigned imports only. For example, a .png picked with
    // assignToBackground set goes straight to the copy, while the same file with every flag off
    // asks first.
    const bool anyAssignment = addFilesAssignToMIDI || addFilesAssignToAudio || addFilesAssignToVideo ||
                               addFilesAssignToBackground || addFilesAssignToSoundfont || addFilesAssignToSaberVideo ||
                               addFilesAssignToNoteTexture;
    const std::string kind = GetFileTypeFromExtension(LowerAscii(fs::path(path).extension().string()));
    if (!anyAssignment && kind == "Image") {
        // All the assignment flags are known to be false in this branch. The button pressed
        // chooses the destination, so addFilesCopyToPathType plays a part only in the direct copy
        // below.
        AskForImageFileType(path, addFilesAlert, false, false, false, false, false, false, false,
                            addFilesAssignIfPossible, std::nullopt, "");
    } else if (!anyAssignment && kind == "Video") {
        AskForVideoFileType(path, addFilesAlert, false, false, false, false, false, false, false,
                            addFilesAssignIfPossible, std::nullopt, "");
    } else {
        CopyFileToLibrary(path, addFilesAlert, addFilesAssignToMIDI, addFilesAssignToAudio, addFilesAssignToVideo,
                          addFilesAssignToBackground, addFilesAssignToSoundfont, addFilesAssignToSaberVideo,
                          addFilesAssignToNoteTexture, addFilesAssignIfPossible, std::nullopt, addFilesCopyToPathType,
                          "");
    }
}
