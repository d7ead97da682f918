// Start-up: the creation step's own items, the routine that brings a fresh scene to an initialised
// one in four steps across frames, the seeding of the library from the packaged samples, and the
// files opened with the program.

#include <cctype>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "app/SceneSingleton.h"
#include "library/DirectoryFileFilter.h"
#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/devices/backend.h"
#include "platform/core/file_activation.h"
#include "platform/core/log.h"
#include "platform/core/packaged_files.h"
#include "platform/core/prefs_store.h"
#include "platform/render/scene.h"
#include "platform/ui/animation.h"
#include "platform/core/time.h"
#include "platform/core/xml.h"
#include "playback/MIDIControl.h"
#include "ui/shell/UIManager.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Runs one file operation of start-up; a failure is logged and start-up goes on.
void Guarded(std::string_view what, const std::function<void()>& operation) {
    try {
        operation();
    } catch (const std::exception& e) {
        Log(what, " failed - ", e.what());
    }
}

void WriteBytes(const fs::path& target, const std::vector<char>& bytes) {
    WriteFileAtomically(target, std::string_view(bytes.data(), bytes.size()));
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

void RemoveIfPresent(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) fs::remove(path);
}

// Each file directly inside the folder; a missing folder holds none.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    return files;
}

// A word's first letter upper case and the rest lower case, except words written wholly in
// capitals; words end at blanks and punctuation other than the apostrophe (en-US title case).
std::string TitleCase(const std::string& text) {
    auto isUpper = [](unsigned char c) { return c >= 'A' && c <= 'Z'; };
    auto isLower = [](unsigned char c) { return c >= 'a' && c <= 'z'; };
    auto isLetter = [&](unsigned char c) { return isUpper(c) || isLower(c); };
    auto isSeparator = [](unsigned char c) {
        return c < 0x80 && !std::isalnum(c) && c != '\'';
    };
    auto append = [&](std::string& out, std::size_t from, std::size_t to, bool lower) {
        for (std::size_t k = from; k < to; ++k) {
            const unsigned char c = static_cast<unsigned char>(text[k]);
            out.push_back(lower && isUpper(c) ? static_cast<char>(c + 32) : static_cast<char>(c));
        }
    };
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!isLetter(c)) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        out.push_back(isLower(c) ? static_cast<char>(c - 32) : static_cast<char>(c));
        bool hasLower = isLower(c);
        std::size_t start = ++i;
        while (i < text.size()) {
            c = static_cast<unsigned char>(text[i]);
            if (isLetter(c)) {
                hasLower = hasLower || isLower(c);
                ++i;
            } else if (c == '\'') {
                ++i;
                append(out, start, i, hasLower);
                start = i;
                hasLower = true;
            } else if (!isSeparator(c)) {
                ++i;
            } else {
                break;
            }
        }
        append(out, start, i, hasLower);
    }
    return out;
}

// The file's creation time. Birth time is not kept by every file system, and a file copied with
// its times kept is older than its birth; the earlier of birth and last write counts.
fs::file_time_type::clock::time_point CreationTime(const fs::path& path) {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME)) {
        using namespace std::chrono;
        const auto sinceEpoch = seconds(sx.stx_btime.tv_sec) + nanoseconds(sx.stx_btime.tv_nsec);
        const auto born = fs::file_time_type::clock::from_sys(system_clock::time_point(
            duration_cast<system_clock::duration>(sinceEpoch)));
        if (ec || born < written) return born;
    }
    return written;
}

// Waits until `ready` holds, tested once per frame, but for at most StartUpWaitLimit seconds: a
// platform service that never answers must not keep the splash up for ever.
WaitInstruction WaitBounded(std::function<bool()> ready, std::string what) {
    const auto start = std::chrono::steady_clock::now();
    auto condition = [ready = std::move(ready), what = std::move(what), start] {
        if (ready()) return true;
        const std::chrono::duration<double> waited = std::chrono::steady_clock::now() - start;
        if (waited.count() < SceneSingleton::StartUpWaitLimit) return false;
        Log("Start-up: ", what, " did not report ready within ", SceneSingleton::StartUpWaitLimit,
            " s; going on without it");
        return true;
    };
    return WaitUntil(condition);
}

}  // namespace

