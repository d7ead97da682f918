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
#include "settings/Preferences.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/UIManager.h"

using namespace renderui;

namespace {
bool Holds(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

std::string CreateVideo::VideoCodecLabel(const std::string& stored) {
    if (stored == "H264") return "H.264";
    if (stored == "422") return "ProRes 422";
    if (stored == "4444") return "ProRes 4444";
    return stored;
}

void CreateVideo::ValidateFormats() {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    if (AppEnv::IsMobilePlatform()) {
        s->RenderVideoCodec = "H264";
        s->RenderAudioCodec = "AAC";
    } else {
        // Linux takes the Windows lists.
        if (!Holds(s->AudioCodecsWindows, s->RenderAudioCodec)) s->RenderAudioCodec = s->AudioCodecsWindows.front();
        if (!Holds(s->VideoCodecsWindows, s->RenderVideoCodec)) s->RenderVideoCodec = s->VideoCodecsWindows.front();
        if (!Holds(s->RenderExtensionsWindows, s->RenderExtension)) s->RenderExtension = s->RenderExtensionsWindows.front();
    }
    StartCoroutine(UpdateFormatControlValues(false));
}

void CreateVideo::UpdateFormatsOn() {
    for (const Handle<GameObject>* o : {&RenderTransparentLabelPanel, &RenderVideoCodecLabelPanel, &RenderAudioCodecLabelPanel,
                                        &RenderExtensionLabelPanel, &CodecParentPanel, &ExtensionParentPanel,
                                        &RenderVideoCodecPanel, &RenderTransparentPanel})
        Show(*o, false);
    if (FrameworkPanel && FrameworkSoundLayoutPanel) {
        FrameworkPanel->transform()->SetParent(FrameworkSoundLayoutPanel->transform(), false);
        FrameworkPanel->transform()->SetSiblingIndex(0);
    }
    SetFormatTransparentControls();
}

void CreateVideo::SetFormatTransparentControls() {
    StartCoroutine(UpdateFormatControlValues(false));
}

Routine CreateVideo::UpdateFormatControlValues(bool /*unused*/) {
    // The format section is never shown; its choices are the stored values and the labels.
    UpdateCreateVideoLabels();
    co_return;
}

bool CreateVideo::VideoCodecSupportsTransparent() {
    const ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return false;
    const std::string& c = s->RenderVideoCodec;
    return c == "4444" || c == "Lagarith" || c == "MagicYUV";
}

int CreateVideo::GetCodecIndex(const std::string& name) {
    const std::vector<EncoderCodec>& list = MovieCapture::VideoCodecs();
    const std::string wanted = Lower(name);
    int found = -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (Lower(list[i].name).find(wanted) != std::string::npos) found = static_cast<int>(i);
    return found;
}

void CreateVideo::VideoCodecControlAction(int /*segment*/) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    if (s->RenderVideoCodec == "H.264") s->RenderVideoCodec = "H264";
    if (s->RenderVideoCodec == "MagicYUV" && GetCodecIndex("magicyuv") < 0) InstallMagicYUVAlert();
    if (s->RenderVideoCodec == "Lagarith" && GetCodecIndex("lagarith") < 0) InstallLagarithAlert();
    SaveSettings();
    UpdateFormatsOn();
    UpdateCreateVideoLabels();
    StartCoroutine(UpdateFormatControlValues(false));
    if (UIManager) UIManager->CheckRenderTransparentBloom();
}

void CreateVideo::AudioCodecControlAction(int /*segment*/) {
    SaveSettings();
    UpdateCreateVideoLabels();
}

void CreateVideo::RenderExtensionControlAction(int segment) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    if (segment >= 0 && segment < static_cast<int>(s->RenderExtensionsWindows.size()))
        s->RenderExtension = s->RenderExtensionsWindows[segment];
    SaveSettings();
    UpdateCreateVideoLabels();
}

void CreateVideo::RenderTransparentControlAction(int segment) {
    ::SceneSingleton* s = SceneSingleton.Get();
    if (!s) return;
    if (segment == 1) s->RenderTransparent = true;
    else if (segment == 0) s->RenderTransparent = false;
    SaveSettings();
    UpdateFormatsOn();
    UpdateCreateVideoLabels();
    StartCoroutine(UpdateFormatControlValues(false));
    if (UIManager) UIManager->CheckRenderTransparentBloom();
}

void CreateVideo::ResetToH264() {
    if (SceneSingleton) SceneSingleton->RenderVideoCodec = "H264";
    SaveSettings();
    UpdateFormatsOn();
    UpdateCreateVideoLabels();
    StartCoroutine(UpdateFormatControlValues(false));
}

namespace {
void InstallAlert(UIManager& ui, const std::string& title, const std::string& text, const std::string& url) {
    ui.OpenModalAlertWindow(true, false, false, false, true, false, true, 18, false, false, std::nullopt, false);
    ModalWindowAlert* alert = ui.ModalWindowAlert.Get();
    if (!alert) return;
    SetLabel(alert->modalWindowTitle, title);
    SetLabel(alert->modalWindowTextComponent, text);
    BindAlertButton(alert->modalWindowButton2, alert->modalWindowButton2Text, alert->modalWindowButton2HighlightText,
                    "Install", [url] {
                        if (!url.empty()) AppEnv::OpenURL(url);
                    });
    Handle<UIManager> handle(&ui);
    BindAlertButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText,
                    "Back", [handle] {
                        if (handle) handle->CloseModalAlertWindow(true);
                    });
}
}  // namespace

void CreateVideo::InstallLagarithAlert() {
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

// ---------------------------------------------------------------- bloom and transparency

bool UIManager::RenderTransparentImpossible() {
    const ::SceneSingleton* s = ::SceneSingleton::Instance.Get();
    if (!s) return false;
    const std::string& c = s->RenderVideoCodec;
    return s->BloomOn && s->GlowMasterOn && s->RenderTransparent && s->UseMovieCapture &&
           (c == "4444" || c == "MagicYUV" || c == "Lagarith");
}

void UIManager::CheckRenderTransparentBloom() {
    if (!RenderTransparentImpossible()) return;
    OpenModalAlertWindow(true, false, false, false, true, true, false, 18, false, false, std::nullopt, false);
    ::ModalWindowAlert* alert = ModalWindowAlert.Get();
    if (!alert) return;
    SetLabel(alert->modalWindowTitle, "Bloom / Transparent Render");
    SetLabel(alert->modalWindowTextComponent,
             "The Bloom glow effect uses post-processing,\r\nwhich makes transparent renders impossible.\r\n\r\n\r\n"
             "Please turn off either Transparent Render\r\nor Bloom to continue.");
    SetLabel(alert->modalWindowButton2Text, "Transparent Render Off");
    SetLabel(alert->modalWindowButton2HighlightText, "Transparent Render Off");
    SetLabel(alert->modalWindowButton3Text, "Bloom Off");
    SetLabel(alert->modalWindowButton3HighlightText, "Bloom Off");
    Handle<UIManager> self(this);
    if (Button* b = alert->modalWindowButton2.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            if (self) self->TransparentRenderOffAction();
        });
    }
    if (Button* b = alert->modalWindowButton3.Get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            if (self) self->BloomOffAction();
        });
    }
}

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

void UIManager::TurnBloomOff() {
    if (::SceneSingleton* s = ::SceneSingleton::Instance.Get()) s->BloomOn = false;
    SaveSettings();
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->UpdateSceneForVariable("BloomOn", false, false, false);
    CloseModalAlertWindow(true);
}
