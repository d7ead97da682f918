// The Create Video panel's own side: opening and closing, the controls and labels, the range,
// the sound and the volume boost.

#include <cmath>
#include <initializer_list>

#include "app/SceneSingleton.h"
#include "platform/core/app_env.h"
#include "platform/core/log.h"
#include "platform/core/numbers.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "playback/MIDIControl.h"
#include "render/CreateVideo.h"
#include "render/PanelHelpers.h"
#include "render/CreateVideoTemplate.h"
#include "render/VideoRenderer.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/shell/ModalWindowTutorial.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

using namespace renderui;

// Rounds before formatting, so the boost field and the boost label in the summary show one value
// in the same way.
std::string CreateVideo::TwoDecimals(float value) {
    return Numbers::FormatDouble(Numbers::RoundHalfEven(value, 2));
}

// ---------------------------------------------------------------- UIManager's side

void UIManager::OpenCreateVideoPanel() {
    ProceedWithOpenCreateVideoPanel();
}

// Order matters here: the template is registered before it is instantiated, and the panel exists
// before the scene's aspect ratio is changed. Without a scene nothing is opened. CloseCreateVideo
// undoes the aspect change, and CloseCreateVideoPanel brings back the settings panel or its
// indicator.
void UIManager::ProceedWithOpenCreateVideoPanel() {
    ::SceneSingleton* s = ::SceneSingleton::Instance.Get();
    if (!s) return;
    // CloseCreateVideoPanel tests the same UseDesktopUI flag on the way out, so the two branches
    // have to stay in step.
    if (s->UseDesktopUI) {
        CloseSettingsPanel(false);
    } else {
        HideSettingsIndicator();
    }
    // Safe to repeat on every opening, since a template name that is already registered is
    // skipped.
    RegisterCreateVideoTemplate();
    CreateVideoParentPanel = Instantiate("UI/CreateVideo Prefab", SettingsCanvas ? SettingsCanvas->transform() : nullptr);
    CreateVideo = CreateVideoParentPanel->GetComponent<::CreateVideo>();
    // Has to follow the instantiation. Awake copies the scene's AspectRatio into
    // AspectBeforeRender; were the render ratio written first, Awake would save that one and
    // closing could not bring the user's own ratio back.
    s->AspectRatio = s->RenderAspectRatio;
    s->SetAspect(false, false, false);
    // The call is made only while something is playing, because the same method serves as the play
    // button's toggle.
    if (s->playing) PlayButtonTapped(false, false);
    HideTransformBoxes();
    CheckRenderTransparentBloom();
}

// Takes the panel down and gives the scene its former aspect ratio. It copes with a missing panel
// or scene: the handles are cleared and the panel destroyed even when there is no scene to
// restore.
void UIManager::CloseCreateVideo() {
    Log("Close Create Video");
    ::SceneSingleton* s = ::SceneSingleton::Instance.Get();
    // Read before the handle is cleared and the panel destroyed, since the saved ratio lives in
    // the component itself.
    if (CreateVideo && s) s->AspectRatio = CreateVideo->AspectBeforeRender;
    else Log("CreateVideo was null - didn't set AspectRatio");
    CreateVideo = nullptr;
    if (CreateVideoParentPanel) Destroy(CreateVideoParentPanel);
    CreateVideoParentPanel = nullptr;
    if (!s) return;
    // Applies the ratio restored above; assigning AspectRatio alone is not what the other callers
    // rely on, they too follow it with SetAspect.
    s->SetAspect(false, false, false);
    if (::MIDIControl* hub = ::MIDIControl::Instance.Get())
        hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, true, false, true));
}

// ---------------------------------------------------------------- creation and start

void CreateVideo::Awake() {
    SceneSingleton = ::SceneSingleton::Instance;
    UIManager = ::UIManager::Instance;
    MIDIControl = ::MIDIControl::Instance;
    NoteAnimation = ::NoteAnimation::Instance;
    KeyboardAnimation = ::KeyboardAnimation::Instance;
    ParticleAnimation = ::ParticleAnimation::Instance;
    Background = ::Background::Instance;
    // The values to go back to are taken here, before the opening code or a control can overwrite
    // them.
    if (SceneSingleton) {
        AspectBeforeRender = SceneSingleton->AspectRatio;
        FramerateBeforeRender = SceneSingleton->Framerate;
    }
    ValidateFormats();
}

