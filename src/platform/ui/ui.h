#pragma once
// The UI toolkit: retained widgets on the scene graph, in one include.
//
//   ui_rect.h          RectTransform (anchors, pivot, offsets), Canvas, CanvasScaler, CanvasGroup,
//                      the screen the canvases fill, pixel-adjusted rects, the "UI" layer
//   ui_layout.h        layout elements, horizontal and vertical groups, fitters, immediate rebuild
//   ui_events.h        EventSystem: pointer raycasts, enter/exit/down/up/click/drag/scroll, focus
//   ui_graphic.h       Graphic, UIImage (sprite, tint, sliced, filled, preserve aspect), RectMask2D
//   ui_label.h         rich-text Label (<b>, <color>, <size>, wrapping, tabs, alignment)
//   ui_selectable.h    Selectable states, Button, Toggle, Switch
//   ui_slider.h        Slider, RangeSlider, Scrollbar, ProgressBar
//   ui_input_field.h   InputField and the clipboard
//   ui_scroll.h        ScrollRect, recycling ListView with its delegate and cells
//   ui_animation.h     Animator ("Fade-in", "Fade-out"), WindowManager, TooltipHost
//   ui_color_picker.h  ColorPicker, its views and the colour-picker window
//   ui_theme.h         the look and builders of themed controls for object templates
//   ui_draw.h          drawing the canvases through the renderer
//
// Every control works without drawing: tests build trees, send synthetic pointer and key events
// through EventSystem (or call the controls), run frames, and read the state back.

#include "platform/ui/animation.h"
#include "platform/ui/build.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/draw.h"
#include "platform/ui/event.h"
#include "platform/ui/events.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/theme.h"
