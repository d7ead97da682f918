// The review prompt after rendered videos, and the update notice from the hosted version list.

#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/devices/backend.h"
#include "platform/core/log.h"
#include "platform/core/main_queue.h"
#include "platform/core/prefs_store.h"
#include "platform/core/store.h"
#include "ui/shell/HelpClass.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

namespace {

constexpr const char* kReviewTitle = "Enjoying Tonelume?";
constexpr const char* kReviewBody =
    "\nTonelume is developed with hard work and passion,\nand hopefully makes it easier to make amazing "
    "videos.\n\n\nPlease consider leaving a 5-star review.\n\nIf something still needs improvement, please "
    "let me know.\n\n";

// A dotted version of two to four numbers; a missing part is below every given one (3.0 < 3.0.0).
using Version = std::array<long, 4>;

// Returns nullopt unless the whole text is a version. "5.2" gives {5, 2, -1, -1} and "5.2.0" gives
// {5, 2, 0, -1}; arrays compare element by element, so the first is the lower one.
std::optional<Version> ParseVersion(std::string_view text) {
    Version v{-1, -1, -1, -1};
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find('.', start);
        std::string_view part = text.substr(start, dot == std::string_view::npos ? text.npos : dot - start);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t')) part.remove_suffix(1);
        // from_chars accepts a minus sign but no plus, so one leading plus is dropped by hand;
        // "+3" reads as 3.
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        // The count is tested before the store below, so a fifth part is refused instead of
        // written past the array. An empty part, as in "1..2", is refused too.
        if (part.empty() || parts == 4) return std::nullopt;
        int value = 0;
        auto r = std::from_chars(part.data(), part.data() + part.size(), value);
        // Refuses a number too large for int, trailing characters as in "3b", and negative values,
        // which would clash with the -1 that marks a missing part.
        if (r.ec != std::errc{} || r.ptr != part.data() + part.size() || value < 0) return std::nullopt;
        v[static_cast<std::size_t>(parts++)] = value;
        if (dot == std::string_view::npos) break;
        // After a trailing dot, start equals the text's length; substr still allows that and
        // yields an empty part, so "1.2." is refused on the next pass.
        start = dot + 1;
    }
    if (parts < 2) return std::nullopt;
    return v;
}

void SetLabel(const Handle<Label>& label, const std::string& text) {
    if (Label* l = label.Get()) l->SetText(text);
}

// Old listeners are removed first so that a click runs this action alone, even if the button
// served another alert before. The same caption goes to the normal and the highlight label to keep
// them alike.
void BindButton(const Handle<Button>& button, const Handle<Label>& text, const Handle<Label>& highlight,
                const std::string& caption, std::function<void()> action) {
    SetLabel(text, caption);
    SetLabel(highlight, caption);
    if (Button* b = button.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(std::move(action));
    }
}

}  // namespace

// The count goes to the store before any test, and CreationStep reads it back at the next start.
// The prompt comes only when the count is exactly 15, 30 or 50. Closing it leaves
// hasAskedForReview unset, so a user who closes it at 15 is asked again at 30; either of the other
// two buttons ends the asking.
void SceneSingleton::CheckForReview() {
    // Only the Windows player skips the count; this platform counts.
    ++RenderedVideos;
    PrefsStore::Shared().SetInt("RenderedVideos", RenderedVideos);
    Log("CheckForReview - RenderedVideos: ", RenderedVideos);
    if ((RenderedVideos != 15 && RenderedVideos != 30 && RenderedVideos != 50) || hasAskedForReview) return;
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    // The window is opened before its texts and buttons are filled in, so the values set below
    // have the last word over anything opening it sets.
    ui->OpenModalAlertWindow(true, false, false, true, false, true, true, 18, false, false, std::nullopt, false);
    ::ModalWindowAlert* alert = ui->ModalWindowAlert.Get();
    if (!alert) return;
    SetLabel(alert->modalWindowTitle, kReviewTitle);
    SetLabel(alert->modalWindowTextComponent, kReviewBody);
    // The listeners stay on the buttons after this method returns, so they hold a handle and test
    // it at the click instead of relying on a raw this.
    Handle<SceneSingleton> self(this);
    BindButton(alert->modalWindowCancelButton, alert->modalWindowCancelButtonText,
               alert->modalWindowCancelButtonHighlightText, "Close", [self] {
                   if (self) self->CloseReviewButtonAction();
               });
    BindButton(alert->modalWindowButton3, alert->modalWindowButton3Text, alert->modalWindowButton3HighlightText,
               "Leave Suggestion", [self] {
                   if (self) self->SuggestionButtonAction();
               });
    BindButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText,
               "5-Star Review", [self] {
                   if (self) self->ReviewButtonAction();
               });
}

// The click only queues the work, so the window is not closed from inside its own button's
// listener. The handle is tested again because the object may be gone when the queue runs. The
// other two button actions follow the same pattern.
void SceneSingleton::CloseReviewButtonAction() {
    Handle<SceneSingleton> self(this);
    MainQueue::Post([self] {
        if (self) self->CloseReviewPrompt();
    });
}

