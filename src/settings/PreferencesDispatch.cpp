// The apply-to-scene dispatcher: after a setting's field holds its new value, persist it, call the
// managers that show it (chosen by the setting's name), record an undo step and ask for the open
// panels to be refreshed.

#include <initializer_list>
#include <string_view>

#include "app/SceneSingleton.h"
#include "playback/LiveCamera.h"
#include "playback/Syncer.h"
#include "playback/MIDIControl.h"
#include "settings/Preferences.h"
#include "ui/settings_panels/MIDISettingsClass.h"
#include "ui/settings_panels/dynamic/DynamicSettingsPanelClass.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

namespace {

// What one change carries through the table. The name is held by reference, so a Dispatch must not
// outlive the call that built it. The prefs member is there because the rows start their
// coroutines on it.
struct Dispatch {
    Preferences& prefs;
    const std::string& name;
    bool sliding;
    bool restoring;
};

// Matches the whole name, case-sensitively.
bool Is(const std::string& name, std::initializer_list<std::string_view> names) {
    for (std::string_view n : names) {
        if (name == n) return true;
    }
    return false;
}

// Matches a part anywhere in the name, so short parts reach far: "Video" also matches
// "SaberVideoFile" and "MIDIEditorVideoOn". Check a new setting's name against these parts, since
// it can set off rows meant for others.
bool Has(const std::string& name, std::initializer_list<std::string_view> parts) {
    for (std::string_view p : parts) {
        if (name.find(p) != std::string::npos) return true;
    }
    return false;
}

// This and the accessors below look the instance up on every call and may give null, which is why
// the rows test each result before using it.
SceneSingleton* State() {
    return SceneSingleton::Instance.Get();
}
UIManager* Ui() {
    return UIManager::Instance.Get();
}
MIDIControl* Media() {
    return MIDIControl::Instance.Get();
}
NoteAnimation* Notes() {
    return NoteAnimation::Instance.Get();
}
KeyboardAnimation* Keyboard() {
    return KeyboardAnimation::Instance.Get();
}
ParticleAnimation* Particles() {
    return ParticleAnimation::Instance.Get();
}
Background* Backdrop() {
    return Background::Instance.Get();
}

// The three redraw forms and the full seek.
void Redraw() {
    // The redraw forms differ only in the first two flags: both false here, the second true for
    // OptimisedRedraw, both true for SelectionRedraw.
    if (auto* m = Media()) m->RedrawVisuals(false, false, false, true);
}
void OptimisedRedraw() {
    if (auto* m = Media()) m->RedrawVisuals(false, true, false, true);
}
void SelectionRedraw() {
    if (auto* m = Media()) m->RedrawVisuals(true, true, false, true);
}
void FullSeek(Dispatch& d) {
    // SeekToTrackTime yields a coroutine that has to be started; calling it without StartCoroutine
    // would only create it.
    if (auto* m = Media()) d.prefs.StartCoroutine(m->SeekToTrackTime(true, true, false, true, false, true));
}
void StartNoteSprites(Dispatch& d) {
    if (auto* n = Notes()) d.prefs.StartCoroutine(n->CreateNoteSprites());
}
// The open desktop settings panel shows what a step changed beside the row that asked for it.
void RefreshOpenPanel() {
    // Does nothing when the UI or its dynamic settings panel is absent.
    if (auto* ui = Ui())
        if (auto* panel = ui->DynamicSettingsPanelClass.Get()) panel->SetControls();
}

void OverlayColor() {
    if (auto* ui = Ui()) ui->SetOverlayColor();
}
void SetOverlayAndBloom() {
    if (auto* s = State()) s->SetBloom(0.45f);
    OverlayColor();
}
// Also false when there is no keyboard instance. Callers that go on with !TextureIsVideo() then
// end in StartTextureSprite, which checks for the keyboard again.
bool TextureIsVideo() {
    auto* k = Keyboard();
    return k && k->NoteTextureIsVideo();
}
void StartTextureSprite(Dispatch& d, bool forceEmboss) {
    if (auto* k = Keyboard()) d.prefs.StartCoroutine(k->MakeTextureImageSprite(forceEmboss));
}

// One rule of the table: test decides from the name, the flags and sometimes live state, and act
// does the work. Both are plain function pointers, so their lambdas cannot capture anything and
// everything they need must come through Dispatch. Tests should stay free of side effects, because
// DispatchRows runs them without acting.
struct Row {
    const char* id;
    char chain;  // rows of one letter chain: only the first that matches acts; 0 for independent rows
    bool (*test)(const Dispatch&);
    void (*act)(Dispatch&);
};

// clang-format off
const Row kRows[] = {
    {"A1", 'A', [](const Dispatch& d) { return d.name == "SaberBrightnessColor"; },
     [](Dispatch&) { OverlayColor(); }},
    {"A2", 'A', [](const Dispatch& d) { return Has(d.name, {"Color"}) && d.restoring; },
     [](Dispatch&) {
         OverlayColor();
         // Reached only while restoring; a color changed from a control does not match this row.
         // The extra redraw is limited to the two color modes named here.
         if (auto* s = State(); s && (s->ColorMode == "twelveColor" || s->ColorMode == "track")) OptimisedRedraw();
     }},
    {"B", 0, [](const Dispatch& d) {
         // These parts match anywhere in the name, while EvolutionSpeed contains none of them and
         // has to be named in full.
         return Has(d.name, {"Particle", "Turbulence", "Octave", "Streaklet", "Fire", "Smoke"}) ||
                d.name == "EvolutionSpeed";
     },
     [](Dispatch&) {
         if (auto* p = Particles()) {
             p->SetParticleTurbulence();
             p->SetEmitterProperties();
         }
     }},
    {"C", 0, [](const Dispatch& d) {
         // The two outline sizes always rebuild the sprites. Switching NoteOutlineOn does so only
         // when GetCreateOutlineSprite says yes, so this test depends on live state as well as on
         // the name.
         if (Is(d.name, {"OutlineWidth", "OutlineDepth"})) return true;
         auto* n = Notes();
         return d.name == "NoteOutlineOn" && n && n->GetCreateOutlineSprite();
     },
     [](Dispatch& d) { StartNoteSprites(d); }},
    {"D", 0, [](const Dispatch& d) { return d.name == "BumpTextureScale"; }, [](Dispatch&) { Redraw(); }},
    {"E1", 'E', [](const Dispatch& d) { return d.name == "NotesOn"; },
     [](Dispatch&) {
         if (auto* ui = Ui()) ui->NotesMasterSwitchAction();
         if (auto* n = Notes()) n->Update3DNoteSetup();
     }},
    {"E2", 'E', [](const Dispatch& d) { return d.name == "NoteStyle"; },
     [](Dispatch& d) {
         // The white key width factor is set before the sprites or the redraw that follow it.
         if (auto* n = Notes()) n->SetWhiteKeyWidthFactor();
         auto* s = State();
         // The state already holds the new style, so this looks at the style switched to. The
         // pianoRoll and outline styles rebuild the sprites; others need only a redraw.
         if (s && (s->NoteStyle == "pianoRoll" || s->NoteStyle == "outline")) {
             StartNoteSprites(d);
         } else {
             Redraw();
         }
     }},
    {"E3", 'E', [](const Dispatch& d) { return Has(d.name, {"Roundness"}) || Is(d.name, {"NoteEdgeWidth", "NoteDepth"}); },
     [](Dispatch& d) { StartNoteSprites(d); }},
    {"E4", 'E', [](const Dispatch& d) { return Is(d.name, {"NoteDimensions", "NoteShape3D"}); },
     [](Dispatch& d) {
         if (auto* n = Notes()) d.prefs.StartCoroutine(n->UpdateNoteDimensions(true, true));
     }},
    {"E5", 'E', [](const Dispatch& d) {
         // The catch-all of chain E. It must stay behind the more specific E rows, because names
         // such as NoteStyle or NoteDepth also contain "Note" and would be taken here first. Names
         // with "Texture" are left to the texture rows P and Q.
         return (Has(d.name, {"Note"}) && !Has(d.name, {"Texture"})) || Has(d.name, {"Label", "Outline", "Bar"}) ||
                Is(d.name, {"KeyboardSustainHoldOn", "WhiteBlackWidthRatio"});
     },
     [](Dispatch& d) {
         // The extra steps for single settings sit around the shared Redraw on purpose: sprites
         // and key width come before it, light positions after it.
         if (d.name == "NoteSize") StartNoteSprites(d);
         if (d.name == "WhiteBlackWidthRatio") {
             if (auto* n = Notes()) n->SetWhiteKeyWidthFactor();
         }
         Redraw();
         if (d.name == "NotePositionDistortion") {
             if (auto* k = Keyboard()) k->SetAllLightPositions();
         }
     }},
    {"F", 0, [](const Dispatch& d) { return Has(d.name, {"NoteLight"}); },
     [](Dispatch& d) {
         auto* s = State();
         if (!s) return;
         // A light setting rebuilds the sprites for 2D notes, for an outline, or for a glow whose
         // own switch and the master switch are both on. With 3D notes, no outline and
         // GlowMasterOn off, nothing is rebuilt here.
         if (s->NoteDimensions == "2D" || (s->NoteGlowOn && s->GlowMasterOn) || s->NoteOutlineOn) StartNoteSprites(d);
     }},
    {"G", 0, [](const Dispatch& d) { return Has(d.name, {"Reflect", "NoteLight"}); },
     [](Dispatch& d) {
         // NoteLight names reach this row as well as the one above, since neither belongs to a
         // chain.
         if (auto* n = Notes()) n->Update3DNoteSetup();
         // This name contains "Reflect" and so lands here; it also contains "NoteTexture" and goes
         // on to row Q for its texture frame.
         if (d.name == "NoteTextureReflectionOn") {
             if (auto* ui = Ui()) {
                 ui->ToggleNoteTexture(true);
                 ui->CheckRedrawDynamicSettings();
             }
         }
     }},
    {"H", 0, [](const Dispatch& d) { return d.name == "NoteOpacity"; }, [](Dispatch&) { OverlayColor(); }},
    {"I", 0, [](const Dispatch& d) { return d.name == "MIDISound"; },
     [](Dispatch& d) {
         auto* m = Media();
         auto* s = State();
         // Loading the soundfont is a coroutine, so the panel refresh below does not wait for it
         // to finish.
         if (m && s) d.prefs.StartCoroutine(m->SetSoundfont(s->MIDISound));
         RefreshOpenPanel();
     }},
    // The start-time buffer reaches the sequencer here only while dragging; otherwise at the next load.
    {"J", 0, [](const Dispatch& d) { return d.name == "MIDIStartTimeBuffer" && d.sliding; },
     [](Dispatch& d) {
         // The reload must come before the seek, so that the seek works on the reloaded data.
         if (auto* m = Media()) m->LoadMIDI(false, false, true);
         FullSeek(d);
     }},
    {"K", 0, [](const Dispatch& d) { return Is(d.name, {"Key", "KeyQuality", "AtonalAccidentals"}); },
     [](Dispatch& d) {
         auto* ui = Ui();
         auto* s = State();
         // Both are needed: the UI does the change, and the new value is read from the state,
         // where it was stored before the dispatch.
         if (!ui || !s) return;
         if (d.name == "Key") ui->ChangeKeyTo(s->Key);
         if (d.name == "KeyQuality") ui->ChangeQualityTo(s->KeyQuality);
         if (d.name == "AtonalAccidentals") ui->ChangeAccidentalsTo(s->AtonalAccidentals);
         RefreshOpenPanel();
     }},
    {"L1", 0, [](const Dispatch& d) { return d.name == "KeyboardOn"; },
     [](Dispatch&) { if (auto* k = Keyboard()) k->ToggleKeyboard(); }},
    {"L2", 0, [](const Dispatch& d) { return Is(d.name, {"KeyboardPosition", "KeyboardHorizontalOffset", "KeyboardScale"}); },
     [](Dispatch&) { if (auto* k = Keyboard()) k->SetKeyboardPositionAndScale(); }},
    {"L3", 0, [](const Dispatch& d) { return d.name == "KeyboardBaseOpacity"; },
     [](Dispatch&) { if (auto* k = Keyboard()) k->SetKeyboardBaseColor(); }},
    {"L4", 0, [](const Dispatch& d) { return Has(d.name, {"KeyLabels"}); },
     [](Dispatch&) { if (auto* k = Keyboard()) k->UpdateKeyLabels(); }},
    {"L5", 0, [](const Dispatch& d) { return Has(d.name, {"KeyGuides"}); },
     [](Dispatch&) { if (auto* k = Keyboard()) k->UpdateKeyGuides(); }},
    {"L6", 0, [](const Dispatch& d) { return Has(d.name, {"LightGlow"}); },
     [](Dispatch&) { if (auto* k = Keyboard()) k->UpdateLightGlow(); }},
    {"L7", 0, [](const Dispatch& d) { return Is(d.name, {"LightsAboveVideo", "ArtificialShadowsOn"}); },
     [](Dispatch&) { if (auto* k = Keyboard()) k->SetKeyboardLightsAboveBelowVideo(); }},
    {"L8", 0, [](const Dispatch& d) { return d.name == "LightsOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->LightsMasterSwitchAction(); }},
    {"L9", 0, [](const Dispatch& d) { return Is(d.name, {"LightGlowOn", "LightRaysOn", "BrightCenterLightsOn"}); },
     [](Dispatch&) { OptimisedRedraw(); }},
    {"M1", 'M', [](const Dispatch& d) { return d.name == "KeyboardSaberOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->SaberMasterSwitchAction(); }},
    {"M2", 'M', [](const Dispatch& d) { return d.name == "SaberVideoFile"; },
     [](Dispatch& d) { if (auto* k = Keyboard()) d.prefs.StartCoroutine(k->LoadSaberVideo()); }},
    {"M3", 'M', [](const Dispatch& d) { return Is(d.name, {"SaberOpacity", "SaberBrightness"}); },
     [](Dispatch&) { if (auto* k = Keyboard()) k->UpdateSaberProperties(); }},
    {"M4", 'M', [](const Dispatch& d) { return Has(d.name, {"Saber"}); }, [](Dispatch&) { OverlayColor(); }},
    {"N1", 0, [](const Dispatch& d) { return d.name == "SaberPositionX"; },
     [](Dispatch&) { if (auto* k = Keyboard()) k->SetKeyboardPositionAndScale(); }},
    {"N2", 0, [](const Dispatch& d) { return d.name == "SaberScale"; },
     [](Dispatch&) { if (auto* k = Keyboard()) k->SetSaberVideoFrame(); }},
    {"N3", 0, [](const Dispatch& d) {
         // Changes to these settings write the pieces a second time. UpdateSceneForVariable has
         // already called SavePiecesXML with false as the second argument; here it is true.
         // BackgroundColor also goes on to chain T.
         return Is(d.name, {"SaberColor", "CustomSaberColorOn", "BackgroundColor", "BackgroundChangesColor"});
     },
     [](Dispatch& d) { d.prefs.SavePiecesXML(true, true, true); }},
    {"P1", 'P', [](const Dispatch& d) { return d.name == "NoteTextureOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->ToggleNoteTextureButtonAction(); }},
    {"P2", 'P', [](const Dispatch& d) { return d.name == "NoteTextureFile"; },
     [](Dispatch& d) {
         // The load runs as a coroutine, and the redraw is requested without waiting for it to
         // end.
         if (auto* k = Keyboard()) d.prefs.StartCoroutine(k->LoadNoteTexture(false));
         Redraw();
     }},
    {"P3", 'P', [](const Dispatch& d) {
         // These names must match in full, apart from the "TextureLight" family. A NoteTexture
         // name that is not listed passes this chain by and is handled by row Q.
         return Is(d.name, {"TextureMovesWithNotes", "TextureEmbossOn", "TextureEmbossDepth", "TextureEmbossBlur",
                            "TextureCutOutOn", "TextureCutOutThreshold", "TextureCutOutOpacity",
                            "TextureOriginalOpacity"}) ||
                Has(d.name, {"TextureLight"});
     },
     [](Dispatch& d) {
         // The texture frame is set before the sprite is made or the notes are redrawn.
         if (d.name == "TextureMovesWithNotes") {
             if (auto* k = Keyboard()) k->SetNoteTextureFrame();
         }
         // A still texture gets its sprite made again. A video texture has no such step here, and
         // only TextureMovesWithNotes asks for a redraw. The emboss is forced only when its blur
         // changed.
         if (!TextureIsVideo()) {
             StartTextureSprite(d, d.name == "TextureEmbossBlur");
         } else if (d.name == "TextureMovesWithNotes") {
             Redraw();
         }
     }},
    {"Q", 0, [](const Dispatch& d) { return Has(d.name, {"NoteTexture"}) && d.name != "NoteTextureFile"; },
     [](Dispatch& d) {
         // Runs beside chain P, so NoteTextureOn gets both its switch action and a new frame.
         // NoteTextureFile is excluded by the test because P2 handles its load.
         auto* k = Keyboard();
         if (k) k->SetNoteTextureFrame();
         // The locked width is updated between the new frame and the redraw, so the redraw sees
         // both.
         if (d.name == "NoteTextureScale") {
             if (k) k->SetLockedImageWidth();
             Redraw();
         }
         // Picks out names such as NoteTextureBrightness. Only a still texture gets its sprite
         // made again for them.
         if (Has(d.name, {"Brightness", "Contrast", "Hue", "Saturation"}) && !TextureIsVideo()) {
             StartTextureSprite(d, false);
         }
     }},
    {"R", 0, [](const Dispatch& d) { return d.name == "RandomizeTexture"; }, [](Dispatch&) { Redraw(); }},
    {"S1", 0, [](const Dispatch& d) { return Is(d.name, {"GlowBrightness", "GlowOpacity", "GlowScatter", "GlowIntensity"}); },
     [](Dispatch& d) {
         // The glow is set up before the sprite coroutine starts.
         if (auto* ui = Ui()) ui->SetNoteGlow();
         StartNoteSprites(d);
     }},
    {"S2", 0, [](const Dispatch& d) { return d.name == "GlowSize"; }, [](Dispatch&) { Redraw(); }},
    {"S3", 0, [](const Dispatch& d) { return d.name == "GlowMasterOn"; },
     [](Dispatch& d) {
         StartNoteSprites(d);
         OverlayColor();
         // Bloom and the transparent bloom check belong to the master switch only; the NoteGlowOn
         // row below leaves them out. That setting also matches E5, so it redraws there as well as
         // in its own row.
         if (auto* s = State()) s->SetBloom(0.45f);
         Redraw();
         if (auto* ui = Ui()) ui->CheckRenderTransparentBloom();
     }},
    {"S4", 0, [](const Dispatch& d) { return d.name == "NoteGlowOn"; },
     [](Dispatch& d) {
         StartNoteSprites(d);
         OverlayColor();
         Redraw();
     }},
    {"S5", 0, [](const Dispatch& d) { return Has(d.name, {"Bloom"}); },
     [](Dispatch& d) {
         SetOverlayAndBloom();
         // The overlay and bloom are refreshed for every Bloom name; the render check is added
         // only for the on/off switch itself.
         if (d.name == "BloomOn") {
             if (auto* ui = Ui()) ui->CheckRenderTransparentBloom();
         }
     }},
    {"T1", 'T', [](const Dispatch& d) { return d.name == "BackgroundOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->BackgroundMasterSwitchAction(); }},
    {"T2", 'T', [](const Dispatch& d) { return d.name == "BackgroundFile"; },
     [](Dispatch&) {
         // First come the Background settings with an action of their own. T6 matches any name
         // containing "Background" and therefore has to stay last in the chain;
         // BackgroundChangesColor is one that reaches it.
         auto* b = Backdrop();
         auto* s = State();
         if (b && s) b->ChangeTrackBackgroundImageTo(s->BackgroundFile);
     }},
    {"T3", 'T', [](const Dispatch& d) { return d.name == "BackgroundImageOn"; },
     [](Dispatch& d) { if (auto* b = Backdrop()) d.prefs.StartCoroutine(b->LoadBackground()); }},
    {"T4", 'T', [](const Dispatch& d) { return d.name == "BackgroundColor"; },
     [](Dispatch&) { if (auto* m = Media()) m->ColorizeBackground(); }},
    {"T5", 'T', [](const Dispatch& d) { return d.name == "BackgroundColorOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->UpdateBackgroundMode(false); }},
    {"T6", 'T', [](const Dispatch& d) { return Has(d.name, {"Background"}); },
     [](Dispatch&) { if (auto* b = Backdrop()) b->SetBackgroundFrame(); }},
    {"U1", 'U', [](const Dispatch& d) { return d.name == "CameraFramework"; },
     [](Dispatch& d) {
         // A new framework starts the camera only while the camera view is on and a live camera is
         // active. Otherwise the value is merely stored, yet the chain is still taken, so U3 does
         // not run.
         auto* s = State();
         auto* ui = Ui();
         LiveCamera* camera = ui ? ui->ActiveLiveCamera() : nullptr;
         if (s && s->CameraViewOn && camera) d.prefs.StartCoroutine(camera->StartCamera());
     }},
    {"U2", 'U', [](const Dispatch& d) { return d.name == "CameraViewOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->ToggleCameraView(); }},
    {"U3", 'U', [](const Dispatch& d) { return Has(d.name, {"Camera"}); },
     [](Dispatch&) { if (auto* ui = Ui()) ui->UpdateCameraView(); }},
    {"V0", 'V', [](const Dispatch& d) { return d.name == "UseAVProVideo"; }, [](Dispatch&) {}},
    {"V1", 'V', [](const Dispatch& d) { return d.name == "VideoFile"; },
     [](Dispatch&) {
         auto* ui = Ui();
         auto* s = State();
         if (ui && s) ui->ChangeTrackVideoTo(s->VideoFile);
     }},
    {"V2", 'V', [](const Dispatch& d) { return d.name == "VideoTimeOffset"; },
     [](Dispatch& d) {
         // The piece is parsed again before the seek, so that the seek can use the new offset. The
         // same name also matches row Z, which moves the syncer's tracks.
         if (auto* s = State()) s->ParseCurrentPiece();
         if (auto* m = Media()) d.prefs.StartCoroutine(m->SeekPerformanceVideoTime(0, false, false));
     }},
    {"V3", 'V', [](const Dispatch& d) { return d.name == "VideoCropTop"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->UpdatePositionTopBottomFromCropTop(ui->previousCropTop); }},
    {"V4", 'V', [](const Dispatch& d) { return d.name == "VideoTransformBoxOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->ToggleVideoTransformBox(); }},
    {"V5", 'V', [](const Dispatch& d) { return Has(d.name, {"Video"}); },
     [](Dispatch&) { if (auto* ui = Ui()) ui->UpdateVideoFrame(); }},
    {"W", 0, [](const Dispatch& d) { return Has(d.name, {"Tempo"}); },
     [](Dispatch& d) {
         if (d.name == "TempoBPM") {
             // Entering a tempo switches the override on. The flag is written straight to the
             // state, with no dispatch of its own, so both panels have to be refreshed by hand to
             // show it, and it must be set before UpdateTempo starts below.
             if (auto* s = State()) s->TempoOverrideOn = true;
             RefreshOpenPanel();
             if (auto* ui = Ui())
                 if (auto* midi = ui->MIDISettingsClass.Get()) midi->SetControls();
         }
         if (auto* m = Media()) d.prefs.StartCoroutine(m->UpdateTempo());
     }},
    {"X", 0, [](const Dispatch& d) { return Has(d.name, {"Reverb"}); },
     [](Dispatch&) {
         // The synth takes the new reverb first, then the optimised redraw follows.
         if (auto* m = Media()) m->UpdateSynthReverb();
         OptimisedRedraw();
     }},
    {"Y1", 0, [](const Dispatch& d) { return d.name == "LiveMIDIDelayOn"; },
     [](Dispatch&) {
         // Whichever way it was switched, queued events must not replay later.
         if (auto* m = Media()) {
             m->DelayedSustainEvents.clear();
             m->DelayedNoteEvents.clear();
         }
     }},
    {"Y2", 0, [](const Dispatch& d) { return d.name == "UseMIDIJack"; },
     [](Dispatch&) { if (auto* m = Media()) m->UseMIDIJackUpdate(); }},
    {"Y3", 0, [](const Dispatch& d) { return d.name == "AudioTimeOffset"; },
     [](Dispatch& d) {
         // As with the video offset, the piece is parsed before seeking, but here the whole track
         // seeks rather than only the performance video.
         if (auto* s = State()) s->ParseCurrentPiece();
         FullSeek(d);
     }},
    {"Y4", 0, [](const Dispatch& d) { return d.name == "EditorColorMode"; }, [](Dispatch&) { SelectionRedraw(); }},
    {"Y5", 0, [](const Dispatch& d) { return d.name == "AnimationDirection"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->UpdateAnimationDirection(); }},
    {"Y6", 0, [](const Dispatch& d) { return d.name == "MIDIEditorVideoOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->UpdateVideoForMIDIEditor(); }},
    {"Y7", 0, [](const Dispatch& d) { return d.name == "AspectGuideOn"; },
     [](Dispatch&) { if (auto* ui = Ui()) ui->UpdateAspectGuide(); }},
    {"Z", 0, [](const Dispatch& d) {
         // The test requires the UI and its Syncer, and the act relies on this by using both
         // without checking again. Loosening the test would mean adding those checks to the act.
         auto* ui = Ui();
         return Is(d.name, {"SyncWindowLength", "AutoSyncThreshold", "VideoTimeOffset", "AudioTimeOffset"}) && ui &&
                ui->Syncer;
     },
     [](Dispatch& d) {
         Syncer* syncer = Ui()->Syncer.Get();
         syncer->SetControls();
         // SetControls runs for all four settings. A new window length also redraws the tracks, a
         // changed offset only repositions them, and AutoSyncThreshold needs neither.
         if (d.name == "SyncWindowLength") syncer->RedrawTracks(true, true);
         if (d.name == "VideoTimeOffset" || d.name == "AudioTimeOffset") syncer->SetTrackPositions();
     }},
};
// clang-format on

// The rows that act for a change, in table order.
std::vector<const Row*> Matching(const Dispatch& d) {
    // Every test runs before the first act, so what one row changes cannot alter which rows are
    // chosen. SaberVideoFile, for example, gives M2 and V5: M2 takes chain M, which shuts out M4,
    // while chain V is still free.
    std::vector<const Row*> acting;
    std::string chainsTaken;
    for (const Row& row : kRows) {
        // A taken chain is skipped before its test is called. Rows with chain 0 are never skipped,
        // so several of them may act on one change.
        if (row.chain && chainsTaken.find(row.chain) != std::string::npos) continue;
        if (!row.test(d)) continue;
        acting.push_back(&row);
        // Taking the letter matters even for a row whose act is empty. UseAVProVideo matches V0,
        // which does nothing, and this is what keeps V5 from updating the video frame for it.
        if (row.chain) chainsTaken.push_back(row.chain);
    }
    return acting;
}

}  // namespace

// Lists the ids of the rows that would act, in order, without running them. The answer depends on
// live state too: rows C and Z look at the notes and the syncer, so the same name can give
// different lists. Unlike UpdateSceneForVariable, it does not filter out names containing "Save".
NameList Preferences::DispatchRows(const std::string& variableName, bool sliding, bool restoring) {
    Dispatch d{*this, variableName, sliding, restoring};
    NameList ids;
    for (const Row* row : Matching(d)) ids.emplace_back(row->id);
    return ids;
}

// The setting must already hold its new value, because the files and many rows read it from the
// live state rather than from an argument.
void Preferences::UpdateSceneForVariable(const std::string& variableName, bool sliding, bool restoring,
                                         bool updateUI) {
    // Any name containing "Save" stops here: no file is written, no row acts, and no undo step or
    // panel refresh follows.
    if (variableName.find("Save") != std::string::npos) return;

    // Writing comes before the rows act. SaveSettings catches write errors itself, so a failed
    // preferences write does not keep the scene from following the change.
    SaveSettings();
    SavePiecesXML(true, false, true);

    Dispatch d{*this, variableName, sliding, restoring};
    for (const Row* row : Matching(d)) row->act(d);

    // Dragging and restoring add no undo step. The step is recorded after the rows, so fields they
    // set themselves, such as TempoOverrideOn, already have their new values.
    if (!sliding && !restoring) {
        if (auto* state = ::SceneSingleton::Instance.Get()) state->AddUndoState();
    }
    // The numeric, string, bool and color update operations all pass false here, so refreshing
    // every control is left to callers that ask for it.
    if (updateUI) {
        if (auto* ui = ::UIManager::Instance.Get()) ui->UpdateUIControls();
    }
}
