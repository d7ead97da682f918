// Alerts about the user's own files: one that could not be read, a data folder that cannot be written.

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

void SceneSingleton::ShowFileNotice(const std::string& title, const std::string& body) {
    if (holdFileNotices) {
        heldFileNotices.emplace_back(title, body);
        return;
    }
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt, false);
    ModalWindowAlert* w = ui->ModalWindowAlert.Get();
    if (!w) return;
    if (Label* t = w->modalWindowTitle.Get()) t->SetText(title);
    if (Label* b = w->modalWindowTextComponent.Get()) b->SetText(body);
    BindWindowButton(w->modalWindowOkButton, w->modalWindowOkButtonText, w->modalWindowOkButtonHighlightText, "OK",
                     [owner = Handle<::UIManager>(ui)] {
                         if (owner) owner->CloseModalAlertWindow(true);
                     });
}

void SceneSingleton::ReportWriteFailure(const std::string& what) {
    Log("Could not write to the data folder - ", what);
    if (writeFailureReported) return;
    writeFailureReported = true;
    ShowFileNotice("Could Not Save",
                   "\nThe program's data folder cannot be written:\n\n<b>" + what +
                       "</b>\n\nChanges are kept while the program runs but may not be saved. Free some space "
                       "or check the folder's permissions.\n\n");
}

void SceneSingleton::ShowHeldFileNotices() {
    holdFileNotices = false;
    // One window shows at a time: the first notice, which matters most, is shown last.
    std::vector<std::pair<std::string, std::string>> notices;
    notices.swap(heldFileNotices);
    for (auto it = notices.rbegin(); it != notices.rend(); ++it) ShowFileNotice(it->first, it->second);
}
