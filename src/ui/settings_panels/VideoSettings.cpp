/*
 * Runs the phone layout's video panel and builds its template. SetControls brings the stored state
 * to the controls, while the handlers go the other way: a control's new value is written to the
 * SceneSingleton, ApplyOffset derives the total, saves and re-seeks, and the labels are then
 * redrawn. SceneSingleton holds the coarse part, the fine part and the total of the time offset,
 * so the panel keeps no copy of its own. BuildVideoSettingsPanel makes the pages from a table,
 * adds the time page and the playback strip by hand, and stores the handles that the handlers
 * read.
 */
#include "ui/settings_panels/VideoSettings.h"

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "playback/MIDIControl.h"
#include "ui/settings_panels/FixedPanelTemplates.h"
#include "ui/settings_panels/TimeOffsetParts.h"
#include "ui/settings_panels/dynamic/DynamicControlType.h"
#include "ui/settings_panels/dynamic/PanelNumberText.h"
#include "ui/settings_panels/dynamic/SegmentedControl.h"
#include "ui/settings_panels/dynamic/SliderControl.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"

namespace {

// The slider names of PhoneVideoTable with their spaces taken out, as ShowValue gets them in
// SetControls. The two lists match one for one, so a slider added to the table needs its name here
// too, or opening the panel will not refresh its value by this loop.
constexpr const char* kValues[] = {"VideoOpacity",     "VideoScale",         "VideoRotation",
                                   "VideoDistortion",  "VideoCropTop",       "VideoCropBottom",
                                   "VideoCropLeft",    "VideoCropRight",     "VideoPositionTopBottom",
                                   "VideoPositionLeftRight", "VideoBrightness", "VideoContrast",
                                   "VideoHue",         "VideoSaturation",    "NotePositionDistortion"};

// The total is always the sum of its parts; the piece keeps it and the video follows.
void ApplyOffset(SceneSingleton& s) {
    // Callers store the changed part first and call this afterwards, since the total is made from
    // whatever the two parts hold now. A coarse part of -10 with a fine part of 2.5 gives -7.5.
    s.VideoTimeOffset = s.videoTimeSmallOffset + s.videoTimeLargeOffset;
    s.SavePiecesXML(true, false);
    // The seek is a coroutine started on MIDIControl and not on the panel. Where there is no
    // MIDIControl the new offset is still stored and saved, and just the seek is left out.
    if (MIDIControl* midi = MIDIControl::Instance.Get()) midi->StartCoroutine(midi->SeekPerformanceVideoTime(0, false, false));
}

}  // namespace

// The base class runs first, even when there is no scene; the video values after it need the
// SceneSingleton and are skipped without one.
void VideoSettings::SetControls() {
    FixedSettingsPanel::SetControls();
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // VideoSoundOn is not flipped here. VideoSoundButtonAction makes the same call, but changes
    // the flag before it.
    if (UIManager* ui = UIManager::Instance.Get()) ui->ToggleVideoSound();
    for (const char* name : kValues) ShowValue(name, 2);
    // Set without notification, because a notifying set would run VideoTimeSettingsSliderChanged,
    // and merely opening the panel would save the piece and seek the video.
    if (VideoTimeSlider) VideoTimeSlider->SetValueWithoutNotify(s->videoTimeSmallOffset);
    if (VideoTimeOffsetValueText)
        VideoTimeOffsetValueText->SetTextWithoutNotify(TimeOffsetParts::FineText(s->videoTimeSmallOffset));
    TimeOffsetParts::ShowCoarse(VideoTimeLargeOffsetControl.Get(), s->videoTimeLargeOffset);
    SetVideoTimeLabel();
    ShellControls::ShowTrackTime(PlaybackSliderVideoSettings, TimePlayedLabelVideoSettings, TimeLeftLabelVideoSettings);
}

// Reads the stored total and does not add the parts up itself, so a handler has to call it after
// ApplyOffset; called earlier it would show the previous total.
void VideoSettings::SetVideoTimeLabel() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && VideoTimeLabel) VideoTimeLabel->SetText(TimeOffsetParts::OffsetLabel(s->VideoTimeOffset));
}

void VideoSettings::TimeOffsetControlAction(int index) {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // Just the coarse part changes and the fine part stays. Picking the 10 s step while the fine
    // part is -1.5 makes a total of 8.5.
    s->videoTimeLargeOffset = TimeOffsetParts::CoarseOf(index, s->videoTimeLargeOffset);
    ApplyOffset(*s);
    SetVideoTimeLabel();
    // The undo step comes last, when the part, the total and the label already have their new
    // state.
    s->AddUndoState();
}

