#pragma once
// What the settings frame and the settings indicator share: the playback bar's refresh, the
// recorded-time display, the record buttons and the note editor's toolbar.

#include <string>

#include "platform/core/scene.h"

class Button;
class Label;
class LayoutElement;
class Slider;

namespace ShellControls {
// The desktop layout is in use (the state object says so).
bool DesktopLayout();
// The track position as a slider value: 0 while the track has no length.
float TrackPosition(float trackTime, float trackLength);
// EditorZoom as the zoom field shows it: a whole number, halves to the even neighbour.
std::string ZoomText(float zoom);
// Slider position, time played and time left.
void ShowTrackTime(const Handle<Slider>& slider, const Handle<Label>& played, const Handle<Label>& left);
// The play button's target image shows pause while playing, else play.
void ShowPlayState(const Handle<Button>& play);
// Play or pause icon, slider position, time played, time left and piece title.
void ShowPlayback(const Handle<Button>& play, const Handle<Slider>& slider, const Handle<Label>& played,
                  const Handle<Label>& left, const Handle<Label>& piece);
// The recorded-time text shows only while recording, and its panel takes more room then.
void ShowRecording(const Handle<Label>& text, const Handle<LayoutElement>& panel);
// Record button tints, the switches that do not react while recording, and the idle record icon.
void ShowRecordButtons(const Handle<Button>& record, std::initializer_list<Handle<Button>> lockedWhileRecording);
// The editor toolbar's slider and time labels, when the toolbar is there.
void ShowEditorTrackTime(const Handle<GameObject>& toolbar, const Handle<Component>& editorButtons);
// The editor toolbar's playback bar and zoom, when the toolbar is there.
void ShowEditorToolbar(const Handle<GameObject>& toolbar, const Handle<Component>& editorButtons);
// A slider moved by the user: the track time follows and a seek starts, unless one runs.
bool SeekFromSlider(const Handle<Slider>& slider);
void StartNextVideoFrame();
// The current piece's title on every piece label that is open (the playback bars, the editor
// toolbar, the player tab) and its files on the player tab's file buttons.
void ShowPieceLabels();
}  // namespace ShellControls
