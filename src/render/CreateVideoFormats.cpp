// The format side of the Create Video panel: the stored codecs and container checked against the
// platform's lists, the format labels, the codec choices and the bloom and transparency check.

#include <algorithm>
#include <cctype>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/main_queue.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "render/CreateVideo.h"
#include "render/PanelHelpers.h"
#include "render/MovieCapture.h"
#include "render/VideoRenderer.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/UIManager.h"

using namespace renderui;

namespace {
// An exact, case-sensitive comparison: "h264" is not held by a list that has "H264".
bool Holds(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
// Takes its argument by value, so the caller's string stays as it was. The cast to unsigned char
// is needed because std::tolower is undefined for negative values, which a plain char can give for
// bytes outside ASCII.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Expects the stored name, not a segment title. "422" becomes "ProRes 422", and a name without a
// case here, such as "MagicYUV", comes back unchanged. The segments use the shorter texts of
// CodecSegmentTitle instead.
std::string CreateVideo::VideoCodecLabel(const std::string& stored) {
    if (stored == "H264") return "H.264";
    if (stored == "422") return "ProRes 422";
    if (stored == "4444") return "ProRes 4444";
    return stored;
}

// Brings stored choices that this platform does not offer back to ones it does, then refreshes the
// controls. It checks the names against the scene's lists only; whether an encoder for the codec
// is installed is asked later, when the user picks one.
void CreateVideo::ValidateFormats() {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    // Mobile has one fixed pair of codecs, so both are overwritten whatever was stored. The
    // container is left as it is.
    if (AppEnv::IsMobilePlatform()) {
        s->RenderVideoCodec = "H264";
        s->RenderAudioCodec = "AAC";
    } else {
        // Linux takes the Windows lists.
        if (!Holds(s->AudioCodecsWindows, s->RenderAudioCodec)) s->RenderAudioCodec = s->AudioCodecsWindows.front();
        // A stored name missing from the list falls back to the first entry, so the order of the
        // list decides the default. The list must not be empty, since front() on an empty vector
        // is undefined.
        if (!Holds(s->VideoCodecsWindows, s->RenderVideoCodec)) s->RenderVideoCodec = s->VideoCodecsWindows.front();
        if (!Holds(s->RenderExtensionsWindows, s->RenderExtension)) s->RenderExtension = s->RenderExtensionsWindows.front();
    }
    StartCoroutine(UpdateFormatControlValues(false));
}

namespace {
// Hides a row when none of its direct children has its own active flag set; a row without children
// is hidden too. It never shows a row again, so a caller that refills one must activate it itself.
void HideIfEmpty(GameObject* row) {
    if (!row) return;
    for (Transform* child : row->transform()->children())
        if (child->gameObject()->activeSelf()) return;
    row->SetActive(false);
}
}  // namespace

// Sets which format rows are visible, then passes on to the transparency control and the refresh
// of the other controls. The order matters: labels are hidden and the framework panel is moved
// first, because the empty-row checks look at what is left.
void CreateVideo::UpdateFormatsOn() {
    // The summary labels stay hidden; the desktop's settings page shows the format controls, so the
    // choices below can be made in the panel.
    for (const Handle<GameObject>* o : {&RenderTransparentLabelPanel, &RenderVideoCodecLabelPanel, &RenderAudioCodecLabelPanel,
                                        &RenderExtensionLabelPanel})
        SetActive(*o, false);
    for (const Handle<GameObject>* o : {&CodecParentPanel, &ExtensionParentPanel, &RenderVideoCodecPanel,
                                        &RenderTransparentPanel, &ConfigureVideoCodecPanel})
        SetActive(*o, true);
    // Moves the framework panel to the top of the sound layout. Its old row can then count as
    // empty below. Running this again gives the same result, so repeated calls do no harm.
    if (FrameworkPanel && FrameworkSoundLayoutPanel) {
        FrameworkPanel->transform()->SetParent(FrameworkSoundLayoutPanel->transform(), false);
        FrameworkPanel->transform()->SetSiblingIndex(0);
    }
    // Rows left with nothing to show take no room: the settings page's framework row, and the main
    // page's row of the format labels.
    HideIfEmpty(RenderFrameworkPanel.Get());
    // The four summary labels were switched off above, so their parent row is hidden unless it
    // holds some other active child.
    if (RenderVideoCodecLabelPanel) HideIfEmpty(RenderVideoCodecLabelPanel->transform()->parent()->gameObject());
    SetFormatTransparentControls();
}

namespace {
// Selects a control's chosen segment without its action, the highlight placed at once, when the
// control has built its segments.
void SelectSilently(SegmentedControl* control) {
    if (control) control->ShowSegment(control->selectedSegment);
}

// Gives a control `titles` and selects the entry equal to `stored`; a control whose segments change
// builds them again.
void FillSegments(SegmentedControl* control, const std::vector<std::string>& entries, size_t count,
                  std::string (*title)(const std::string&), const std::string& stored) {
    // The first `count` entries are used, capped at the list's size, so segment i stands for
    // entries[i]. The click handlers rely on this when they index the full list with the segment
    // number.
    if (!control) return;
    const size_t n = std::min(count, entries.size());
    std::vector<std::optional<std::string>> titles(n);
    for (size_t i = 0; i < n; ++i) {
        titles[i] = title(entries[i]);
        // Compares the raw entry, not its title: a stored "H264" selects the segment shown as
        // "H.264". Without a match among the first n entries the selection stays where it was.
        if (entries[i] == stored) control->selectedSegment = static_cast<int>(i);
    }
    // The segments are rebuilt only when the count or a title differs, as this runs after nearly
    // every format change. The comparison has to come before the move, which leaves `titles`
    // unspecified.
    if (control->numberOfSegments != static_cast<int>(n) || control->segmentTitles != titles) {
        control->numberOfSegments = static_cast<int>(n);
        control->segmentTitles = std::move(titles);
        // A control that is not initialized yet just keeps the new count and titles; no redraw is
        // started for it.
        if (control->isInitialized) control->StartCoroutine(control->Redraw());
    }
}
std::string SameTitle(const std::string& entry) { return entry; }
// Titles are for display only. The stored value remains the list entry, so "Magic" is never
// written to the scene.
std::string CodecSegmentTitle(const std::string& entry) {
    if (entry == "H264") return "H.264";
    if (entry == "MagicYUV") return "Magic";
    return entry;
}
}  // namespace

// These three return references into the scene object and do not check the handle, so callers test
// SceneSingleton first.
const std::vector<std::string>& CreateVideo::VideoCodecChoices() const { return SceneSingleton->VideoCodecsWindows; }
const std::vector<std::string>& CreateVideo::AudioCodecChoices() const { return SceneSingleton->AudioCodecsWindows; }
const std::vector<std::string>& CreateVideo::ExtensionChoices() const { return SceneSingleton->RenderExtensionsWindows; }

void CreateVideo::SetFormatTransparentControls() {
    // Segment 1 means on and 0 means off, the same mapping RenderTransparentControlAction reads
    // back.
    if (SegmentedControl* c = RenderTransparentControl.Get(); c && SceneSingleton) {
        c->selectedSegment = SceneSingleton->RenderTransparent ? 1 : 0;
        SelectSilently(c);
    }
    StartCoroutine(UpdateFormatControlValues(false));
}

// Refills the three format controls from the stored choices. The body contains no wait, so once it
// begins it runs to its end in one go. The selection comes after the filling because FillSegments
// sets only the number of the chosen segment, and with unchanged titles no redraw would show it.
Routine CreateVideo::UpdateFormatControlValues(bool /*unused*/) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) co_return;
    const std::vector<std::string>& video = VideoCodecChoices();
    FillSegments(RenderVideoCodecControl.Get(), video, video.size(), CodecSegmentTitle, s->RenderVideoCodec);
    FillSegments(RenderAudioCodecControl.Get(), AudioCodecChoices(), AudioCodecChoices().size(), SameTitle,
                 s->RenderAudioCodec);
    // ProRes goes into one container only.
    const bool oneContainer = s->RenderVideoCodec == "422" || s->RenderVideoCodec == "4444";
    // With "422" or "4444" stored, a list of three containers gives a control with one segment,
    // the list's first entry. Other codecs get the whole list.
    FillSegments(RenderExtensionControl.Get(), ExtensionChoices(), oneContainer ? 1 : ExtensionChoices().size(),
                 SameTitle, s->RenderExtension);
    SelectFormatSegments();
    UpdateCreateVideoLabels();
}

