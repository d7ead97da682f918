#pragma once
// The managers' scene with every library folder made, a fixed moment for the name-clash stamps
// and a file dialog answered by the test, for the tests of importing, file actions and the tabs.

#include <chrono>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/pieces_scene.h"
#include "library/LibraryFiles.h"
#include "platform/devices/dialogs.h"
#include "platform/core/main_queue.h"
#include "platform/ui/ui.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"

class LibrarySceneTest : public PiecesSceneTest {
  protected:
    void SetUp() override {
        PiecesSceneTest::SetUp();
        state->CreateLibraryDirectories();
        // 25 December, 14:03:07 local time.
        std::tm moment{};
        moment.tm_year = 2026 - 1900;
        moment.tm_mon = 11;
        moment.tm_mday = 25;
        moment.tm_hour = 14;
        moment.tm_min = 3;
        moment.tm_sec = 7;
        moment.tm_isdst = -1;
        const auto fixed = std::chrono::system_clock::from_time_t(std::mktime(&moment));
        LibraryClock = [fixed] { return fixed; };
        FileDialogs::SetPresenter([this](const FileDialogRequest& request, FileDialogs::Done done) {
            requests.push_back(request);
            pending.push_back(std::move(done));
        });
        outside = data.parent_path() / "outside";
        std::filesystem::create_directories(outside);
    }
    void TearDown() override {
        FileDialogs::SetPresenter(nullptr);
        MobilePickers::Reset();
        MainQueue::Clear();
        LibraryClock = [] { return std::chrono::system_clock::now(); };
        std::filesystem::remove_all(outside);
        PiecesSceneTest::TearDown();
    }

    // A file outside the library, as the user picks it.
    std::string Outside(const std::string& name, const std::string& content = "data") {
        const std::string path = (outside / name).string();
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    // Answers the oldest open dialog (no paths: cancelled) and runs the frame that handles it.
    void Answer(std::vector<std::string> paths) {
        ASSERT_FALSE(pending.empty()) << "no dialog is open";
        FileDialogs::Done done = std::move(pending.front());
        pending.pop_front();
        done(std::move(paths));
        Frames(1);
    }

    ModalWindowAlert* Alert() { return ui->ModalWindowAlert.Get(); }
    std::string AlertTitle() { return Alert() ? Alert()->modalWindowTitle->text : ""; }
    std::string AlertText() { return Alert() ? Alert()->modalWindowTextComponent->text : ""; }
    static bool Shown(const Handle<Button>& button) { return button && button->gameObject()->activeSelf(); }
    // The labels of the alert's shown buttons, in the order cancel, 2, 3, 4, OK.
    std::vector<std::string> AlertButtons() {
        std::vector<std::string> labels;
        ModalWindowAlert* w = Alert();
        if (!w) return labels;
        const std::pair<Handle<Button>, Handle<Label>> buttons[] = {
            {w->modalWindowCancelButton, w->modalWindowCancelButtonText},
            {w->modalWindowButton2, w->modalWindowButton2Text},
            {w->modalWindowButton3, w->modalWindowButton3Text},
            {w->modalWindowButton4, w->modalWindowButton4Text},
            {w->modalWindowOkButton, w->modalWindowOkButtonText},
        };
        for (const auto& [button, text] : buttons)
            if (Shown(button)) labels.push_back(text->text);
        return labels;
    }
    // Presses the shown alert button labelled `label`.
    void Press(const std::string& label) {
        ModalWindowAlert* w = Alert();
        ASSERT_TRUE(w);
        for (const auto& [button, text] :
             {std::pair{w->modalWindowCancelButton, w->modalWindowCancelButtonText},
              std::pair{w->modalWindowButton2, w->modalWindowButton2Text},
              std::pair{w->modalWindowButton3, w->modalWindowButton3Text},
              std::pair{w->modalWindowButton4, w->modalWindowButton4Text},
              std::pair{w->modalWindowOkButton, w->modalWindowOkButtonText}}) {
            if (Shown(button) && text->text == label) {
                button->Press();
                return;
            }
        }
        FAIL() << "no button " << label;
    }
    // Frames until the open alert has faded out.
    void Settle() { Frames(40); }

    std::deque<FileDialogRequest> requests;
    std::deque<FileDialogs::Done> pending;
    std::filesystem::path outside;
};
