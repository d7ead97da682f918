// Alerts about the user's own files: one that could not be read, a data folder that cannot be written.

#include <algorithm>

#include "app/SceneSingleton.h"
#include "platform/core/atomic_file.h"
#include "platform/core/file_activation.h"
#include "platform/core/log.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

// A new notice is held while holdFileNotices is set, queued while another is on screen, and
// otherwise opens the alert at once.
void SceneSingleton::ShowFileNotice(const std::string& title, const std::string& body) {
    // The same notice twice (two loads of one piece failing alike) is told once.
    const std::pair<std::string, std::string> notice(title, body);
    // Title and body must both match, so two files failing under one title still give two notices.
    for (const auto* waiting : {&heldFileNotices, &queuedFileNotices})
        if (std::find(waiting->begin(), waiting->end(), notice) != waiting->end()) return;
    if (FileNoticeOnScreen())
        if (const ModalWindowAlert* w = UIManager ? UIManager->ModalWindowAlert.Get() : nullptr;
            w && w->modalWindowTextComponent && w->modalWindowTextComponent->text == body)
            return;
    // Tested before the screen, so everything that arrives during the hold lands in one list, in
    // order of arrival.
    if (holdFileNotices) {
        heldFileNotices.emplace_back(title, body);
        return;
    }
    if (FileNoticeOnScreen()) {
        queuedFileNotices.emplace_back(title, body);
        return;
    }
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt, false);
    ModalWindowAlert* w = ui->ModalWindowAlert.Get();
    if (!w) return;
    if (Label* t = w->modalWindowTitle.Get()) t->SetText(title);
    if (Label* b = w->modalWindowTextComponent.Get()) b->SetText(body);
    // FileNoticeOnScreen compares this with the title label, so both must hold the same text.
    fileNoticeShown = title;
    // The button may be pressed much later, so the action keeps handles and tests each one before
    // use.
    BindWindowButton(w->modalWindowOkButton, w->modalWindowOkButtonText, w->modalWindowOkButtonHighlightText, "OK",
                     [owner = Handle<::UIManager>(ui), self = Handle<SceneSingleton>(this)] {
                         if (owner) owner->CloseModalAlertWindow(true);
                         if (!self) return;
                         // Cleared before the next notice is asked for; otherwise the old one
                         // could still count as on screen and the next would be queued again.
                         self->fileNoticeShown.clear();
                         self->ShowNextFileNotice();
                     });
}

bool SceneSingleton::FileNoticeOnScreen() const {
    if (fileNoticeShown.empty()) return false;
    // Another window that took the alert's place ends the notice's turn.
    const ::UIManager* ui = UIManager.Get();
    const ModalWindowAlert* w = ui ? ui->ModalWindowAlert.Get() : nullptr;
    const GameObject* panel = ui ? ui->ModalWindowAlertPanel.Get() : nullptr;
    return w && panel && panel->activeInHierarchy() && w->modalWindowTitle &&
           w->modalWindowTitle->text == fileNoticeShown;
}

void SceneSingleton::ShowNextFileNotice() {
    if (!queuedFileNotices.empty()) {
        // A copy, as the erase below destroys the entry. The erase must come before
        // ShowFileNotice, whose duplicate check would otherwise find the notice in the queue and
        // drop it.
        const auto [title, body] = queuedFileNotices.front();
        queuedFileNotices.erase(queuedFileNotices.begin());
        ShowFileNotice(title, body);
        return;
    }
    // Every notice was seen: the files opened meanwhile are imported now, in turn.
    std::vector<std::string> files;
    // The swap empties the member first, so a path added during an import waits for the next turn
    // and does not disturb the loop.
    files.swap(filesAwaitingNotices);
    for (const std::string& path : files) FileActivation::Activate(path);
}

// Each failure is logged, but the alert comes only for the first one unless the caller asks for it
// again.
void SceneSingleton::ReportWriteFailure(const std::exception& error, bool again) {
    Log("Could not write to the data folder - ", error.what());
    if (writeFailureReported && !again) return;
    writeFailureReported = true;
    ShowFileNotice("Could Not Save", "\nThe program's data folder cannot be written.\n\n<b>" + FileFailureWords(error) +
                                         "</b>\n\nChanges are kept while the program runs but may not be saved. "
                                         "Free some space or check the folder's permissions.\n\n");
}

void SceneSingleton::ShowHeldFileNotices() {
    // Must be cleared first, or ShowFileNotice would put the notices straight back on hold.
    holdFileNotices = false;
    // The first notice, which matters most, is shown first; the others follow it in turn.
    std::vector<std::pair<std::string, std::string>> notices;
    notices.swap(heldFileNotices);
    // Held A and B with C already queued become A, B, C.
    queuedFileNotices.insert(queuedFileNotices.begin(), notices.begin(), notices.end());
    // A notice already on screen carries the chain on through its OK button. With no notices at
    // all, this call goes on to the waiting files.
    if (!FileNoticeOnScreen()) ShowNextFileNotice();
}
