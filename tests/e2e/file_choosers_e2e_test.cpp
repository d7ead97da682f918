// The file choosers as a user meets them, through the program's own chooser window (the desktop's
// choosers stand aside under tests) and the files a file manager hands over: each chooser says what
// it is for and lists only what its action takes; the editor's export is told when written or not;
// an alert that follows a chooser opens once the chooser is gone and reads clearly over a panel;
// files opened together each show their own alert; a share says what it did not copy.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/EditorButtons.h"
#include "library/TonelumePiece.h"
#include "platform/core/file_activation.h"
#include "platform/ui/ui.h"
#include "support/drawn_controls.h"
#include "support/scene_harness.h"
#include "support/scroll_into_view.h"
#include "support/shown_objects.h"
#include "support/ui_typing.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowScrollSelection.h"
#include "ui/shell/TonelumeCellView.h"
#include "ui/shell/SettingsPanelClass.h"

namespace fs = std::filesystem;

namespace {

class FileChoosersJourney : public SceneHarness {
  protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Input::Reset();
        outside = data.parent_path() / "chosen files";
        fs::remove_all(outside);
        fs::create_directories(outside);
    }
    void TearDown() override {
        fs::remove_all(outside);
        Input::Reset();
        SceneHarness::TearDown();
    }
    UIManager& UI() { return *scene->UIManager; }

    // A file outside the library, as the user keeps it.
    fs::path Outside(const std::string& name, const std::string& fixture = "midi/type1.mid") {
        const fs::path path = outside / name;
        fs::copy_file(fs::path(TONELUME_FIXTURES) / fixture, path, fs::copy_options::overwrite_existing);
        return path;
    }

    // The program's chooser window, when shown.
    static GameObject* Chooser() { return FindShown("File Dialog"); }
    static std::string ChooserLabel(const std::string& part) {
        GameObject* go = FindShown("File Dialog/" + part);
        return go ? go->GetComponent<Label>()->text : "";
    }
    static std::string ChooserField(const std::string& part) {
        GameObject* go = FindShown("File Dialog/" + part);
        return go ? go->GetComponent<InputField>()->text() : "";
    }
    // A path typed into the chooser's path field and Return pressed.
    void TypeChooserPath(const std::string& path) {
        GameObject* field = FindShown("File Dialog/Path");
        ASSERT_NE(field, nullptr) << "no chooser shown";
        TypeIntoField(Events(), *field->GetComponent<InputField>(), path,
                      [this](GameObject& go) { Events().Click(&go); }, [this] { Frame(); });
    }

    // The alert window while it is shown (open and not fading out).
    ModalWindowAlert* ShownAlert() {
        GameObject* panel = UI().ModalWindowAlertPanel.Get();
        if (!panel || !panel->activeInHierarchy()) return nullptr;
        Handle<WindowManager> window = panel->GetComponent<WindowManager>();
        return window && window->isOn() ? UI().ModalWindowAlert.Get() : nullptr;
    }
    std::string AlertTitle() {
        ModalWindowAlert* a = ShownAlert();
        return a ? a->modalWindowTitle->text : "";
    }
    std::string AlertText() {
        ModalWindowAlert* a = ShownAlert();
        return a && a->modalWindowText->activeInHierarchy() ? a->modalWindowTextComponent->text : "";
    }
    // Clicks the shown alert button labelled `label` and lets the alert fade out.
    void ClickAlertButton(const std::string& label) {
        ModalWindowAlert* a = ShownAlert();
        ASSERT_NE(a, nullptr) << "no alert shown for " << label;
        for (const auto& [button, text] : {std::pair{a->modalWindowCancelButton, a->modalWindowCancelButtonText},
                                           std::pair{a->modalWindowButton2, a->modalWindowButton2Text},
                                           std::pair{a->modalWindowButton3, a->modalWindowButton3Text},
                                           std::pair{a->modalWindowButton4, a->modalWindowButton4Text},
                                           std::pair{a->modalWindowOkButton, a->modalWindowOkButtonText}}) {
            if (button->gameObject()->activeInHierarchy() && text->text == label) {
                Click(button->gameObject());
                Frame(40);
                return;
            }
        }
        FAIL() << "the alert \"" << AlertTitle() << "\" has no button " << label;
    }