void SceneSingleton::CreationStep() {
    appVersion = AppEnv::Version();
    Log("Tonelume Version: ", appVersion);
    Log("Platform: ", AppEnv::PlatformName());
    Log("Operating System: ", AppEnv::OperatingSystem());

    BackendClient::Initialize(BackendApplicationId, BackendServerAddress);

    PrefsStore& store = PrefsStore::Shared();
    if (store.HasKey("RenderedVideos")) RenderedVideos = store.GetInt("RenderedVideos");
    if (store.HasKey("HasAskedForReview")) hasAskedForReview = store.GetBool("HasAskedForReview");

    // Drawn through OpenGL on a platform that is not Windows: both video back ends may be used,
    // and the alternative camera back end is not offered.
    UseTextureFrameCount = true;
    UseAVProCamera = false;
    if (UIManager) Destroy(UIManager->AVProCameraPanel);
    // The store review prompt's object exists only on the iPhone.
    if (AppEnv::Platform() == RuntimePlatform::IPhone) {
        if (!AppRater) AppRater = GameObject::Find("AppRater");
    } else {
        Destroy(AppRater);
    }
}

void SceneSingleton::Start() {
    // A copy that lost the singleton step is on its way out; only the live instance starts up.
    if (Instance.Get() == this) StartCoroutine(StartUp());
}