// Brings the freshly built panel in line with the stored settings and the current piece. Controls
// are filled through calls that do not notify where there is a listener to wake, so showing a
// setting does not count as changing it. Without a scene or a hub the panel is left as built.
void CreateVideo::Start() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    if (!scene || !hub) return;
    // The three pages cover the same area, so exactly one of them is left active.
    SetActive(CreateVideoPanel, true);
    SetActive(CreateVideoProgressPanel, false);
    SetActive(CreateVideoSettings, false);
    UpdateFormatsOn();
    SetActive(ShowRenderPreviewPanel, false);
    std::string title;
    // With no piece selected, or an index past the end of the list, the title stays empty and both
    // piece labels are blank.
    if (scene->selectedPieceIndex >= 0 && scene->selectedPieceIndex < static_cast<int>(scene->piecesList.size()))
        title = scene->piecesList[scene->selectedPieceIndex].Title;
    SetLabel(CreateVideoPieceLabel, title);
    SetLabel(CreateVideoProgressPieceLabel, title);
    SetControls();
    SetLabel(CreateVideoProgressActionText, "");
    // The slider works in fractions of the track plus its end padding. With a track of 118 seconds
    // and a padding of 2, L is 120, so a range from 30 to 120 puts the handles at 0.25 and 1.
    // RenderRangeChanged must use the same L to turn the handles back into times.
    const float L = hub->trackLength + scene->RenderEndPadding;
    // The test on L keeps an empty track from dividing by zero. Setting without notifying keeps
    // RenderRangeChanged from writing the times back and starting a seek of its own.
    if (RangeSlider* range = CreateVideoRangeSlider.Get(); range && L > 0)
        range->SetValuesWithoutNotify(hub->trackRenderStartTime / L, hub->trackRenderEndTime / L);
    SetRangeLabels();
    // The track is moved to the start of the range before the seek begins, so that the scene shows
    // the first moment to be rendered.
    hub->trackTime = hub->trackRenderStartTime;
    hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, true, false, true));
    hub->ClearSynth();
    // The preview takes the shape of the scene's ratio, as width over height: 9:16 gives 0.5625.
    // For fillWindow the fitter is switched off, which leaves the image to the stretch it was
    // built with. Any other text leaves the fitter untouched.
    if (AspectRatioFitter* fitter = CreateVideoProgressPreviewFitter.Get()) {
        const std::string& a = scene->AspectRatio;
        if (a == "16:9") fitter->SetEnabled(true), fitter->aspectRatio = 1.77777f;
        else if (a == "1:1") fitter->SetEnabled(true), fitter->aspectRatio = 1;
        else if (a == "9:16") fitter->SetEnabled(true), fitter->aspectRatio = 0.5625f;
        else if (a == "fillWindow") fitter->SetEnabled(false);
    }
}

// The user's way out of the panel. The panel is closed first, which restores the aspect ratio, and
// only then does the settings panel or its indicator return.
void CreateVideo::CloseCreateVideoPanel() {
    ::UIManager* ui = UIManager.Get();
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!ui) return;
    ui->CloseCreateVideo();
    if (scene && scene->UseDesktopUI) ui->OpenSettingsPanel(false);
    else ui->ShowSettingsIndicator();
}

// ---------------------------------------------------------------- controls and labels

void CreateVideo::SetControls() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    if (Toggle* t = ShowRenderPreviewCheckbox.Get()) t->SetIsOnWithoutNotify(scene->ShowRenderPreview);
    UpdateCreateVideoLabels();
    // A stored value the choices do not list leaves its control as it was.
    auto show = [](const Handle<SegmentedControl>& control, const std::string& value,
                   std::initializer_list<const char*> choices) {
        // Compares the stored text with each choice and shows the segment at the same position. A
        // framerate of 60 becomes the text "60", the second choice, so segment 1 is shown.
        if (!control) return;
        int i = 0;
        for (const char* choice : choices) {
            if (value == choice) control->ShowSegment(i);
            ++i;
        }
    };
    show(CaptureFramerateControl, std::to_string(scene->RenderFramerate), {"30", "60"});
    show(VideoResolutionControl, scene->VideoResolution, {"720p", "1080p", "4K"});
    show(VideoQualityControl, scene->VideoQuality, {"medium", "high", "best"});
    // Segment 0 stands for movie capture here and in RenderFrameworkControlAction.
    if (RenderFrameworkControl) RenderFrameworkControl->ShowSegment(scene->UseMovieCapture ? 0 : 1);
    SetFormatTransparentControls();
    show(RenderAspectRatioControl, scene->RenderAspectRatio, {"16:9", "1:1", "9:16", "fillWindow"});
    // Both boost controls are set without notifying, otherwise each would run its handler, save
    // the settings and write to the other.
    if (Slider* s = VolumeBoostSlider.Get()) s->SetValueWithoutNotify(scene->RenderVolumeBoost);
    if (InputField* f = VolumeBoostValueText.Get()) f->SetTextWithoutNotify(TwoDecimals(scene->RenderVolumeBoost));
    ToggleRenderSound();
}