    fs::path outside;
};

// A piece of the user's own, open in the editor.
TEST_F(FileChoosersJourney, TheEditorsExportOffersAFreeMIDINameAndSaysWhetherItWasWritten) {
    StartProgram();
    std::string source;
    ASSERT_NO_FATAL_FAILURE(OpenOwnPrelude(source));
    const std::string name = fs::path(source).filename().string();
    Click(UI().SettingsPanelClass->PlaybackControlsPanel->transform()->Find("MIDIEditorButton")->gameObject());
    Frame(10);
    ASSERT_TRUE(scene->MIDIEditingOn);
    GameObject* exportButton = UI().EditorButtons->transform()->Find("Editor Interface/Commands/Export Button")->gameObject();
    Outside("other.mid");
    std::ofstream(outside / "notes.txt") << "not a MIDI file";

    ASSERT_FALSE(UI().SettingsPanelClass->PlaybackControls->activeInHierarchy());
    // The chooser says what it is for, offers the piece's name and lists MIDI files only.
    Click(exportButton);
    Frame(2);
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(ChooserLabel("Title"), "Export MIDI File");
    EXPECT_EQ(ChooserField("Name"), name);
    TypeChooserPath(outside.string());
    Frame();
    EXPECT_NE(FindShown("File Dialog/Entries/Viewport/Content/other.mid"), nullptr) << "a MIDI file is listed";
    EXPECT_EQ(FindShown("notes.txt"), nullptr) << "a text file is not";
    Click(FindShown("File Dialog/Buttons/Confirm"));
    Frame(3);
    EXPECT_EQ(Chooser(), nullptr);
    EXPECT_EQ(Read(outside / name), Read(source));
    EXPECT_EQ(AlertTitle(), "MIDI File Exported");
    EXPECT_EQ(AlertText(), "File exported to:\r\n\r\n <b>" + (outside / name).string() + "</b>\r\n");
    Frame(40);
    KeepShot(ReadFrame(), "export-written");
    // Over the editor, the alert leaves the toolbar shown and, once closed, the roll as it was.
    EXPECT_TRUE(exportButton->activeInHierarchy());
    ClickAlertButton("Ok");
    EXPECT_TRUE(exportButton->activeInHierarchy());
    EXPECT_FALSE(UI().SettingsPanelClass->PlaybackControls->activeInHierarchy()) << "no settings bar over the roll";

    // Again: the chooser opens where the last export went, and the name offered there is free, so
    // keeping it replaces nothing.
    Click(exportButton);
    Frame(2);
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(ChooserLabel("Folder"), outside.string());
    const std::string offered = ChooserField("Name");
    EXPECT_NE(offered, name);
    EXPECT_EQ(offered.rfind("My Prelude ", 0), 0u) << offered;
    EXPECT_FALSE(fs::exists(outside / offered));

    // The folder went away meanwhile: the user is told the file was not written.
    fs::remove_all(outside);
    Click(FindShown("File Dialog/Buttons/Confirm"));
    Frame(3);
    EXPECT_EQ(AlertTitle(), "Could Not Export File");
    EXPECT_EQ(AlertText().rfind("<b>" + (outside / offered).string() + "</b>\r\n\r\n could not be written.", 0), 0u)
        << AlertText();
    EXPECT_TRUE(fs::exists(source)) << "the piece's own file stays";
}