void CreateVideo::SelectFormatSegments() {
    for (SegmentedControl* c : {RenderVideoCodecControl.Get(), RenderAudioCodecControl.Get(), RenderExtensionControl.Get()})
        SelectSilently(c);
}

// Names the codecs treated as able to carry transparency; "422" and "H264" are not among them.
// UIManager::RenderTransparentImpossible repeats the same three names, so a new codec has to be
// added in both places.
bool CreateVideo::VideoCodecSupportsTransparent() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return false;
    const std::string& c = s->RenderVideoCodec;
    return c == "4444" || c == "Lagarith" || c == "MagicYUV";
}

// Finds a codec by a case-insensitive part of its name and returns its position in MovieCapture's
// list, or -1. The loop does not stop at a match, so the last one wins: if entries 2 and 5 both
// contain the name, the result is 5. An empty name matches every entry.
int CreateVideo::GetCodecIndex(const std::string& name) {
    const std::vector<EncoderCodec>& list = MovieCapture::VideoCodecs();
    const std::string wanted = Lower(name);
    int found = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Lower(list[i].name).find(wanted) != std::string::npos) found = static_cast<int>(i);
    return found;
}

// Stores the clicked codec, checks that its encoder is present, then saves and refreshes. A
// segment outside the list keeps the stored codec but still runs the remaining steps.
void CreateVideo::VideoCodecControlAction(int segment) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    // The clicked segment names its list entry.
    if (segment >= 0 && segment < static_cast<int>(VideoCodecChoices().size())) s->RenderVideoCodec = VideoCodecChoices()[segment];
    // The other comparisons, and the titles, use the spelling without the dot.
    if (s->RenderVideoCodec == "H.264") s->RenderVideoCodec = "H264";
    // The alert resets the stored codec to "H264" before returning. The steps below therefore save
    // and show the fallback, and the bloom check at the end finds nothing to warn about.
    if (s->RenderVideoCodec == "MagicYUV" && GetCodecIndex("magicyuv") < 0) InstallMagicYUVAlert();
    if (s->RenderVideoCodec == "Lagarith" && GetCodecIndex("lagarith") < 0) InstallLagarithAlert();
    SaveSettings();
    UpdateFormatsOn();
    UpdateCreateVideoLabels();
    StartCoroutine(UpdateFormatControlValues(false));
    if (UIManager) UIManager->CheckRenderTransparentBloom();
}

