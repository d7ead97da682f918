// A finished render takes the name the user chose only once its file is on the disk: the file the
// encoder wrote is flushed before it is renamed over the chosen one, and the folder after, through
// both frameworks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/devices/dialogs.h"
#include "render/VideoRenderer.h"
#include "support/file_sync_calls.h"
#include "support/short_render.h"
#include "support/video_probe.h"
#include "ui/shell/ModalWindowAlert.h"

namespace {

namespace fs = std::filesystem;

class RenderFileFlush : public ShortRenderHarness {
  protected:
    void SetUp() override {
        ShortRenderHarness::SetUp();
        // The process id in the folder name keeps two test processes from writing over each
        // other's videos, and remove_all clears what an earlier run under the same id may have
        // left.
        folder = fs::temp_directory_path() / ("tonelume-render-flush-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The lambda captures this, so a dialog is answered with the path that answer holds when
        // it opens; a case has to set answer before it starts its render.
        FileDialogs::SetPresenter([this](const FileDialogRequest&, FileDialogs::Done done) { done({answer.string()}); });
    }
    void TearDown() override {
        FileDialogs::SetPresenter(nullptr);
        ShortRenderHarness::TearDown();
        fs::remove_all(folder);
    }
    fs::path folder, answer;
};

TEST_F(RenderFileFlush, AFinishedRenderIsOnTheDiskBeforeItTakesItsName) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    struct Case {
        const char* framework;
        bool movieCapture;
        const char* file;
    };
    for (const Case& c : {Case{"AVPro", true, "capture.mp4"}, Case{"Basic", false, "recorder.mp4"}}) {
        SCOPED_TRACE(c.framework);
        scene->UseMovieCapture = c.movieCapture;
        answer = folder / c.file;
        ASSERT_NO_FATAL_FAILURE(StartShortRender(1, 30, false));
        // Waiting for true first matters: a wait for false alone would pass before the render
        // began.
        ASSERT_TRUE(RunUntil([&] { return scene->isCreatingVideo; })) << "the render did not start";
        ASSERT_TRUE(RunUntil([&] { return !scene->isCreatingVideo; })) << "the render did not end";
        ASSERT_TRUE(RunUntil([&] {
            ModalWindowAlert* alert = scene->UIManager->ModalWindowAlert.Get();
            return alert && alert->modalWindowTitle && alert->modalWindowTitle->text == "Render Complete";
        })) << "the render did not finish";
        EXPECT_EQ(Probe(answer, "v:0")["nb_read_frames"], "30");
        EXPECT_EQ(PlacedDurably(answer), "");
        // The second case waits for the same title, so an alert left open here would end that wait
        // before its own render had finished. The five frames let the click take effect.
        Click(scene->UIManager->ModalWindowAlert->modalWindowOkButton->gameObject());
        Frame(5);
    }
}

}  // namespace
