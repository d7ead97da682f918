// The user interface's side of the piano-roll editor: the switch into and out of editing, the
// editor panel's height and slide, the time bar and the editor's cursors.

#include <algorithm>

#include "app/SceneSingleton.h"
#include "editor/EditorButtons.h"
#include "editor/NoteOperations.h"
#include "platform/devices/cursor.h"
#include "platform/devices/input.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/scene.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/ui.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/shell/ModalWindowAlert.h"
#include "ui/shell/SettingsIndicator.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/BarAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {
// The editor's cursor pictures, loaded when a cursor is first asked for.
void LoadEditorCursors(UIManager& ui) {
    // One texture stands for the whole set, since all of them are loaded in the same pass. If this
    // one is still null, the next request loads the set again.
    if (ui.CursorAddTexture) return;
    // Each pair holds the address of a member of the interface, so the loop below fills the
    // members themselves.
    const std::pair<std::shared_ptr<Texture>*, const char*> cursors[] = {
        {&ui.CursorDragEndsTexture, "Cursors/CursorDragEnds"},
        {&ui.CursorDragEndsHorizontalTexture, "Cursors/CursorDragEndsHorizontal"},
        {&ui.CursorMoveTexture, "Cursors/CursorMove"},
        {&ui.CursorAddTexture, "Cursors/CursorAdd"},
        {&ui.CursorDragEndsTextureRetina, "Cursors/CursorDragEndsRetina"},
        {&ui.CursorDragEndsHorizontalTextureRetina, "Cursors/CursorDragEndsHorizontalRetina"},
        {&ui.CursorMoveTextureRetina, "Cursors/CursorMoveRetina"},
        {&ui.CursorAddTextureRetina, "Cursors/CursorAddRetina"},
    };
    for (const auto& [texture, name] : cursors) *texture = Texture::Load(name);
}
}  // namespace

// Picks the picture and hotspot for a cursor kind, and calls the platform only when the picture
// differs from the one in use. The hotspots of the large pictures are twice those of the small
// ones, so both point at the same spot of the drawing.
void UIManager::SetCursor(CursorKind kind) {
    const float dpi = UIScreen::dpi();
    // A screen that reports no density counts as factor 1. At 220 dpi the factor is about 2.06 and
    // the large pictures are used; at 214 it is exactly 2 and the small ones remain.
    const float f = dpi > 0 ? dpi / 107 : 1;
    const bool large = f > 2;
    // Held as a shared pointer, so the old picture can still be compared after cursorTexture is
    // reset or replaced.
    const std::shared_ptr<Texture> before = cursorModeSoftware ? cursorTexture : nullptr;
    if (kind == CursorKind::Default) {
        cursorModeSoftware = false;
        cursorTexture.reset();
        cursorHotspot = {0, 0};
        // Hovering asks every frame; the platform cursor changes only with the picture.
        if (before || Cursor::Current().custom) Cursor::ShowDefault();
        return;
    }
    cursorModeSoftware = true;
    LoadEditorCursors(*this);
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    // Matters for DragEnd alone: note ends move sideways in these directions. Without a scene the
    // vertical picture is used.
    const bool horizontal = s && (s->AnimationDirection == "left" || s->AnimationDirection == "right");
    switch (kind) {
        case CursorKind::Add:
            cursorTexture = large ? CursorAddTextureRetina : CursorAddTexture;
            cursorHotspot = large ? Vector2{16, 16} : Vector2{8, 8};
            break;
        case CursorKind::Move:
            cursorTexture = large ? CursorMoveTextureRetina : CursorMoveTexture;
            cursorHotspot = large ? Vector2{18, 18} : Vector2{9, 9};
            break;
        case CursorKind::DragEnd:
            if (horizontal) {
                cursorTexture = large ? CursorDragEndsHorizontalTextureRetina : CursorDragEndsHorizontalTexture;
                cursorHotspot = large ? Vector2{14, 14} : Vector2{7, 7};
            } else {
                cursorTexture = large ? CursorDragEndsTextureRetina : CursorDragEndsTexture;
                cursorHotspot = large ? Vector2{14, 10} : Vector2{7, 5};
            }
            break;
        default:
            return;
    }
    // A picture that failed to load leaves the current platform cursor in place.
    if (cursorTexture && cursorTexture != before)
        Cursor::ShowImage(cursorTexture->ToImage(), static_cast<int>(cursorHotspot.x), static_cast<int>(cursorHotspot.y));
}