// No control is refilled here, since neither the audio list nor the other format lists depend on
// the audio codec.
void CreateVideo::AudioCodecControlAction(int segment) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    if (segment >= 0 && segment < static_cast<int>(AudioCodecChoices().size())) s->RenderAudioCodec = AudioCodecChoices()[segment];
    SaveSettings();
    UpdateCreateVideoLabels();
}

void CreateVideo::RenderExtensionControlAction(int segment) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    // When the control shows one segment for ProRes, segment 0 is still entry 0 of the full list,
    // so the index needs no translation.
    if (segment >= 0 && segment < static_cast<int>(ExtensionChoices().size())) s->RenderExtension = ExtensionChoices()[segment];
    SaveSettings();
    UpdateCreateVideoLabels();
}

void CreateVideo::RenderTransparentControlAction(int segment) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    // A segment other than 0 or 1 leaves the flag unchanged.
    if (segment == 1) s->RenderTransparent = true;
    else if (segment == 0) s->RenderTransparent = false;
    SaveSettings();
    UpdateFormatsOn();
    UpdateCreateVideoLabels();
    StartCoroutine(UpdateFormatControlValues(false));
    // Comes last, so the alert judges the new flag. Turning transparency on may clash with bloom,
    // and the alert then offers to switch one of them off.
    if (UIManager) UIManager->CheckRenderTransparentBloom();
}

// The fallback when a chosen codec has no encoder. It saves and refreshes by itself, so it also
// works when no alert can be shown.
void CreateVideo::ResetToH264() {
    if (SceneSingleton) SceneSingleton->RenderVideoCodec = "H264";
    SaveSettings();
    UpdateFormatsOn();
    UpdateCreateVideoLabels();
    StartCoroutine(UpdateFormatControlValues(false));
}