// An export the system refuses says why, and the next chooser opens where the last file was written,
// not in the folder that refused it.
TEST_F(FileChoosersJourney, AChooserOpensWhereTheLastFileWasWrittenNotWhereAWriteFailed) {
    StartProgram();
    std::string source;
    ASSERT_NO_FATAL_FAILURE(OpenOwnPrelude(source));
    Click(UI().SettingsPanelClass->PlaybackControlsPanel->transform()->Find("MIDIEditorButton")->gameObject());
    Frame(10);
    GameObject* exportButton = UI().EditorButtons->transform()->Find("Editor Interface/Commands/Export Button")->gameObject();
    auto exportTo = [&](const fs::path& folder) {
        Click(exportButton);
        Frame(2);
        ASSERT_NE(Chooser(), nullptr);
        TypeChooserPath(folder.string());
        Frame();
        Click(FindShown("File Dialog/Buttons/Confirm"));
        Frame(3);
    };
    ASSERT_NO_FATAL_FAILURE(exportTo(outside));
    ASSERT_EQ(AlertTitle(), "MIDI File Exported");
    ClickAlertButton("Ok");

    // /proc is there, but takes no new files.
    ASSERT_NO_FATAL_FAILURE(exportTo("/proc"));
    EXPECT_EQ(AlertTitle(), "Could Not Export File");
    EXPECT_EQ(AlertText().find("The folder does not exist."), std::string::npos) << AlertText();
    EXPECT_NE(AlertText().find("The folder exists, but the system does not let files be created in it."),
              std::string::npos) << AlertText();
    ClickAlertButton("Ok");

    Click(exportButton);
    Frame(2);
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(ChooserLabel("Folder"), outside.string()) << "the folder of the last file written";
    Click(FindShown("File Dialog/Buttons/Cancel"));
    Frame(3);
}

// The mean brightness of the frame's pixels inside `r` (window coordinates, y up) and outside `hole`.
float MeanBrightness(const Image& frame, Rect r, Rect hole) {
    double sum = 0;
    long n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(frame.height, int(r.yMax())); ++y)
        for (int x = std::max(0, int(r.x)); x < std::min(frame.width, int(r.xMax())); ++x) {
            if (hole.Contains({x + 0.5f, y + 0.5f})) continue;
            const uint8_t* c = frame.At(x, frame.height - 1 - y);
            sum += (c[0] + c[1] + c[2]) / 3.0;
            ++n;
        }
    return n ? float(sum / n) : 0;
}

// A file panel's chooser: its Import File opens a chooser titled for what it takes; the alert of
// the import opens once that chooser is gone, over the list window, which it dims, on an opaque
// window of its own.
TEST_F(FileChoosersJourney, AnImportFromAFilePanelIsTitledAndItsAlertReadsClearlyOverThePanel) {
    StartProgram();
    const fs::path hands = Outside("hands.mp4", "video/frames_10fps.mp4");
    ClickShown("PlayerButton", 3);
    ClickShown("VideoFileButton", 5);
    GameObject* list = UI().ModalWindowScrollSelectionPanel.Get();
    ASSERT_TRUE(list && list->activeInHierarchy());
    Frame(40);
    const Rect listRect = GetRect(list)->WorldRect();
    const float listBefore = MeanBrightness(ReadFrame(), listRect, Rect{});

    Click(UI().ModalWindowScrollSelection->modalWindowScrollerButton3->gameObject());
    Frame(2);
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(ChooserLabel("Title"), "Open Video File");
    TypeChooserPath(hands.string());
    for (int i = 0; i < 40; ++i) {
        const bool alert = UI().ModalWindowAlertPanel && UI().ModalWindowAlertPanel->activeInHierarchy();
        ASSERT_FALSE(alert && Chooser()) << "frame " << i << ": the alert opened under the chooser";
        Frame();
    }
    ASSERT_EQ(AlertTitle(), "Video File Imported");
    ASSERT_TRUE(list->activeInHierarchy()) << "the list window stays behind the alert";
    const Image frame = KeepShot(ReadFrame(), "import-alert-over-list");
    ModalWindowAlert& alert = *ShownAlert();
    const Rect window = GetRect(UI().ModalWindowAlertPanel.Get())->WorldRect();
    EXPECT_LT(MeanBrightness(frame, listRect, window), 0.7f * listBefore) << "the panel behind is dimmed";
    // Between the buttons and the window's lower edge only the window's own colour shows.
    const Rect buttons = GetRect(alert.modalWindowButtons.Get())->WorldRect();
    const uint8_t* ground = frame.At(int(window.x + 8), frame.height - 1 - int(window.y + 4));
    for (int y = int(window.y) + 3; y < int(buttons.y) - 3; ++y)
        for (int x = int(window.x) + 3; x < int(window.xMax()) - 3; ++x) {
            const uint8_t* c = frame.At(x, frame.height - 1 - y);
            for (int k = 0; k < 3; ++k) ASSERT_LE(std::abs(c[k] - ground[k]), 1) << "at " << x << "," << y;
        }
    EXPECT_LE(ground[0] + ground[1] + ground[2], 3 * 40) << "a dark window";
    EXPECT_TRUE(fs::exists(UI().videoFilesPath + "hands.mp4"));
}