// Shows the time bar at the pointer, or hides it. Hiding also sets TimeBarTime to -1, the mark for
// no bar that UpdateMIDIEditorInterface checks. Showing leaves the time to the caller, as
// OnAreaClickRelease does, because this method sets just the position.
void UIManager::UpdateEditorTimeBar(bool show) {
    if (EditorTimeBar) EditorTimeBar->SetActive(show);
    if (!show) {
        if (NoteOperations* ops = NoteOperations::Instance.Get()) ops->TimeBarTime = -1;
        return;
    }
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    NoteOperations* ops = NoteOperations::Instance.Get();
    if (!s || !EditorTimeBar || !ops) return;
    const float w = s->BarLineWidthConstant * s->cameraSizeScaler;
    const Vector3 p = ops->PointerPoint();
    const bool horizontal = s->AnimationDirection == "right" || s->AnimationDirection == "left";
    Transform* t = EditorTimeBar->transform();
    // When notes move sideways the bar is an upright line over the roll's height: with scene
    // height 10 and animation height 8 its centre is at y 6 and it spans 2 to 10. Otherwise it is
    // a level line across the whole scene at the pointer's y.
    if (horizontal) {
        t->localPosition = {p.x, s->sceneHeight - 0.5f * s->animationHeight, -1};
        t->localScale = {w, s->animationHeight, 1};
    } else {
        t->localPosition = {0, p.y, -1};
        t->localScale = {s->sceneWidth, w, 1};
    }
    if (Handle<SpriteRenderer> sr = EditorTimeBar->GetComponent<SpriteRenderer>()) {
        // Drawn as the bar lines are, with their square sprite and material, taken when first shown.
        if (!sr->sprite) {
            sr->sprite = Sprite::Load("SquareTonelume");
            if (std::shared_ptr<Material> material = Material::TryLoad("BarLineMaterial")) sr->SetSharedMaterial(material);
        }
        MaterialPropertyBlock block;
        // The block is filled from the renderer first, so properties that aren't set below keep
        // their values.
        sr->GetPropertyBlock(block);
        // Describes the line and not the notes' travel: sideways notes have an upright bar, hence
        // 0.
        block.SetFloat("_IsHorizontal", horizontal ? 0.0f : 1.0f);
        block.SetColor("_BaseColor", Color(0.4117647f, 0.682353f, 1, 1));
        block.SetFloat("_EdgeOpacity", 0);
        sr->SetPropertyBlock(block);
    }
}