Routine SceneSingleton::StartUp() {
    Handle<SceneSingleton> self(this);
    holdFileNotices = true;  // until the welcome is up

    // Step 0. The renderer draws no fog, so there is none to switch off.
    InitializeInternetReachabilityVerifier();
    FileActivation::Subscribe([self](const ActivatedFile& file) {
        if (self) self->HandleFileActivated(file);
    });
    if (UIManager) {
        if (UIManager->SettingsCanvas) UIManager->SettingsCanvas->SetActive(true);
        if (UIManager->SplashPanel) UIManager->SplashPanel->SetActive(true);
    }
    SwitchResolution();
    ScreenSizeChangeEvent.Subscribe([self](int width, int height) {
        if (self) self->OnScreenSizeChanged(width, height);
    });
    co_await EndOfFrame();

    // Step 1.
    PackagedFiles::Initialize();
    lastScreenSize = Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    InitializeColorArrays();
    Guarded("CreateLibraryDirectories", [this] { CreateLibraryDirectories(); });
    Guarded("CopySampleFiles", [this] { CopySampleFiles(); });
    Guarded("CopySampleSave", [this] { CopySampleSave(); });
    Guarded("DeleteOldRenderFiles", [this] { DeleteOldRenderFiles(); });
    Guarded("Checking the data folder", [this] {
        // A folder that cannot be written (full disk, read-only) is told now, not at the first lost save.
        const fs::path probe = AppEnv::DataFolder() / ".write-check";
        try {
            std::error_code ec;
            fs::remove(probe, ec);  // one left behind would hold the bytes already, and no write would be tried
            WriteFileAtomically(probe, "ok");
            fs::remove(probe, ec);
        } catch (const std::exception& e) {
            ReportWriteFailure(e);
        }
    });
    Guarded("RemoveStaleTempFiles", [] {
        if (int removed = RemoveStaleTempFiles(AppEnv::DataFolder()); removed > 0)
            Log("Removed temporary files of an earlier run: ", removed);
    });
    Guarded("LoadPreferences", [this] { LoadPreferences(false, false); });
    SetQualityLevel();
    if (MIDIControl) StartCoroutine(MIDIControl->StartMIDIControl());
    // Named waits: their conditions own handles, which must not be temporaries of the co_await.
    WaitInstruction hubStarted = WaitBounded([self] { return self && self->IsMIDIControlStarted(); }, "MIDIControl");
    co_await hubStarted;

    // Step 2.
    SetAspect(false, false, false);
    if (KeyboardAnimation) StartCoroutine(KeyboardAnimation->StartKeyboardAnimation());
    WaitInstruction keyboardBuilt = WaitBounded([self] { return self && self->IsKeyboardReady(); }, "KeyboardAnimation");
    co_await keyboardBuilt;

    // Step 3.
    if (MIDIControl) Guarded("ReloadFiles", [this] { MIDIControl->ReloadFiles(); });
    Guarded("LoadSaveFiles", [this] { LoadSaveFiles(); });
    Guarded("Restoring the last save file", [this] {
        PrefsStore& store = PrefsStore::Shared();
        const int count = static_cast<int>(saveFilesList.size());
        if (store.HasKey("SaveIndex")) {
            const int saveIndex = store.GetInt("SaveIndex");
            if (saveIndex >= 0 && saveIndex < count)
                ChangeSaveFileTo(saveIndex, store.HasKey("PieceIndex") ? store.GetInt("PieceIndex") : -1);
            else if (count > 0)
                ChangeSaveFileTo(0, -1);
        } else {
            store.SetInt("SaveIndex", 0);
            if (count > 0) ChangeSaveFileTo(0, -1);
        }
    });
    if (UIManager) {
        Guarded("StartUIManager", [this] { StartCoroutine(UIManager->StartUIManager()); });
        Guarded("SetControls", [this] { UIManager->SetControls(); });
    }
    if (KeyboardSaberOn && KeyboardAnimation) StartCoroutine(KeyboardAnimation->LoadSaberVideo());
    if (UIManager && UIManager->SplashPanel) UIManager->SplashPanel->SetActive(false);
    sceneInitialized = true;
    if (UIManager) Guarded("ToggleVFXEmittersOn", [this] { UIManager->ToggleVFXEmittersOn(true); });
    StartCoroutine(UpdateVersionList());
    if (UIManager) {
        Destroy(UIManager->SplashPanel);
        // The welcome's own switch says whether it opens at launch.
        // Without it the settings come up as they do when the welcome closes.
        if (ShowWelcomeAtLaunch)
            Guarded("OpenHelp", [this] { UIManager->OpenHelp(true); });
        else
            Guarded("ShowSettingsIndicator", [this] { UIManager->ShowSettingsIndicator(); });
    }
    Guarded("ShowHeldFileNotices", [this] { ShowHeldFileNotices(); });
    if (firstRun) PrefsStore::Shared().SetInt("FirstRun", 0);
    Guarded("AddUndoState", [this] { AddUndoState(); });
    // The selection and first-run entries are on disk from here on, not only at the end of the run.
    PrefsStore::SaveShared();
}

void SceneSingleton::InitializeColorArrays() {
    PitchColors = ColorArray(13, Color(0, 0, 0, 0));
    TrackColors = ColorArray(8, Color(0, 0, 0, 0));
}

bool SceneSingleton::IsMIDIControlStarted() {
    return MIDIControl && MIDIControl->MIDIControlStarted;
}

bool SceneSingleton::IsKeyboardReady() {
    return keyboardReady;
}