// Runs for value changes of the slider, so one drag can save and seek many times; that is also why
// adding an undo step here would fill the undo list with positions passed on the way.
void VideoSettings::VideoTimeSettingsSliderChanged() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !VideoTimeSlider) return;
    s->videoTimeSmallOffset = VideoTimeSlider->value();
    // The number follows the slider silently, so that the text handler does not answer with a
    // second save, seek and undo step.
    if (VideoTimeOffsetValueText)
        VideoTimeOffsetValueText->SetTextWithoutNotify(TimeOffsetParts::FineText(s->videoTimeSmallOffset));
    ApplyOffset(*s);
    SetVideoTimeLabel();
}

void VideoSettings::VideoTimeOffsetTextInputChanged() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !VideoTimeOffsetValueText) return;
    // An empty result means the text was no number; the stored offset, the slider and the label
    // then stay as they were. With the limit of 10, typing 14 stores 10, and a coarse part of -20
    // then gives a total of -10.
    const std::optional<float> value = PanelNumberText::CheckTextInputMaxMin(
        *VideoTimeOffsetValueText, -TimeOffsetParts::kFineLimit, TimeOffsetParts::kFineLimit);
    if (!value) {
        Log("VideoTimeOffsetTextInputChanged - not a number: ", VideoTimeOffsetValueText->text());
        return;
    }
    s->videoTimeSmallOffset = *value;
    // Moves the slider without its handler running, as ApplyOffset is called just below and would
    // otherwise run twice for one typed value.
    if (VideoTimeSlider) VideoTimeSlider->SetValueWithoutNotify(s->videoTimeSmallOffset);
    ApplyOffset(*s);
    SetVideoTimeLabel();
    s->AddUndoState();
}

void VideoSettings::PlaybackSliderVideoSettingsChanged() {
    ShellControls::SeekFromSlider(PlaybackSliderVideoSettings);
}
void VideoSettings::PlayButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->PlayButtonAction();
}
void VideoSettings::PreviousTrackButtonAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ReplayTrack();
}
void VideoSettings::NextFrameButtonAction() { ShellControls::StartNextVideoFrame(); }

void VideoSettings::VideoSoundButtonAction() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    // The flag is flipped before the save and before the UI call, so both run with the new state.
    s->VideoSoundOn = !s->VideoSoundOn;
    s->SavePiecesXML(true, false);
    if (UIManager* ui = UIManager::Instance.Get()) ui->ToggleVideoSound();
}

void VideoSettings::ResetVideoSettingsAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->ResetVideoSettings();
}

void VideoSettings::CloseAction() {
    if (UIManager* ui = UIManager::Instance.Get()) ui->CloseVideoSettings();
}

namespace {

using C = DynamicControlType;

// The first group holds the title, and the four after it stand in the order of the page titles
// Transform, Crop, Time and Color. The empty group keeps the place of the time page, whose
// controls BuildVideoSettingsPanel adds itself; without it the colour sliders would move up one
// page. The table is built on the first call and lives on, so the returned reference stays valid.
const DefinitionTable& PhoneVideoTable() {
    static const DefinitionTable table{
        {FixedEntry({std::string("Video Settings")})},
        {FixedSlider("Video Opacity", "Opacity", 0, 100), FixedSlider("Video Scale", "Scale", 0, 200),
         FixedEntry({std::string("Video Transform Box On"), C::Switch, std::string("Transform Box On")}),
         FixedSlider("Video Position Left Right", "Position X", -100, 100),
         FixedSlider("Video Position Top Bottom", "Position Y", -100, 100), FixedSlider("Video Rotation", "Rotation", -360, 360),
         FixedSlider("Video Distortion", "Distortion", -2, 2), FixedSlider("Note Position Distortion", "", -100, 100)},
        {FixedSlider("Video Crop Top", "Crop Top", 0, 100), FixedSlider("Video Crop Bottom", "Crop Bottom", 0, 100),
         FixedSlider("Video Crop Left", "Crop Left", 0, 100), FixedSlider("Video Crop Right", "Crop Right", 0, 100)},
        {},
        {FixedSlider("Video Brightness", "Brightness", -1, 1), FixedSlider("Video Contrast", "Contrast", 0, 2),
         FixedSlider("Video Hue", "Hue", -360, 360), FixedSlider("Video Saturation", "Saturation", 0, 2)}};
    return table;
}

// Turns a member function without arguments into a button callback. The lambda keeps its own copy
// of the handle and tests it at the press, not when the button is made.
template <class Fn>
Handle<Button> PanelButton(Transform* line, const std::string& name, const std::string& text,
                           const Handle<VideoSettings>& p, Fn fn, float width) {
    return FixedPanelParts::StripButton(line, name, text, width, [p, fn] {
        if (p) (p.Get()->*fn)();
    });
}

}  // namespace