// A picture stored from the background panel's chooser is listed in that chooser, still open, and
// the picture in use stays marked there.
TEST_F(FileChoosersJourney, AFileStoredFromAChooserIsListedInTheStillOpenChooser) {
    StartProgram();
    fs::create_directories(UI().backgroundFilesPath);
    fs::copy_file(fs::path(TONELUME_FIXTURES) / "render/post_bloom_before.png", UI().backgroundFilesPath + "sky.png",
                  fs::copy_options::overwrite_existing);
    hub->ReadBackgroundDirectory();  // as a start finds it in its folder
    scene->BackgroundFile = "sky.png";
    const fs::path aurora = Outside("aurora.png", "render/post_bloom_before.png");
    ClickShown("VisualSettingsButton", 3);
    ClickShown("BackgroundSettingsButton", 3);
    ASSERT_TRUE(UI().DynamicSettingsPanelClass);
    ClickShown("Background File Name Button/Button", 5);
    ASSERT_TRUE(UI().ModalWindowScrollSelection);
    ModalWindowScrollSelection& list = *UI().ModalWindowScrollSelection;
    Frame(40);
    ListView& rows = *list.modalWindowScrollerController->myScroller;
    // The rows drawn, the marked one drawn in the selection's colour.
    const auto drawn = [&](const Image& frame, std::string& marked) {
        std::vector<std::string> names;
        for (TonelumeCellView* cell : DrawnCells(rows, frame)) {
            names.push_back(cell->nameText->text);
            const Rect r = GetRect(cell->gameObject())->WorldRect();
            const uint8_t* c = frame.At(int(r.x + 4), frame.height - 1 - int(r.y + 4));
            const Color lit = cell->selectedColor;
            if (std::abs(c[0] - lit.r * 255) < 30 && std::abs(c[1] - lit.g * 255) < 30 && std::abs(c[2] - lit.b * 255) < 30)
                marked = cell->nameText->text;
        }
        return names;
    };
    std::string marked;
    EXPECT_EQ(drawn(ReadFrame(), marked), std::vector<std::string>{"sky.png"});
    EXPECT_EQ(marked, "sky.png");

    Click(list.modalWindowScrollerButton3->gameObject());
    Frame(2);
    ASSERT_NE(Chooser(), nullptr);
    TypeChooserPath(aurora.string());
    Frame(40);
    ASSERT_EQ(AlertTitle(), "Background File Imported");
    ClickAlertButton("Store");
    ASSERT_TRUE(UI().ModalWindowScrollSelection.Get() == &list && list.gameObject()->activeInHierarchy())
        << "the chooser stays open";
    marked.clear();
    EXPECT_EQ(drawn(KeepShot(ReadFrame(), "stored-in-open-chooser"), marked),
              (std::vector<std::string>{"aurora.png", "sky.png"}))
        << "the stored file is not listed";
    EXPECT_EQ(marked, "sky.png") << "the picture in use is no longer marked";
}