void SceneSingleton::CreateLibraryDirectories() {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    auto create = [](const std::string& folder) {
        if (folder.empty()) return;
        Guarded("Creating " + folder, [&folder] {
            if (!Exists(folder)) fs::create_directory(folder);
        });
    };
    for (const std::string* folder :
         {&ui->saveFilesDirectory, &ui->preferencesDirectory, &ui->settingsSaveDirectory, &ui->MIDIFilesDirectory,
          &ui->MIDIUndoDirectory, &ui->sampleMIDIFilesDirectory, &ui->audioFilesDirectory,
          &ui->videoFilesDirectory, &ui->soundfontDirectory, &ui->backgroundFilesDirectory,
          &ui->screenshotsDirectory, &ui->PresetDirectory, &ui->PresetNoteDirectory,
          &ui->PresetParticleDirectory, &ui->PresetParticleSampleDirectory, &ui->PresetNoteSampleDirectory})
        create(*folder);

    // Pictures of the old image folder now live with the backgrounds; a same-name background is
    // replaced.
    std::error_code ec;
    if (!ui->imageFilesDirectory.empty() && fs::is_directory(ui->imageFilesDirectory, ec)) {
        for (const fs::path& source : FilesIn(ui->imageFilesDirectory)) {
            Guarded("Moving " + source.filename().string(), [&] {
                const fs::path target = fs::path(ui->backgroundFilesDirectory) / source.filename();
                try {
                    FinishFileAtomically(source, target);
                } catch (const FileError&) {  // another file system
                    CopyFileAtomically(source, target);
                    RemoveIfPresent(source);
                }
            });
        }
        Guarded("Removing " + ui->imageFilesDirectory, [ui] { fs::remove(ui->imageFilesDirectory); });
    }

    create(ui->saberVideoFilesDirectory);
    create(ui->noteTextureFilesDirectory);
    create(ui->sampleSaveFilesDirectory);
    if (AppEnv::IsMobilePlatform()) create(ui->sampleSoundfontDirectory);
}

void SceneSingleton::CopySampleFiles() {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    Log("Copying Sample MIDI");
    for (const std::string& name : PackagedFiles::List("sample midi")) {
        if (name == ".DS_Store") continue;
        Guarded("Copying " + name, [&] {
            const fs::path target = ui->sampleMIDIFilesPath + name;
            RemoveIfPresent(target);
            if (Lower(fs::path(name).extension().string()) != ".meta")
                WriteBytes(target, PackagedFiles::Read("sample midi", name));
        });
    }
    // Off phones the sample SoundFont folder is the packaged one itself, read in place.
    if (AppEnv::IsDesktopPlatform()) return;

    Log("Copying Sample Soundfonts");
    for (const std::string& name : PackagedFiles::List("sample soundfonts mobile")) {
        if (name == ".DS_Store" || Exists(ui->sampleSoundfontPath + name)) continue;
        if (Lower(fs::path(name).extension().string()) == ".meta") continue;
        Guarded("Copying " + name, [&] {
            WriteBytes(ui->sampleSoundfontPath + name, PackagedFiles::Read("sample soundfonts mobile", name));
        });
    }
}

void SceneSingleton::CopySampleSave() {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    Log("Copying sample saves");
    for (const std::string& name : PackagedFiles::List("sample saves", "*" + ui->saveExtension)) {
        Guarded("Copying " + name, [&] {
            if (name == "sample pieces.tonelume") {
                RemoveIfPresent(ui->sampleSaveFilesPath + name);
                WriteBytes(ui->sampleSaveFilesPath + "Sample Pieces.tonelume", PackagedFiles::Read("sample saves", name));
                return;
            }
            // firstRun still holds its start value here, so a sample save comes back wherever its
            // target is missing.
            if (!firstRun || Lower(fs::path(name).extension().string()) == ".meta") return;
            const std::string target = name == "new save file.tonelume" ? "New Save File.tonelume" : name;
            if (!Exists(ui->saveFilesPath + target))
                WriteBytes(ui->saveFilesPath + target, PackagedFiles::Read("sample saves", name));
        });
    }

    for (const std::string* folder : {&ui->PresetNoteSampleDirectory, &ui->PresetParticleSampleDirectory})
        for (const fs::path& file : FilesIn(*folder))
            Guarded("Deleting " + file.filename().string(), [&file] { fs::remove(file); });

    auto copyPresets = [&](const std::string& packaged, const std::string& folderPath, bool skipOrnate) {
        for (const std::string& name : PackagedFiles::List(packaged, "*.tlsettings")) {
            Guarded("Copying " + name, [&] {
                RemoveIfPresent(folderPath + name);
                if (Lower(fs::path(name).extension().string()) == ".meta") return;
                if (skipOrnate && name == "ornate embossed.tlsettings") return;
                const std::string title = TitleCase(fs::path(name).stem().string());
                WriteBytes(folderPath + title + ui->settingsSaveExtension, PackagedFiles::Read(packaged, name));
            });
        }
    };
    copyPresets("sample preset/sample preset note", ui->PresetNoteSamplePath,
                AppEnv::Platform() == RuntimePlatform::Android);
    copyPresets("sample preset/sample preset particle", ui->PresetParticleSamplePath, false);
}

