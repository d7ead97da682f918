// The render's output file: its name and path, and what happens to it once the encoder finished.

#include <filesystem>

#include "app/SceneSingleton.h"
#include "library/LibraryFiles.h"
#include "platform/core/app_env.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/devices/dialogs.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "render/CreateVideo.h"
#include "render/MovieCapture.h"
#include "render/PanelHelpers.h"
#include "render/VideoRenderer.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

namespace {
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The save dialog's one filter: the container the render writes.
FileDialogFilter ContainerFilter(const std::string& extension) {
    if (extension == "avi") return {"AVI video", {"avi"}};
    if (extension == "mov") return {"QuickTime movie", {"mov"}};
    return {"MP4 video", {extension}};
}
}  // namespace

std::string VideoRenderer::ReplaceIllegalCharacters(const std::string& text) {
    std::string name;
    // The characters no file name or path may hold here.
    for (char c : text)
        if (c != '/' && c != '\0') name += c;
    for (const char* ext : {".midi", ".MIDI", ".mid", ".MID", ".mov", ".MOV", ".mp4", ".MP4", ".wav", ".WAV"})
        ReplaceAll(name, ext, "");
    ReplaceAll(name, ". ", " ");
    ReplaceAll(name, ".", "_");
    return name;
}

std::string VideoRenderer::RenderTempPath(const std::string& target) {
    return TempPathBeside(target).string();
}

VideoRenderer::RenderContainer VideoRenderer::WrittenContainer(bool movieCapture, const std::string& videoCodec,
                                                               const std::string& audioCodec,
                                                               const std::string& chosen) {
    if (!movieCapture) return {"mp4", "Basic writes .mp4 with H.264 video and AAC sound"};
    auto instead = [&](const std::string& extension, const std::string& why) -> RenderContainer {
        if ("." + extension == chosen) return {extension, ""};
        return {extension, "Written as ." + extension + ": " + why};
    };
    if (videoCodec == "422" || videoCodec == "4444") return instead("mov", "ProRes goes into MOV files only");
    if (videoCodec == "Lagarith" || videoCodec == "MagicYUV")
        return instead("avi", "an MP4 file cannot hold " + videoCodec);
    // H.264 and HEVC. MP4 holds no LPCM sound, MOV holds both codecs with either sound, and AVI
    // holds H.264 but no HEVC that a player reads back.
    const bool pcm = audioCodec == "LPCM";
    if (chosen == ".avi" && videoCodec != "HEVC") return {"avi", ""};
    if (chosen == ".mov") return {"mov", ""};
    if (chosen == ".avi")
        return pcm ? instead("mov", "an AVI file cannot hold HEVC, nor an MP4 file LPCM sound")
                   : instead("mp4", "an AVI file cannot hold HEVC");
    return pcm ? instead("mov", "an MP4 file cannot hold LPCM sound") : RenderContainer{"mp4", ""};
}

void VideoRenderer::SetSaveFilenameAndPath() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    SavePathSet = true;
    std::string extension = "mp4";
    if (scene->UseMovieCapture) {
        if (AppEnv::IsDesktopPlatform())
            extension = WrittenContainer(true, scene->RenderVideoCodec, scene->RenderAudioCodec, scene->RenderExtension)
                            .extension;
        if (MovieCapture* capture = captureFromCamera.Get()) capture->appendTimestamp = true;
    }
    saveDialogExtension = extension;
    saveFileName = ReplaceIllegalCharacters(scene->Title);
    ::UIManager* ui = UIManager.Get();
    if (AppEnv::IsMobilePlatform()) {
        if (!scene->UseMovieCapture) videoRenderPath = MovieEncoder::NewOutputPath(AppEnv::DataFolder().string(), ".mp4");
        if (ui && ui->CreateVideo) ui->CreateVideo->CreateVideoAfterOpenFile();
    } else {
        if (ui) ui->SaveFileAsyncFunction = "SetSaveFilenameAndPath";
        // The answer comes back through UIManager::DispatchSaveFileResult.
        FileDialogs::SaveFilePanelAsync("Save Video As\u2026", "", saveFileName, extension, ContainerFilter(extension));
    }
    if (ui && ui->CreateVideo && ui->CreateVideo->CreateVideoProgressPieceLabel)
        ui->CreateVideo->CreateVideoProgressPieceLabel->SetText(saveFileName);
}