// Flips the editing mode, then brings the toolbar, scene, keyboard and playback into line with it.
// The flag changes first because the methods called afterwards read it. The same steps serve
// entering and leaving, with the differences chosen by the local copy in editing.
void UIManager::MIDIEditorButtonAction() {
    Log("MIDIEditorButtonAction");
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    s->MIDIEditingOn = !s->MIDIEditingOn;
    const bool editing = s->MIDIEditingOn;

    // The toolbar, hosted by the settings panel (desktop) or the settings indicator (phones); the
    // host keeps its own references, by which its refreshes reach the toolbar.
    ::SettingsPanelClass* frame = s->UseDesktopUI ? SettingsPanelClass.Get() : nullptr;
    ::SettingsIndicator* indicator = s->UseDesktopUI ? nullptr : SettingsIndicator.Get();
    // On phones the indicator's main content is preferred, and its panel is the fallback. With no
    // host at all the toolbar is left alone, but the mode switch still goes through.
    GameObject* host = s->UseDesktopUI ? SettingsPanel.Get()
                                       : (indicator && indicator->MainContent ? indicator->MainContent.Get()
                                                                              : SettingsIndicatorPanel.Get());
    // Writes the toolbar's root and component to the interface and to its host in one go. Passing
    // null for both clears every copy, so neither side keeps a reference to the toolbar destroyed
    // just before.
    auto store = [&](Handle<GameObject> root, Handle<::EditorButtons> bar) {
        MIDIEditorButtons = root;
        EditorButtons = bar;
        if (frame) frame->MIDIEditorButtons = root, frame->EditorButtons = Handle<Component>(bar.Get());
        if (indicator) indicator->MIDIEditorButtons = root, indicator->EditorButtons = Handle<Component>(bar.Get());
    };
    if (host) {
        if (!editing) {
            if (MIDIEditorButtons) Destroy(MIDIEditorButtons);
            store(nullptr, nullptr);
        } else if (!MIDIEditorButtons) {
            Handle<GameObject> bar =
                Instantiate(s->UseDesktopUI ? "UI/EditorButtonsDesktop" : "UI/EditorButtons", host->transform());
            if (bar) {
                bar->transform()->localScale = {1, 1, 1};
                RectTransform* rt = GetRect(bar.Get());
                // Zero offsets put the toolbar's edges exactly on its anchors.
                rt->SetOffsetMin({0, 0});
                rt->SetOffsetMax({0, 0});
                // The indicator's row lays its children out side by side; the toolbar keeps its own
                // anchors over its host instead of taking a place in that row past the window's edge.
                Handle<LayoutElement> own = bar->GetComponent<LayoutElement>();
                if (!own) own = bar->AddComponent<LayoutElement>();
                own->ignoreLayout = true;
                store(bar, bar->GetComponent<::EditorButtons>());
            }
        }
    }

    s->SetAspect(false, true, false);
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    NoteAnimation* na = NoteAnimation::Instance.Get();
    // The roll shows the notes bare: no saber over the keys, no picture inside the notes, each note
    // in its editor colour.
    SetOverlayColor();
    if (keyboard) {
        // The user's own settings still count: leaving the editor brings back the saber and the
        // note texture only where they are switched on.
        if (keyboard->keyboardSaber) keyboard->keyboardSaber->SetActive(!editing && s->KeyboardSaberOn);
        if (keyboard->NoteTexture) keyboard->NoteTexture->SetActive(!editing && s->NoteTextureOn);
        keyboard->UpdateNoteTextureSampling();
    }
    if (editing) {
        if (keyboard) keyboard->TurnOffAllLights();
        if (EditorBackground) EditorBackground->SetActive(true);
    } else {
        // The selection belongs to the editor and would otherwise stay marked on the notes after
        // leaving.
        if (na) na->DeselectAllNotes();
        if (EditorBackground) EditorBackground->SetActive(false);
        // The built-in players dropped their frames while hidden; the saber and the note texture
        // show their frames again.
        if (keyboard && !s->GetUseAVProVideo()) {
            keyboard->StartCoroutine(keyboard->SetSaberFrameWhenReady());
            keyboard->StartCoroutine(keyboard->SetTextureFrameWhenReady());
        }
    }
    NoteOperations* ops = NoteOperations::Instance.Get();
    // A zoom of 0 or more is kept when the editor is opened again; a negative one calls for
    // SetEditorZoom.
    if (s->EditorZoom < 0 && ops) ops->SetEditorZoom();
    // Must come before UpdateMIDIEditorInterface, which would switch the bar on again if
    // TimeBarTime still held a time from the last session.
    UpdateEditorTimeBar(false);
    if (ParticleAnimation* particles = ParticleAnimation::Instance.Get())
        particles->StartCoroutine(particles->ClearParticles());
    s->SetBloom(0.45f);
    if (Background* background = Background::Instance.Get()) background->ToggleBackground();
    // Each switch starts with adding turned off, and this happens before UpdateMIDIEditorInterface
    // refreshes the toolbar's add button.
    s->AddNotesOn = false;
    if (BarAnimation* bars = BarAnimation::Instance.Get()) bars->UpdateBars();
    if (keyboard) keyboard->UpdateKeyGuides();
    UpdateMIDIEditorInterface();
    if (keyboard) keyboard->ToggleKeyboard();
    s->ClickCreatesNote = !editing;
    s->SetPhysicalAnimationSpeed();
    if (keyboard) keyboard->SetKeyboardBaseColor();
    if (editing && !s->visualizationPlaying) StartVisualization();
    if (na) na->NoteSizeFactor = 1;
    if (MIDIControl* m = MIDIControl::Instance.Get())
        m->StartCoroutine(m->SeekToTrackTime(true, true, false, false, false, true));
    // Without this, an editor picture could stay on the pointer after the editor has closed.
    SetCursor(CursorKind::Default);
    if (Preferences* prefs = Preferences::Instance.Get()) prefs->SaveSettings();
    if (TooltipManagerObject)
        if (Handle<TooltipHost> tip = TooltipManagerObject->GetComponent<TooltipHost>()) tip->Hide();
}