// Looks up the bitrate and the size per minute for 30 frames a second; SetVideoBitrate scales both
// to the real framerate. The last member of the result tells whether the pair was found in the
// table.
RenderBitrate CreateVideo::BitrateTable(const std::string& resolution, const std::string& quality) {
    // In each row, b holds the bitrates and m the megabytes per minute, both in the order medium,
    // high, best.
    struct Row {
        const char* resolution;
        int b[3], m[3];
    };
    static const Row rows[] = {{"720p", {4, 8, 16}, {30, 60, 100}},
                               {"1080p", {6, 12, 30}, {40, 80, 150}},
                               {"4K", {10, 20, 40}, {80, 150, 300}}};
    // An unknown quality becomes -1 and is turned away by the test on q below, so it never indexes
    // the arrays, even when the resolution is known.
    const int q = quality == "medium" ? 0 : quality == "high" ? 1 : quality == "best" ? 2 : -1;
    for (const Row& r : rows)
        if (resolution == r.resolution && q >= 0) return {r.b[q], r.m[q], true};
    // A pair only a settings file can hold: the label's size of the table, the medium 1080p rate.
    return {6, 40, false};
}

// Derives the bitrate from the resolution, quality and framerate, so it has to run after a change
// to any of them; the action methods reach it through UpdateCreateVideoLabels.
void CreateVideo::SetVideoBitrate() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    const RenderBitrate row = BitrateTable(scene->VideoResolution, scene->VideoQuality);
    // The table is for 30 frames a second. 1080p at high quality gives 12, which at 60 frames
    // becomes 12 * 60 / 30 = 24, and its 80 MB per minute becomes 160. The cast drops any
    // fraction.
    scene->VideoBitrate = static_cast<int>(static_cast<float>(row.bitrate) * static_cast<float>(scene->RenderFramerate) / 30.0f);
    const int perMinute = static_cast<int>(static_cast<float>(row.megabytesPerMinute) *
                                           static_cast<float>(scene->RenderFramerate) / 30.0f);
    SetLabel(CreateVideoQualityLabel, std::to_string(perMinute) + " MB/min");
}

// Refreshes the summary and the format labels from the scene. It is more than display: through
// SetVideoBitrate it also stores a new VideoBitrate in the scene.
void CreateVideo::UpdateCreateVideoLabels() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    SetLabel(CreateVideoFramerateLabel, std::to_string(scene->RenderFramerate));
    // The stored wish for transparency is not enough; the label says On only if the chosen codec
    // can carry it too.
    SetLabel(RenderTransparentLabel, scene->RenderTransparent && VideoCodecSupportsTransparent() ? "On" : "Off");
    SetLabel(RenderVideoCodecLabel, VideoCodecLabel(scene->RenderVideoCodec));
    SetLabel(RenderAudioCodecLabel, scene->RenderAudioCodec);
    SetLabel(RenderExtensionLabel, scene->RenderExtension);
    // The note about the container is asked for only on desktop platforms. Elsewhere it is empty,
    // and an empty note hides its whole row.
    const std::string note = AppEnv::IsDesktopPlatform()
                                 ? VideoRenderer::WrittenContainer(scene->UseMovieCapture, scene->RenderVideoCodec,
                                                                   scene->RenderAudioCodec, scene->RenderExtension)
                                       .note
                                 : std::string();
    SetLabel(RenderContainerNoteLabel, note);
    SetActive(RenderContainerNotePanel, !note.empty());
    SetLabel(CreateVideoVolumeBoostLabel, TwoDecimals(scene->RenderVolumeBoost));
    UpdateCreateVideoResolutionLabel();
    SetVideoBitrate();
    UpdateFrameworkLabel();
}

void CreateVideo::UpdateCreateVideoResolutionLabel() {
    if (::SceneSingleton* scene = SceneSingleton.Get())
        SetLabel(CreateVideoResolutionLabel, std::to_string(scene->videoWidth) + " x " + std::to_string(scene->videoHeight));
}