namespace {
// Opens the shared alert window and fills it for a missing codec. The window is opened before its
// handle is read, and without a window object nothing is bound.
void InstallAlert(UIManager& ui, const std::string& title, const std::string& text, const std::string& url) {
    ui.OpenModalAlertWindow(true, false, false, false, true, false, true, 18, false, false, std::nullopt, false);
    ModalWindowAlert* alert = ui.ModalWindowAlert.Get();
    if (!alert) return;
    SetLabel(alert->modalWindowTitle, title);
    SetLabel(alert->modalWindowTextComponent, text);
    // The address is captured by value because the click comes long after this function has
    // returned. With an empty address the button opens nothing.
    BindAlertButton(alert->modalWindowButton2, alert->modalWindowButton2Text, alert->modalWindowButton2HighlightText,
                    "Install", [url] {
                        if (!url.empty()) AppEnv::OpenURL(url);
                    });
    // The click handler keeps a handle instead of the reference `ui`, and tests it at the time of
    // the click.
    Handle<UIManager> handle(&ui);
    BindAlertButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText,
                    "Back", [handle] {
                        if (handle) handle->CloseModalAlertWindow(true);
                    });
}
}  // namespace

void CreateVideo::InstallLagarithAlert() {
    // The reset stands before the UIManager test, so the missing codec is dropped even without a
    // window to say so.
    ResetToH264();
    if (!UIManager) return;
    InstallAlert(*UIManager, "Install Lagarith",
                 "Tonelume can't find the Lagarith codec.\r\n\r\n\r\n1.  Install Lagarith from the website\r\n\r\n2.  "
                 "Restart Tonelume after installation\r\n\r\n3.  Click Configure Video Codec after installation",
                 LagarithDownloadURL);
}

void CreateVideo::InstallMagicYUVAlert() {
    ResetToH264();
    if (!UIManager) return;
    const std::string url = MagicYUVDownloadURL;
    InstallAlert(*UIManager, "Install MagicYUV",
                 "Tonelume can't find the MagicYUV codec.\r\n\r\n\r\n1.  Install MagicYUV from " + url +
                     "\r\n\r\n2.  The free version works - the updated version is faster\r\n\r\n3.  Click Configure "
                     "Video Codec after installation",
                 url);
}

// Opens the tutorial window with the settings to choose for the stored codec. For a codec other
// than Lagarith or MagicYUV the text is the heading line alone.
void CreateVideo::ConfigureVideoCodecButtonAction() {
    ::UIManager* ui = UIManager.Get();
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!ui || !s) return;
    ui->OpenModalTutorialWindow(true, false, true, false, true, true, 18, false, TextAnchor::MiddleCenter,
                                Color(1, 1, 1, 1));
    ModalWindowTutorial* w = ui->ModalWindowTutorial.Get();
    if (!w) return;
    std::string text = "Select these options in the Configure window: \r\n\r\n\r\n\r\n";
    if (s->RenderVideoCodec == "Lagarith")
        text += "- Use Multithreading:  ON\r\n\r\n- Mode:  RGBA\r\n\r\n- All others:  OFF";
    else if (s->RenderVideoCodec == "MagicYUV")
        text += "- Accepted colorspace:  RGBA - (RGB32 with alpha)\r\n\r\n- Enable RGB Compression:  ON\r\n\r\n\r\n"
                "- Click 'Save as default'";
    SetLabel(w->modalWindowTutorialTitle, "Configure " + s->RenderVideoCodec);
    SetLabel(w->modalWindowTutorialTextComponent, text);
    Handle<ModalWindowTutorial> window(w);
    BindAlertButton(w->modalWindowTutorialOkButton, w->modalWindowTutorialOkButtonText,
                    w->modalWindowTutorialOkButtonHighlightText, "Back", [window] {
                        if (window) window->CloseModalTutorialWindow();
                    });
    // The handle is tested again at the click, as the panel may be gone by then.
    Handle<CreateVideo> self(this);
    BindAlertButton(w->modalWindowTutorialButton2, w->modalWindowTutorialButton2Text,
                    w->modalWindowTutorialButton2HighlightText, "Configure", [self] {
                        if (self) self->ConfigureSelectedCodec();
                    });
}