void VideoRenderer::SetSaveFilenameAfterOpen(const std::string& path) {
    videoSavePath = path;
    if (path.empty()) {
        SavePathSet = false;
    } else {
        SavePathSet = true;
        saveFileName = std::filesystem::path(path).stem().string();
        // The render is written beside the file and replaces it only when finished, under the
        // extension of the container written whatever extension the name was given.
        videoRenderPath = std::filesystem::path(path).replace_extension("." + saveDialogExtension).string();
        // The dialog asked about replacing the name chosen only; a file under the other name is
        // kept, and the render takes a stamped name beside it.
        std::error_code ec;
        if (videoRenderPath != path && std::filesystem::exists(videoRenderPath, ec)) {
            const std::filesystem::path written(videoRenderPath);
            videoRenderPath = (written.parent_path() /
                               UniqueLibraryName(written.stem().string(), written.extension().string(),
                                                 {(written.parent_path() / "").string()}))
                                  .string();
            Log("The render's name is taken; it is written as ", videoRenderPath);
        }
    }
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (scene && scene->UseMovieCapture)
        if (MovieCapture* capture = captureFromCamera.Get()) {
            capture->filenamePrefix = saveFileName;
            capture->outputPath = videoRenderPath;
        }
    Handle<VideoRenderer> self(this);
    MainQueue::Post([self] {
        if (self) self->ContinueAfterSavePathSet();
    });
}

void VideoRenderer::ContinueAfterSavePathSet() {
    ::UIManager* ui = UIManager.Get();
    if (ui && ui->CreateVideo) ui->CreateVideo->CreateVideoAfterOpenFile();
}

Routine VideoRenderer::SaveRender(std::string path) {
    videoRenderPath = path;
    co_await WaitForSeconds(0.1);
    // A cancelled render's back end has removed its unfinished file; the chosen file is untouched.
    if (recordingCanceled) {
        Log("SaveRender - render cancelled");
    } else if (AppEnv::IsMobilePlatform()) {
        // The gallery save of the phones has no kit here; the file stays in the data folder.
        Log("SaveRender - render saved at ", path);
    } else {
        FileDialogs::RememberWrittenFile(path);
        Handle<VideoRenderer> self(this);
        MainQueue::Post([self] {
            if (self) self->ShowRenderCompleteAlert();
        });
    }
    recordingCanceled = false;
}

void VideoRenderer::ShowRenderCompleteAlert() {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->PauseVisualization();
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, ui->UIGreenColor, false);
    ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
    if (!alert) return;
    if (alert->modalWindowTitle) alert->modalWindowTitle->SetText("Render Complete");
    if (alert->modalWindowTextComponent)
        // The file written, which takes the container's extension where the chosen name had another.
        alert->modalWindowTextComponent->SetText(
            "File saved as:\n\n\n" +
            std::filesystem::path(videoRenderPath.empty() ? videoSavePath : videoRenderPath).filename().string() + "\n\n");
    Handle<VideoRenderer> self(this);
    BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText,
                     "Ok", [self] {
                         if (self) self->RenderCompleteOkAction();
                     });
}

void VideoRenderer::ShowRenderFailedAlert(const std::string& reason) {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt, false);
    ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
    if (!alert) return;
    renderui::SetLabel(alert->modalWindowTitle, "Render Failed");
    renderui::SetLabel(alert->modalWindowTextComponent, "The video could not be finished:\n\n" + reason + "\n\n");
    Handle<::UIManager> uiHandle(ui);
    renderui::BindAlertButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText,
                              alert->modalWindowOkButtonHighlightText, "Ok", [uiHandle] {
                                  if (uiHandle) uiHandle->CloseModalAlertWindow(true);
                              });
}

void VideoRenderer::RenderCompleteOkAction() {
    ::UIManager* ui = UIManager.Get();
    if (ui) ui->CloseModalAlertWindow(true);
    if (::SceneSingleton* scene = SceneSingleton.Get()) {
        scene->CheckForReview();
        if (ui && scene->VisualizationWasPlaying) ui->StartVisualization();
    }
}

void VideoRenderer::ReopenCreateVideoPanel() {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->CloseSpecialAlertWindow();
    ui->OpenCreateVideoPanel();
}