// Compares text at the start of the path only, so both paths must be written in the same form. An
// empty samples path is ruled out first, since an empty prefix would match every piece.
bool UIManager::PieceIsSample() const {
    MIDIControl* m = MIDIControl::Instance.Get();
    if (!m || sampleMIDIFilesPath.empty()) return false;
    return m->GetMIDIPath().rfind(sampleMIDIFilesPath, 0) == 0;
}

void UIManager::SamplePieceAlert() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    // The settings window hosts the editor's toolbar: it stays.
    OpenModalAlertWindow(true, false, false, false, false, false, true, 18, false, false, std::nullopt, true);
    ::ModalWindowAlert* alert = ModalWindowAlert.Get();
    if (!alert) return;
    // An untitled piece is named by its MIDI file.
    const std::string title = s ? (s->Title.empty() ? s->MIDIFile : s->Title) : std::string();
    if (Label* t = alert->modalWindowTitle.Get()) t->SetText("Sample Piece");
    if (Label* t = alert->modalWindowTextComponent.Get())
        t->SetText("<b>" + title +
                   "</b>\n\nis a sample piece. Its edits are kept in the app's copy of the sample until the app "
                   "starts again, which restores the sample pieces.\n\nThe MIDI file of a sample piece can't be "
                   "exported.");
    // The button can outlive this object; the handle is tested when it is pressed, so a late press
    // does nothing.
    Handle<UIManager> self(this);
    BindWindowButton(alert->modalWindowOkButton, alert->modalWindowOkButtonText, alert->modalWindowOkButtonHighlightText,
                     "Ok", [self] {
                         if (self) self->CloseModalAlertWindow(true);
                     });
}

// Brings the panels, toolbar, pattern and video into line with the current mode without changing
// it, so it can be called again within a mode.
void UIManager::UpdateMIDIEditorInterface() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    const bool editing = s->MIDIEditingOn;
    // Passed panels are active outside the editor and hidden inside it, despite the lambda's name.
    auto show = [editing](const Handle<GameObject>& panel) {
        if (panel) panel->SetActive(!editing);
    };
    if (s->UseDesktopUI) {
        if (::SettingsPanelClass* frame = SettingsPanelClass.Get(); frame && SettingsPanel) {
            show(frame->RecordButtonPanel);
            show(frame->ParentPanel);
            show(frame->PlaybackControlsPanel);
            // The roll takes the whole window: the side column and the bar above the scene would
            // cover its notes, and the toolbar carries the transport, the times and Back.
            show(frame->PlaybackControls);
            if (frame->BackgroundImage)
                if (Transform* column = frame->BackgroundImage->transform()->parent())
                    column->gameObject()->SetActive(!editing);
        }
    } else if (::SettingsIndicator* indicator = SettingsIndicator.Get()) {
        show(indicator->LeftPanel);
        show(indicator->RightPanel);
        show(indicator->NavigationPanel);
        show(indicator->PlaybackControlsPanel);
    }
    // When leaving, MIDIEditorButtonAction has normally cleared these references already.
    if (MIDIEditorButtons && EditorButtons) {
        MIDIEditorButtons->SetActive(editing);
        EditorButtons->UpdateAddNotesButton();
    }
    BarAnimation* bars = BarAnimation::Instance.Get();
    // The old pattern goes in both modes: on leaving it must disappear, and on a repeated refresh
    // DrawEditorPattern would add a second one over it.
    if (bars && bars->EditorPatternObject)
        if (NoteAnimation* na = NoteAnimation::Instance.Get()) na->RemoveAllChildren(bars->EditorPatternObject.Get());
    KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get();
    if (editing) {
        const NoteOperations* ops = NoteOperations::Instance.Get();
        // A bar placed earlier comes back at the position it had; -1 means that none is set.
        if (ops && ops->TimeBarTime != -1 && EditorTimeBar) EditorTimeBar->SetActive(true);
        UpdateMIDIEditorInterfaceTop();
        UpdateVideoForMIDIEditor();
        if (bars) bars->DrawEditorPattern();
    } else {
        if (keyboard) keyboard->SetKeyboardPositionAndScale();
        // The editor may have switched the performance video's renderer off; outside it the video shows.
        EnableVideoMeshRenderer();
    }
}