// Looks the codec up afresh at the click, so it follows the choice stored at that moment rather
// than the one the window was opened for.
void CreateVideo::ConfigureSelectedCodec() {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    int index = -1;
    if (s->RenderVideoCodec == "Lagarith") index = GetCodecIndex("lagarith");
    else if (s->RenderVideoCodec == "MagicYUV") index = GetCodecIndex("magicyuv");
    // Ends here for a codec that is not installed and for every codec other than the two named
    // above, which keep -1.
    if (index < 0) return;
    if (VideoRenderer* renderer = Renderer(); renderer && renderer->captureFromCamera)
        renderer->captureFromCamera->ConfigureVideoCodec(index);
}

// ---------------------------------------------------------------- bloom and transparency

bool UIManager::RenderTransparentImpossible() {
    const ::SceneSingleton* s = ::SceneSingleton::Instance.Get();
    if (!s) return false;
    const std::string& c = s->RenderVideoCodec;
    return s->BloomOn && s->GlowMasterOn && s->RenderTransparent && s->UseMovieCapture &&
           (c == "4444" || c == "MagicYUV" || c == "Lagarith");
}

// Does nothing unless the settings clash, so callers can run it after any format change.
void UIManager::CheckRenderTransparentBloom() {
    if (!RenderTransparentImpossible()) return;
    OpenModalAlertWindow(true, false, false, false, true, true, false, 18, false, false, std::nullopt, false);
    ::ModalWindowAlert* alert = ModalWindowAlert.Get();
    if (!alert) return;
    SetLabel(alert->modalWindowTitle, "Bloom / Transparent Render");
    SetLabel(alert->modalWindowTextComponent,
             "The Bloom glow effect uses post-processing,\r\nwhich makes transparent renders impossible.\r\n\r\n\r\n"
             "Please turn off either Transparent Render\r\nor Bloom to continue.");
    // Each action posts its work to the main-thread queue itself.
    Handle<UIManager> self(this);
    BindWindowButton(alert->modalWindowButton2, alert->modalWindowButton2Text, alert->modalWindowButton2HighlightText,
                     "Transparent Render Off", [self] {
                         if (self) self->TransparentRenderOffAction();
                     });
    BindWindowButton(alert->modalWindowButton3, alert->modalWindowButton3Text, alert->modalWindowButton3HighlightText,
                     "Bloom Off", [self] {
                         if (self) self->BloomOffAction();
                     });
}

// Posts the change instead of making it inside the click handler. The handle is tested again when
// the queue runs the work, since the manager may have gone in between.
void UIManager::TransparentRenderOffAction() {
    Handle<UIManager> self(this);
    MainQueue::Post([self] {
        if (self) self->TurnTransparentRenderOff();
    });
}

void UIManager::BloomOffAction() {
    Handle<UIManager> self(this);
    MainQueue::Post([self] {
        if (self) self->TurnBloomOff();
    });
}

// Clears the flag before saving and refreshing, so the preferences and the panel both see the new
// value. The alert is closed even when there is no scene or Create Video panel.
void UIManager::TurnTransparentRenderOff() {
    if (::SceneSingleton* s = ::SceneSingleton::Instance.Get()) s->RenderTransparent = false;
    SaveSettings();
    if (CreateVideo) {
        CreateVideo->UpdateFormatsOn();
        CreateVideo->UpdateCreateVideoLabels();
        CreateVideo->StartCoroutine(CreateVideo->UpdateFormatControlValues(false));
    }
    CloseModalAlertWindow(true);
}

// Only BloomOn is cleared; GlowMasterOn keeps its value, as one false condition is enough to end
// the clash. The flag is already off when Preferences is told which variable changed.
void UIManager::TurnBloomOff() {
    if (::SceneSingleton* s = ::SceneSingleton::Instance.Get()) s->BloomOn = false;
    SaveSettings();
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->UpdateSceneForVariable("BloomOn", false, false, false);
    CloseModalAlertWindow(true);
}
