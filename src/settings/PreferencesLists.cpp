/*
 * Fills the name lists that steer how settings are saved, compared and applied; no setting's value
 * is held here. The code that walks a list strips the spaces from a name and looks the result up
 * in a field table, so "Note Shape 3D" reaches NoteShape3D. Snapshots and comparisons pass over a
 * name without a matching field and report nothing, so a misspelt entry shows up only as a setting
 * that is not kept. The lists overlap on purpose of lookup, not of storage: one setting may stand
 * in several of them, spaced in one and unspaced in another.
 */
#include "settings/Preferences.h"

// The stored lists, in the order every walk over them follows.
Preferences::Preferences() {
    // The audio list and the two lighting lists filled below have no category of their own here.
    SettingsCategories = {"Particle", "Color", "Keyboard", "Light", "Note", "Saber", "Texture", "Video",
        "Background", "Camera", "Media", "MIDI", "Glow", "App"};
    // CreateSettingsSave copies these from the live state into every snapshot, whatever its flags,
    // with one exception: "Editor Color Mode" is skipped on that walk and copied through
    // AppOnlySettings instead, where it is listed again. A new setting that belongs in each
    // snapshot goes here as well as in its group's list, since the group lists are not read by
    // that walk.
    SettingsToSave = {"Particle Opacity", "Particle Lifetime", "Particle Brightness", "Particle Count",
        "Particle Smoke Count", "Particle Streaklet Count", "Particle Size", "Particle Speed",
        "Particle Spread", "Particle Rays On", "Particle Ray Length", "Particle Ray Opacity",
        "Particle Ray Angle", "Particle Ray Spread", "Particle Turbulence", "Turbulence X", "Turbulence Y",
        "Turbulence Z", "Turbulence Octaves", "Octave Multiplier", "Streaklet Turbulence",
        "Turbulence Frequency", "Evolution Speed", "Particle Alpha Factor", "Particle Additive Factor",
        "Fire Opacity", "Smoke Opacity", "Streaklet Lifetime", "Streaklet Width", "Streaklet Opacity",
        "Streaklet Speed", "Saber Video File", "Saber Brightness", "Saber Brightness Color",
        "Saber Opacity", "Saber Position X", "Saber Scale", "Saber Speed", "Saber Threshold",
        "Saber Softness", "Saber Blend Factor", "Camera Opacity", "Camera Scale", "Camera Rotation",
        "Camera Distortion", "Camera Crop Top", "Camera Crop Bottom", "Camera Crop Left",
        "Camera Crop Right", "Camera Position Top Bottom", "Camera Position Left Right",
        "Camera Brightness", "Camera Contrast", "Camera Hue", "Camera Saturation", "Camera Framework",
        "Camera Framerate", "Camera Resolution", "Keyboard Saber On", "Keyboard Scale",
        "Keyboard Position", "Keyboard Horizontal Offset", "Keyboard Opacity", "Keyboard Base Opacity",
        "Keyboard Brightness", "MIDI Start Time Buffer", "MIDI Reverb Time", "MIDI Reverb Mix",
        "MIDI Velocity Boost On", "MIDI Velocity Boost", "Animation Speed", "Animation Direction",
        "Background On", "Note Style", "Note Dimensions", "Note Shape 3D", "Note Size",
        "Note Minimum Length", "White Black Width Ratio", "Note Opacity", "Note Position Distortion",
        "Note Corner Roundness", "Note Edge Width", "Note Depth", "Bump Texture Scale",
        "Note Texture Reflection On", "Note Reflectivity", "Keyboard On", "Note Labels On", "Particles On",
        "Main Particles On", "Particle Streaklets On", "Particle Smoke On", "Lights On", "Light Glow On",
        "Light Rays On", "Bright Center Lights On", "Light Glow Scale", "Light Glow Strength",
        "Light Ray Opacity", "Bright Center Scale", "Bright Center Opacity", "Lights Above Video",
        "Artificial Shadows On", "Note Texture On", "Glow Master On", "Note Glow On", "Glow Brightness",
        "Glow Intensity", "Glow Scatter", "Glow Opacity", "Glow Size", "Bloom On", "Bloom Intensity",
        "Bloom Scatter", "Bloom Threshold", "Bloom Affects Particles", "Note Outline On", "Outline Width",
        "Outline Depth", "Outline Color", "Outline Blend", "Outline Brightness", "Note Light 1 On",
        "Note Light 1 Intensity", "Note Light 1 Angle X", "Note Light 1 Angle Y", "Note Light 2 On",
        "Note Light 2 Intensity", "Note Light 2 Angle X", "Note Light 2 Angle Y", "Note Light Ambient",
        "Note Label Size", "Note Label Opacity", "Notes On", "Bar Lines On", "Bar Lines Opacity",
        "Key Guides On", "Key Guides Opacity", "Key Labels On", "Key Labels Mode", "Key Labels Opacity",
        "Key Signature On", "Time Signature On", "Notes Position", "Sustain Hold On",
        "Keyboard Sustain Hold On", "Video Transform Box On", "Editor Color Mode"};
    // None of these is in SettingsToSave, because colours are also kept per timed scheme. Each has
    // a "...Saved" partner in ColorSaveSettings except "Use Channel For Track Color", which has no
    // scheme array in a piece.
    ColorSettingsVariables = {"Color Mode", "Gradient Direction", "Key Color", "Pitch Colors",
        "Gradient Colors", "Gradient Points", "Track Colors", "Number Of Tracks",
        "Number Of Gradient Colors", "Use Channel For Track Color", "Track Divide Points",
        "Track Color Mode", "Random Track Color On", "Random Number Of Channels"};
    // One name for each of the eighteen scheme arrays of a piece. Entry i of every array belongs
    // to scheme i, so the arrays must stay equally long. Each name contains "Save", which lets it
    // through the snapshot filters even when the live state has no field of that name.
    // "PitchColorsSaved" has a second role: its presence in the names given to ApplySaveSettings
    // is what allows the schemes to be rebuilt.
    ColorSaveSettings = {"ColorModeSaved", "ColorSaveTimes", "GradientDirectionSaved",
        "BackgroundColorSaved", "BackgroundChangesColorSaved", "KeyColorSaved", "SaberColorSaved",
        "CustomSaberColorOnSaved", "PitchColorsSaved", "GradientColorsSaved", "GradientPointsSaved",
        "TrackColorsSaved", "NumberOfTracksSaved", "NumberOfGradientColorsSaved", "TrackDividePointsSaved",
        "TrackColorModeSaved", "RandomTrackColorOnSaved", "RandomNumberOfChannelsSaved"};
    // CreateSettingsSave copies these only when asked for preferences, so a plain snapshot leaves
    // them at the record's defaults. Two get special treatment: "Aspect Ratio" is replaced by the
    // aspect from before the render while the Create Video panel exists, and "Render Framerate" is
    // not taken over from the old key-value store.
    AppOnlySettings = {"Record MIDI", "Record Audio", "Use MIDI Jack", "Live MIDI Delay",
        "Live MIDI Delay On", "Load Sample Pieces", "Aspect Ratio", "Render Aspect Ratio", "Resolution",
        "Framerate", "Render Framerate", "Render Video Codec", "Render Audio Codec", "Render Transparent",
        "Render Extension", "Play External Notes", "Video Resolution", "Video Quality", "Render Audio",
        "Render Volume Boost", "Use Movie Capture", "Editor Color Mode", "Use AV Pro Video",
        "MIDI Editor Video On", "Show Render Preview", "Show Welcome At Launch", "Tooltips On",
        "Use Desktop UI", "Minimize Visual On", "MIDI Sound", "Aspect Guide On", "Sync Window Length",
        "Auto Sync Threshold"};
    // All of these are in SettingsToSave too, apart from "Outline Notes On". That is a different
    // name from "Note Outline On", also listed here, and the two lead to different fields.
    NoteSettingsVariables = {"Notes On", "Animation Speed", "Animation Direction", "Note Style",
        "Outline Notes On", "Note Size", "Note Minimum Length", "White Black Width Ratio", "Note Opacity",
        "Note Corner Roundness", "Note Edge Width", "Note Depth", "Bump Texture Scale", "Note Labels On",
        "Note Dimensions", "Note Shape 3D", "Note Texture Reflection On", "Note Reflectivity",
        "Note Outline On", "Outline Width", "Outline Depth", "Outline Color", "Outline Blend",
        "Outline Brightness", "Note Light 1 On", "Note Light 1 Intensity", "Note Light 1 Angle X",
        "Note Light 1 Angle Y", "Note Light 2 On", "Note Light 2 Intensity", "Note Light 2 Angle X",
        "Note Light 2 Angle Y", "Note Light Ambient", "Note Label Size", "Note Label Opacity",
        "Notes Position", "Bar Lines On", "Bar Lines Opacity", "Key Signature On", "Time Signature On",
        "Sustain Hold On"};
    // A subset of the note list, in the same order; a lighting setting added to one belongs in the
    // other.
    NoteLightingVariables = {"Note Light 1 On", "Note Light 1 Intensity", "Note Light 1 Angle X",
        "Note Light 1 Angle Y", "Note Light 2 On", "Note Light 2 Intensity", "Note Light 2 Angle X",
        "Note Light 2 Angle Y", "Note Light Ambient"};
    // "Keyboard Saber On" is grouped with the saber settings instead.
    KeyboardSettingsVariables = {"Keyboard On", "Key Guides On", "Key Guides Opacity", "Key Labels On",
        "Key Labels Mode", "Key Labels Opacity", "Keyboard Sustain Hold On", "Keyboard Scale",
        "Keyboard Position", "Keyboard Horizontal Offset", "Keyboard Opacity", "Keyboard Base Opacity",
        "Keyboard Brightness"};
    // The first nine are also the targets of renamed keys in TransferOldPreferences, so renaming
    // one here means changing that table too.
    LightSettingsVariables = {"Lights On", "Light Glow On", "Light Rays On", "Bright Center Lights On",
        "Light Glow Scale", "Light Glow Strength", "Light Ray Opacity", "Bright Center Scale",
        "Bright Center Opacity", "Lights Above Video", "Artificial Shadows On"};
    // The four switches lead; the rest follow the order in which SettingsToSave begins.
    ParticleSettingsVariables = {"Particles On", "Main Particles On", "Particle Streaklets On",
        "Particle Smoke On", "Particle Opacity", "Particle Lifetime", "Particle Brightness",
        "Particle Count", "Particle Smoke Count", "Particle Streaklet Count", "Particle Size",
        "Particle Speed", "Particle Spread", "Particle Rays On", "Particle Ray Length",
        "Particle Ray Opacity", "Particle Ray Angle", "Particle Ray Spread", "Particle Turbulence",
        "Turbulence X", "Turbulence Y", "Turbulence Z", "Turbulence Octaves", "Octave Multiplier",
        "Streaklet Turbulence", "Turbulence Frequency", "Evolution Speed", "Particle Alpha Factor",
        "Particle Additive Factor", "Fire Opacity", "Smoke Opacity", "Streaklet Lifetime",
        "Streaklet Width", "Streaklet Opacity", "Streaklet Speed"};
    // The two tempo names are in neither SettingsToSave nor AppOnlySettings, unlike the five
    // before them.
    MIDISettingsVariables = {"MIDI Reverb Time", "MIDI Reverb Mix", "MIDI Start Time Buffer",
        "MIDI Velocity Boost On", "MIDI Velocity Boost", "Tempo Override On", "Tempo BPM"};
    // The media list holds the same setting as "AudioTimeOffset"; both spellings give one field
    // name once the spaces are gone.
    AudioSettingsVariables = {"Audio Time Offset"};
    // These are spelled as the fields are, without spaces. "NotePositionDistortion" and
    // "VideoTransformBoxOn" also stand in SettingsToSave in their spaced form, so a search for one
    // spelling misses the other.
    VideoSettingsVariables = {"VideoOpacity", "VideoScale", "VideoRotation", "VideoDistortion",
        "NotePositionDistortion", "VideoCropTop", "VideoCropBottom", "VideoCropLeft", "VideoCropRight",
        "VideoBrightness", "VideoContrast", "VideoHue", "VideoSaturation", "VideoTransformBoxOn",
        "VideoPositionTopBottom", "VideoPositionLeftRight", "VideoTimeOffset"};
    // The same names, in the same order, as the camera run inside SettingsToSave.
    CameraSettingsVariables = {"Camera Opacity", "Camera Scale", "Camera Rotation", "Camera Distortion",
        "Camera Crop Top", "Camera Crop Bottom", "Camera Crop Left", "Camera Crop Right",
        "Camera Position Top Bottom", "Camera Position Left Right", "Camera Brightness", "Camera Contrast",
        "Camera Hue", "Camera Saturation", "Camera Framework", "Camera Framerate", "Camera Resolution"};
    // The live state keeps the image path as BackgroundFile, and saving a piece copies it into
    // BackgroundImageFile. "BackgroundChangesColor" is copied by name into snapshots taken for
    // preferences.
    BackgroundSettingsVariables = {"Background On", "BackgroundColor", "BackgroundImageOn",
        "BackgroundImageOpacity", "BackgroundImageScale", "BackgroundImageRotation",
        "BackgroundImagePositionLeftRight", "BackgroundImagePositionTopBottom", "BackgroundImageFile",
        "BackgroundImageBrightness", "BackgroundImageContrast", "BackgroundImageHue",
        "BackgroundImageSaturation", "BackgroundImageCropTop", "BackgroundImageCropBottom",
        "BackgroundImageCropLeft", "BackgroundImageCropRight", "BackgroundType", "BackgroundColorOn",
        "BackgroundChangesColor"};
    // "Title" and "Composer" must keep this spelling: ApplySaveSettings compares against it when
    // told to leave them alone.
    MediaSettingsVariables = {"MIDIFile", "AudioFile", "VideoFile", "MIDISoundOn", "AudioSoundOn",
        "VideoSoundOn", "AudioTimeOffset", "Title", "Composer", "Key", "KeyQuality", "AtonalAccidentals"};
    // The last two are absent from SettingsToSave; their per-scheme values are SaberColorSaved and
    // CustomSaberColorOnSaved.
    SaberSettingsVariables = {"Keyboard Saber On", "Saber Video File", "Saber Brightness",
        "Saber Brightness Color", "Saber Opacity", "Saber Scale", "Saber Position X", "Saber Speed",
        "Saber Threshold", "Saber Softness", "Saber Blend Factor", "Saber Color", "Custom Saber Color On"};
    // All of these are in SettingsToSave as well, though the bloom names come in another order
    // there.
    GlowSettingsVariables = {"Glow Master On", "Note Glow On", "Glow Brightness", "Glow Intensity",
        "Glow Scatter", "Glow Opacity", "Glow Size", "Bloom On", "Bloom Scatter", "Bloom Threshold",
        "Bloom Intensity", "Bloom Affects Particles"};
    // "Bump Texture Scale" and "Note Texture Reflection On" belong to the note list, not to this
    // one.
    TextureSettingsVariables = {"NoteTextureFile", "NoteTextureOn", "TextureMovesWithNotes",
        "RandomizeTexture", "TextureEmbossOn", "TextureEmbossBlur", "TextureEmbossDepth",
        "TextureOriginalOpacity", "TextureCutOutOn", "TextureCutOutThreshold", "TextureCutOutOpacity",
        "TextureLight1On", "TextureLight1Intensity", "TextureLight1AngleX", "TextureLight1AngleY",
        "TextureLight2On", "TextureLight2Intensity", "TextureLight2AngleX", "TextureLight2AngleY",
        "TextureLightAmbient", "NoteTextureOpacity", "NoteTextureBlendColor", "NoteTextureScale",
        "NoteTextureRotation", "NoteTexturePositionTopBottom", "NoteTexturePositionLeftRight",
        "NoteTextureBrightness", "NoteTextureContrast", "NoteTextureHue", "NoteTextureSaturation",
        "NoteTextureMirroring"};
    // Repeats the nine light names of the texture list, as NoteLightingVariables does for notes.
    TextureLightingVariables = {"TextureLight1On", "TextureLight1Intensity", "TextureLight1AngleX",
        "TextureLight1AngleY", "TextureLight2On", "TextureLight2Intensity", "TextureLight2AngleX",
        "TextureLight2AngleY", "TextureLightAmbient"};
}