void SceneSingleton::SuggestionButtonAction() {
    Handle<SceneSingleton> self(this);
    MainQueue::Post([self] {
        if (self) self->OpenSuggestionPage();
    });
}

void SceneSingleton::ReviewButtonAction() {
    Handle<SceneSingleton> self(this);
    MainQueue::Post([self] {
        if (self) self->OpenStoreReview();
    });
}

void SceneSingleton::CloseReviewPrompt() {
    if (UIManager) UIManager->CloseModalAlertWindow(true);
}

// Counts as an answer to the prompt: the flag is set and stored even when there is no address to
// open.
void SceneSingleton::OpenSuggestionPage() {
    hasAskedForReview = true;
    PrefsStore::Shared().SetBool("HasAskedForReview", true);
    if (!SupportPageURL.empty()) AppEnv::OpenURL(SupportPageURL);
    if (UIManager) UIManager->CloseModalAlertWindow(true);
}

void SceneSingleton::OpenStoreReview() {
    hasAskedForReview = true;
    PrefsStore::Shared().SetBool("HasAskedForReview", true);
    switch (AppEnv::Platform()) {
        case RuntimePlatform::Android:
            if (!AndroidStoreURL.empty()) AppEnv::OpenURL(AndroidStoreURL);
            break;
        case RuntimePlatform::IPhone:
            StoreReview::RequestReview();
            break;
        // Nothing is opened here, but the flag is already stored and the window still closes, so
        // the prompt does not return.
        case RuntimePlatform::Linux:
            break;
    }
    if (UIManager) UIManager->CloseModalAlertWindow(true);
}

Routine SceneSingleton::UpdateVersionList() {
    Handle<SceneSingleton> self(this);
    // Copied on the main thread because the callback runs on a worker, which must not read the
    // appVersion field.
    const std::string running = appVersion;
    try {
        BackendClient::FetchObject("Versions", VersionListObjectId, [self, running](const BackendResult& result) {
            VersionListParse parsed = ParseVersionList(result, running);
            // Nothing was learned, so nothing is posted. A complete but empty list does go on.
            if (parsed.rows.empty() && !parsed.updateAvailable && !parsed.complete) return;
            // The fields are the main thread's: the worker hands over its result and touches none.
            MainQueue::Post([self, parsed = std::move(parsed)] {
                if (!self) return;
                self->versionInformation.insert(self->versionInformation.end(), parsed.rows.begin(),
                                                parsed.rows.end());
                if (parsed.updateAvailable) self->updateAvailable = true;
                // A list that broke off still leaves its rows and the update flag behind, but sets
                // no most recent version and shows no notice.
                if (!parsed.complete) return;
                // The last row counts as the newest, so the hosted list has to run from oldest to
                // newest.
                if (!self->versionInformation.empty()) self->mostRecentVersion = self->versionInformation.back().Name;
                self->ShowUpdateNotice();
            });
        });
    } catch (const std::exception&) {
        // No notice when the query cannot even be sent.
    }
    // Nothing is awaited: the routine ends once the query is sent, so its end does not mean that
    // the list has arrived.
    co_return;
}

// Works on its arguments alone, which lets the worker call it. The first malformed entry stops the
// reading: rows before it are returned and complete stays false. With 5.1 running,
// "5.2-----Faster" gives a row named "5.2" with the text "Faster" and sets updateAvailable.
SceneSingleton::VersionListParse SceneSingleton::ParseVersionList(const BackendResult& request,
                                                                  const std::string& runningVersion) {
    VersionListParse parsed;
    const std::vector<BackendValue>* list = request.succeeded ? request.GetList("VersionList") : nullptr;
    if (!list) return parsed;
    const std::optional<Version> running = ParseVersion(runningVersion);
    if (!running) return parsed;
    for (const BackendValue& entry : *list) {
        if (!entry.isText) return parsed;
        const std::size_t separator = entry.text.find("-----");
        if (separator == std::string::npos) return parsed;
        const std::string version = entry.text.substr(0, separator);
        const std::optional<Version> listed = ParseVersion(version);
        if (!listed) return parsed;
        ScrollerRowData row;
        row.Name = version;
        // 5 is the length of the separator. Only its first occurrence splits the entry, so a later
        // run of dashes stays in the text.
        row.SecondaryText = entry.text.substr(separator + 5);
        parsed.rows.push_back(std::move(row));
        // Each entry is compared, not just the last, so one higher version anywhere in the list is
        // enough.
        if (*running < *listed) parsed.updateAvailable = true;
    }
    parsed.complete = true;
    return parsed;
}

// Needs mostRecentVersion and updateAvailable from the posted step of UpdateVersionList. The first
// test compares text, not numbers: if the last row's name equals the running version there is no
// notice, even when an earlier row was higher.
void SceneSingleton::ShowUpdateNotice() {
    if (mostRecentVersion == appVersion || !updateAvailable || !UIManager) return;
    // If the help object already exists only its update panel is refreshed; otherwise the help is
    // opened.
    if (::HelpClass* help = UIManager->HelpClass.As<::HelpClass>().Get())
        help->UpdateUpdatePanel();
    else
        UIManager->OpenHelp(false);
}