// The base builder makes the pages, tabs and reset button first, because the strips below are
// asked of the finished panel component.
Handle<GameObject> BuildVideoSettingsPanel() {
    Handle<GameObject> go = BuildFixedPanel<VideoSettings>("Video Settings Prefab", PhoneVideoTable(),
                                                           "VideoSettingsControl", {"Transform", "Crop", "Time", "Color"},
                                                           &VideoSettings::ResetVideoSettingsAction);
    Handle<VideoSettings> p = go->GetComponent<VideoSettings>();

    // The time page: the coarse step, the fine part with its number, the total.
    Transform* time = FixedPanelParts::StripColumn(p->PageStrip(2, "VideoTimeSettingsWindow", 150));
    Handle<GameObject> coarse = CreateUIObject("Time Offset Panel", time);
    coarse->AddComponent<LayoutElement>()->preferredHeightValue = 40;
    // The segments are made in the order of kCoarseTitles, and the index passed on is the one
    // CoarseOf turns into seconds, so titles and steps must keep the same order.
    p->VideoTimeLargeOffsetControl = FixedPanelParts::LabelledSegments(
        coarse->transform(), "Coarse Offset", "Time Offset Control",
        {TimeOffsetParts::kCoarseTitles.begin(), TimeOffsetParts::kCoarseTitles.end()}, [p](int index) {
            if (p) p->TimeOffsetControlAction(index);
        });
    // The slider takes the same limits as the check of the typed number, so an accepted number
    // always has a place on the slider.
    FixedPanelParts::ValueLine fine = FixedPanelParts::SliderAndField(
        time, "VideoTime", "Fine Offset", -TimeOffsetParts::kFineLimit, TimeOffsetParts::kFineLimit,
        [p] {
            if (p) p->VideoTimeSettingsSliderChanged();
        },
        [p] {
            if (p) p->VideoTimeOffsetTextInputChanged();
        });
    // SetControls and the handlers skip a null handle silently. If one of these assignments were
    // lost, its control would be drawn but no longer updated.
    p->VideoTimeSlider = fine.slider;
    p->VideoTimeOffsetValueText = fine.field;
    p->VideoTimeLabel = BuildLabel(time, "VideoTimeLabel", "", UITheme::fontSize, TextAnchor::MiddleCenter);
    p->VideoTimeLabel->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 30;

    // Under the pages: the playback strip and the video sound.
    Transform* strip = FixedPanelParts::StripColumn(p->PanelStrip("VideoPlaybackPanel", 48));
    Transform* line = FixedPanelParts::StripLine(strip, "PlaybackButtons");
    PanelButton(line, "PreviousTrackButtonVideoSettings", "|<", p, &VideoSettings::PreviousTrackButtonAction, 44);
    p->PlayButtonVideoSettings = FixedPanelParts::IconButton(line, "PlayButtonVideoSettings", "Icons/playIcon", [p] {
        if (p) p->PlayButtonAction();
    });
    PanelButton(line, "NextFrameButtonVideoSettings", ">|", p, &VideoSettings::NextFrameButtonAction, 44);
    FixedPanelParts::TrackTimeStrip track = FixedPanelParts::TimeStrip(line, "VideoSettings", [p] {
        if (p) p->PlaybackSliderVideoSettingsChanged();
    });
    // The slider and its two labels are made together by TimeStrip; SetControls passes the same
    // three to ShowTrackTime, and the slider alone serves for seeking.
    p->PlaybackSliderVideoSettings = track.slider;
    p->TimePlayedLabelVideoSettings = track.played;
    p->TimeLeftLabelVideoSettings = track.left;
    p->VideoSoundButton = PanelButton(line, "VideoSoundButton", "Video Sound", p, &VideoSettings::VideoSoundButtonAction, 150);
    return go;
}