void SceneSingleton::DeleteOldRenderFiles() {
    const auto now = fs::file_time_type::clock::now();
    const auto twoDays = std::chrono::hours(48);
    for (const fs::directory_entry& file : DirectoryFileFilter::GetFilesWithExtensions(
             AppEnv::DataFolder(), {".mp4", ".MP4", ".wav", ".WAV", ".mov", ".MOV"})) {
        if (CreationTime(file.path()) + twoDays < now)
            Guarded("Deleting " + file.path().filename().string(), [&file] { fs::remove(file.path()); });
    }
}

bool SceneSingleton::AlertWindowOpen() const {
    const ::UIManager* ui = UIManager.Get();
    const GameObject* panel = ui ? ui->ModalWindowAlertPanel.Get() : nullptr;
    if (!panel || !panel->activeInHierarchy()) return false;
    const Handle<WindowManager> window = panel->GetComponent<WindowManager>();
    return !window || window->isOn();
}

Routine SceneSingleton::ImportOpenedFilesInTurn() {
    importingOpenedFiles = true;
    while (!filesAwaitingNotices.empty()) {
        co_await WaitUntil([this] { return !holdFileNotices && queuedFileNotices.empty() && !AlertWindowOpen(); });
        if (filesAwaitingNotices.empty()) break;
        const std::string path = filesAwaitingNotices.front();
        filesAwaitingNotices.erase(filesAwaitingNotices.begin());
        importingOpenedFiles = false;  // this one's turn: it is imported now, not queued again
        HandleFileActivated(FileActivation::Describe(path));
        importingOpenedFiles = true;
    }
    importingOpenedFiles = false;
}

void SceneSingleton::HandleFileActivated(const ActivatedFile& file) {
    if (holdFileNotices || FileNoticeOnScreen() || !queuedFileNotices.empty() || AlertWindowOpen() ||
        importingOpenedFiles) {
        Log("Opened file ", file.name, " waits for the notices on screen");
        filesAwaitingNotices.push_back(file.path);
        if (!importingOpenedFiles) StartCoroutine(ImportOpenedFilesInTurn());
        return;
    }
    Log("File name: ", file.name, " size: ", file.size);
    Log("Path: ", file.path);
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    const std::string extension = Lower(fs::path(file.name).extension().string());
    const std::optional<ActivatedFile> record = file;
    if (extension == ".mp4" || extension == ".mov" || extension == ".webm")
        ui->AskForVideoFileType(file.path, true, false, false, false, false, false, false, false, false, record,
                                file.name);
    else if (ui->GetFileTypeFromExtension(extension) == "Image")
        ui->AskForImageFileType(file.path, true, false, false, false, false, false, false, false, false, record,
                                file.name);
    else
        ui->CopyFileToLibrary(file.path, true, false, false, false, false, false, false, false, false, record, "",
                              file.name);
}

void SceneSingleton::InitializeInternetReachabilityVerifier() {
    // No connectivity service reports to this handler on the desktop; its status would only be
    // logged anyway.
    AppendLog("Internet Reachability Verifier");
    AppendLog("Captive portal detection: a web request expecting HTTP status 204");
}

void SceneSingleton::OnNetStatusChanged(const std::string& status, const std::string& lastError) {
    if (status == "PendingVerification" || status == "NetVerified") return;
    Log("Net status changed: ", status);
    if (status != "Error") return;
    Log("Error: ", lastError);
    if (lastError.find("no crossdomain.xml") != std::string::npos)
        Log("The detection address answers without a cross-domain policy file; choose another address.");
}