// Files a file manager opens with the program together, as main.cpp hands over its command line:
// each shows its own alert in turn, and is stored as the user chooses there.
TEST_F(FileChoosersJourney, FilesOpenedTogetherEachShowTheirAlertInTurn) {
    StartProgram();
    const fs::path first = Outside("first.mid"), second = Outside("second.mid"), carol = Outside("Carol.kar");
    for (const fs::path& file : {first, second, carol}) FileActivation::Activate(file);
    Frame(3);
    const struct {
        const char* stored;
        const char* choice;
    } turns[] = {{"first.mid", "Store"}, {"second.mid", "Create Piece"}, {"Carol.mid", "Store"}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.stored);
        ASSERT_EQ(AlertTitle(), "MIDI File Imported") << "a karaoke file is a MIDI file";
        EXPECT_EQ(AlertText().rfind(std::string("<b>") + turn.stored + "</b>", 0), 0u) << AlertText();
        EXPECT_TRUE(fs::exists(UI().MIDIFilesPath + turn.stored));
        ClickAlertButton(turn.choice);
        ASSERT_TRUE(RunUntil([&] { return !hub->loading && !scene->pieceChangeWaiting; }));
        Frame(3);
    }
    EXPECT_EQ(AlertTitle(), "") << "every file had its turn";
    EXPECT_EQ(scene->MIDIFile, "second.mid") << "the piece made from the second file is the current one";
    EXPECT_EQ(scene->piecesList.back().Title, "second.mid");
}

// The import's chooser lists what the import takes and nothing it refuses.
TEST_F(FileChoosersJourney, TheImportChooserListsOnlyWhatTheImportTakes) {
    StartProgram();
    for (const char* name : {"Carol.kar", "Etude.mid", "take.wav"}) Outside(name);
    for (const char* name : {"notes.txt", "letter.rtf", "track.mp3"}) std::ofstream(outside / name) << "not taken";
    ClickShown("ImportFilesButton", 3);
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(ChooserLabel("Title"), "Add File");
    TypeChooserPath(outside.string());
    Frame();
    for (const char* name : {"Carol.kar", "Etude.mid", "take.wav"})
        EXPECT_NE(FindShown(std::string("File Dialog/Entries/Viewport/Content/") + name), nullptr) << name;
    for (const char* name : {"notes.txt", "letter.rtf", "track.mp3"}) EXPECT_EQ(FindShown(name), nullptr) << name;
}

// The player tab's Share into a folder: what could not be copied is named with its reason.
TEST_F(FileChoosersJourney, AShareSaysWhatItDidNotCopy) {
    StartProgram();
    fs::copy_file(fs::path(TONELUME_FIXTURES) / "midi/type1.mid", UI().MIDIFilesPath + "mine.mid");
    scene->MIDIFile = "mine.mid";
    scene->AudioFile = "gone.wav";  // assigned, but gone from the library since
    ClickShown("PlayerButton", 3);
    ClickShown("ShareFilesButton", 2);
    ASSERT_NE(Chooser(), nullptr);
    EXPECT_EQ(ChooserLabel("Title"), "Choose Folder");
    TypeChooserPath(outside.string());
    Click(FindShown("File Dialog/Buttons/Confirm"));
    Frame(3);
    EXPECT_EQ(Read(outside / "mine.mid"), Read(UI().MIDIFilesPath + "mine.mid"));
    EXPECT_EQ(AlertTitle(), "MIDI / Audio Files Exported");
    const std::string text = AlertText();
    EXPECT_NE(text.find("<b>" + (outside / "mine.mid").string() + "</b>"), std::string::npos) << text;
    EXPECT_NE(text.find("Not copied:\r\n\r\n <b>gone.wav</b>: "), std::string::npos) << text;
}

}  // namespace