// Works out the editor panel's height in canvas units and again in scene units, then places the
// panel and the keyboard. The order matters, since UpdateMIDIEditorInterfacePosition reads the
// height set here.
void UIManager::UpdateMIDIEditorInterfaceTop() {
    SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s) return;
    const float H = SettingsCanvas ? GetRect(SettingsCanvas.Get())->height() : 0;
    // Fixed on the desktop and about a quarter of the canvas on phones: a canvas 800 high gives
    // 202.
    EditorInterfacePixelHeight = s->UseDesktopUI ? 180 : 0.25f * H + 2;
    // The panel's share of the canvas, applied to the scene: 180 of 900 in a scene 10 high gives
    // 2. Without a canvas height the result is 0, which also avoids dividing by zero.
    EditorInterfaceTop = H > 0 ? EditorInterfacePixelHeight / H * s->sceneHeight : 0;
    UpdateMIDIEditorInterfacePosition();
    if (KeyboardAnimation* keyboard = KeyboardAnimation::Instance.Get()) keyboard->SetKeyboardPositionAndScale();
}

// Slides the panel by EditorInterfacePosition, where 1 is fully open and 0 is lowered as far as
// allowed.
void UIManager::UpdateMIDIEditorInterfacePosition() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (!s || !MIDIEditorButtons || !EditorButtons || !EditorButtons->EditorInterfaceObject) return;
    RectTransform* panel = GetRect(EditorButtons->EditorInterfaceObject.Get());
    const float B = EditorButtons->MinimizeBar ? GetRect(EditorButtons->MinimizeBar.Get())->height() : 0;
    const float h = EditorInterfacePixelHeight;
    panel->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
    // Three quarters of the minimize bar's height stay out so that it can be grabbed again. With h
    // 180 and B 20, position 0 asks for 180 and gets 165, for an anchored y of -75; position 1
    // gives 90. The inner max keeps the upper limit from falling below 0, which std::clamp
    // requires.
    const float c = std::clamp((1 - s->EditorInterfacePosition) * h, 0.0f, std::max(0.0f, h - 0.75f * B));
    panel->SetAnchoredPosition({0, h / 2 - c});
}

// Applies while editing, where the video is optional; on leaving, UpdateMIDIEditorInterface
// switches it on whatever this setting says.
void UIManager::UpdateVideoForMIDIEditor() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    if (s && s->MIDIEditorVideoOn) EnableVideoMeshRenderer();
    else DisableVideoMeshRenderer();
}

// Takes the pointer through the camera when there is one, then shifts it by the canvas rectangle's
// corner. With a corner at (-400, -300), the point (500, 300) becomes (100, 0). Without a canvas
// the point is returned unshifted.
Vector2 UIManager::GetMouseCanvasPos() {
    const SceneSingleton* s = SceneSingleton::Instance.Get();
    Vector2 screen{Input::MouseX(), Input::MouseY()};
    if (s && s->mainCamera) {
        const Vector3 w = s->mainCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
        screen = {w.x, w.y};
    }
    if (!SettingsCanvas) return screen;
    const Rect r = GetRect(SettingsCanvas.Get())->rect();
    return {screen.x + r.x, screen.y + r.y};
}