void CreateVideo::UpdateFrameworkLabel() {
    if (::SceneSingleton* scene = SceneSingleton.Get())
        SetLabel(CreateVideoFrameworkLabel, scene->UseMovieCapture ? "AVPro" : "Basic");
}

// Flips nothing despite its name: it colours both sound buttons to match RenderAudio. The flag
// itself is changed in RenderVideoSoundButtonAction, which calls this afterwards.
void CreateVideo::ToggleRenderSound() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::UIManager* ui = UIManager.Get();
    if (!scene || !ui) return;
    const Color c = scene->RenderAudio ? ui->UIBlueColor : Color(2, 2, 2, 2 * ui->inactiveButtonAlpha);
    for (UIImage* image : {RenderVideoSoundButton.Get(), RenderVideoSoundButtonMain.Get()})
        if (image) image->color = c;
}

// ---------------------------------------------------------------- the choices

void CreateVideo::VideoFramerateControlAction(int segment) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    if (segment == 0) scene->RenderFramerate = 30;
    else if (segment == 1) scene->RenderFramerate = 60;
    Log("Render framerate: ", scene->RenderFramerate);
    SaveSettings();
    // Refreshes more than the framerate label, since the bitrate and the size per minute grow with
    // the rate.
    UpdateCreateVideoLabels();
}

void CreateVideo::VideoResolutionControlAction(int segment) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    static const char* names[] = {"720p", "1080p", "4K"};
    if (segment >= 0 && segment < 3) scene->VideoResolution = names[segment];
    // The scene has to take in the new name before the labels are refreshed, because the
    // resolution label is made from its videoWidth and videoHeight.
    scene->SetVideoResolution();
    UpdateCreateVideoLabels();
    SaveSettings();
}

void CreateVideo::VideoQualityControlAction(int segment) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    static const char* names[] = {"medium", "high", "best"};
    if (segment >= 0 && segment < 3) scene->VideoQuality = names[segment];
    // The quality reaches the encoder settings by this call, which recomputes VideoBitrate from
    // the table.
    UpdateCreateVideoLabels();
    SaveSettings();
}

void CreateVideo::RenderFrameworkControlAction(int segment) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    if (segment == 0) scene->UseMovieCapture = true;
    else if (segment == 1) scene->UseMovieCapture = false;
    SaveSettings();
    UpdateFrameworkLabel();
    // The formats on offer are brought up to date after UseMovieCapture has its new value.
    UpdateFormatsOn();
    if (UIManager) UIManager->CheckRenderTransparentBloom();
}

void CreateVideo::RenderAspectRatioControlAction(int segment) {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    static const char* names[] = {"16:9", "1:1", "9:16", "fillWindow"};
    if (segment >= 0 && segment < 4) scene->RenderAspectRatio = names[segment];
    // The live scene takes the render ratio at once, so the user sees the picture as it will be
    // framed. This does not lose the ratio from before: it stays in AspectBeforeRender until the
    // panel closes.
    scene->AspectRatio = scene->RenderAspectRatio;
    SaveSettings();
    scene->SetAspect(false, false, false);
    // Comes after SetAspect, so that the label reads the scene's size once the new ratio has been
    // applied.
    UpdateCreateVideoResolutionLabel();
}

void CreateVideo::RenderButtonAction() {
    // When a transparent render is impossible, the check is run in place of the render and the
    // panel stays open.
    if (UIManager && UIManager->RenderTransparentImpossible()) {
        UIManager->CheckRenderTransparentBloom();
        return;
    }
    CreateVideoAction(false);
}

void CreateVideo::CreateVideoSettingsButtonAction() {
    SetActive(CreateVideoSettings, true);
    SetActive(CreateVideoPanel, false);
}

void CreateVideo::CloseCreateVideoSettings() {
    SetActive(CreateVideoPanel, true);
    SetActive(CreateVideoSettings, false);
}

// ---------------------------------------------------------------- range, sound, boost, preview

void CreateVideo::SetRangeLabels() {
    ::MIDIControl* hub = MIDIControl.Get();
    if (!hub) return;
    SetLabel(CreateVideoRangeLeftLabel, ::UIManager::TimeToMinutesSeconds(hub->trackRenderStartTime));
    SetLabel(CreateVideoRangeRightLabel, ::UIManager::TimeToMinutesSeconds(hub->trackRenderEndTime));
    SetLabel(CreateVideoDurationLabel, ::UIManager::TimeToMinutesSeconds(hub->trackRenderDuration));
}

// The reverse of what Start does with the slider. With L at 120 and the handles at 0.25 and 0.75,
// the range runs from 30 to 90 and its duration is 60. The track then jumps to the new start. All
// three times must be stored before the labels are set, as the labels read them from the hub.
void CreateVideo::RenderRangeChanged() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    ::MIDIControl* hub = MIDIControl.Get();
    RangeSlider* range = CreateVideoRangeSlider.Get();
    if (!scene || !hub || !range) return;
    const float L = hub->trackLength + scene->RenderEndPadding;
    hub->trackRenderStartTime = range->lowValue() * L;
    hub->trackRenderEndTime = range->highValue() * L;
    hub->trackRenderDuration = hub->trackRenderEndTime - hub->trackRenderStartTime;
    SetRangeLabels();
    hub->trackTime = hub->trackRenderStartTime;
    hub->StartCoroutine(hub->SeekToTrackTime(true, true, false, true, false, true));
}

void CreateVideo::RenderVideoSoundButtonAction() {
    if (!SceneSingleton) return;
    SceneSingleton->RenderAudio = !SceneSingleton->RenderAudio;
    SaveSettings();
    ToggleRenderSound();
}

// The slider's side of the pair of boost controls. The field is updated without notifying, so the
// two do not answer each other in a loop.
void CreateVideo::VolumeBoostSliderChanged() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || !VolumeBoostSlider) return;
    scene->RenderVolumeBoost = VolumeBoostSlider->value();
    SaveSettings();
    if (InputField* f = VolumeBoostValueText.Get()) f->SetTextWithoutNotify(TwoDecimals(scene->RenderVolumeBoost));
    UpdateCreateVideoLabels();
}

// The field's side of the pair. A decimal comma is accepted: "1,25" is read as 1.25. A number
// outside -5 to 5 is pulled to the nearer end, so "7,5" becomes 5 in the field, the slider and the
// setting alike.
void CreateVideo::VolumeBoostTextInputChanged() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    InputField* field = VolumeBoostValueText.Get();
    if (!scene || !field) return;
    std::string text = field->text();
    for (char& c : text)
        if (c == ',') c = '.';
    const std::optional<float> read = Numbers::ParseFloat(text);
    // A text that is no number changes nothing; the field keeps what was typed.
    if (!read) return;
    float value = *read;
    // The same limits as the slider is built with in the template; changing one means changing the
    // other.
    if (value < -5) value = -5, text = "-5";
    else if (value > 5) value = 5, text = "5";
    field->SetTextWithoutNotify(text);
    scene->RenderVolumeBoost = value;
    // Without notifying, since VolumeBoostSliderChanged would replace the typed text by its
    // rounded form. A typed 1.234 stays in the field and in the setting, while the summary label
    // shows two decimals.
    if (Slider* s = VolumeBoostSlider.Get()) s->SetValueWithoutNotify(value);
    SaveSettings();
    UpdateCreateVideoLabels();
}

void CreateVideo::ShowRenderPreviewCheckboxAction() {
    if (!SceneSingleton || !ShowRenderPreviewCheckbox) return;
    SceneSingleton->ShowRenderPreview = ShowRenderPreviewCheckbox->isOn();
    SaveSettings();
}

// Borrows the shared tutorial window: it is opened first, then its title, text and button are
// overwritten with the render hints. If no window is there after the call, nothing is filled in.
void CreateVideo::RenderHelpButtonAction() {
    ::UIManager* ui = UIManager.Get();
    if (!ui) return;
    ui->OpenModalTutorialWindow(true, false, false, false, true, false, 15, false, TextAnchor::MiddleCenter,
                                ui->UIBlueColorText);
    ModalWindowTutorial* w = ui->ModalWindowTutorial.Get();
    if (!w) return;
    SetLabel(w->modalWindowTutorialTitle, "Render Fixes");
    SetLabel(w->modalWindowTutorialTextComponent,
             "\n<b>Render Freezes</b>\n\n1.   Try changing the Render Framework in Render Settings\n\n\n<b>Slow "
             "Render</b>\n\n1.   Change the Video Plugin to Builtin in Display Settings (left side main screen)\n\n2.  "
             " Re-encode your video file as H.264 with a video editor\n\n");
    // The button keeps a handle and not the bare pointer, so a click that comes after the window
    // is gone does nothing.
    Handle<ModalWindowTutorial> window(w);
    BindWindowButton(w->modalWindowTutorialOkButton, w->modalWindowTutorialOkButtonText,
                     w->modalWindowTutorialOkButtonHighlightText, "Ok", [window] {
                         if (window) window->CloseModalTutorialWindow();
                     });
}
