// The contents of the sixteen settings panel tables.

#include <initializer_list>

#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"

namespace {

using Texts = std::vector<std::string>;
using C = DynamicControlType;

// Moves the entry into one shared const allocation. Tables and their filtered copies can then
// point at the same object, since nothing can change it through the pointer.
DefinitionEntryPtr Make(DefinitionEntry entry) { return std::make_shared<const DefinitionEntry>(std::move(entry)); }

// An entry with a label only when one is given, as the tables write them.
DefinitionEntryPtr Labelled(const std::string& name, C type, const std::string& label) {
    // Fields are positional, so a row without a label simply ends after its type: Switch("Notes
    // On") has two fields, Switch("Note Outline On", "Outline") has three. This shortening suits
    // only rows that have nothing after the label.
    if (label.empty()) return Make({name, type});
    return Make({name, type, label});
}

// A title entry has field 0 alone and no control type, so code that walks group 0 must check an
// entry's size before reading field 1.
DefinitionGroup Title(const std::string& title) { return {Make({title})}; }
// The name becomes field 0, from which VariableName derives the variable: "Note Outline On" gives
// "NoteOutlineOn". The label plays no part in that, so changing the name points the row at another
// variable, while changing the label does not.
DefinitionEntryPtr Switch(const std::string& name, const std::string& label = "") {
    return Labelled(name, C::Switch, label);
}
DefinitionEntryPtr NameButton(const std::string& name, const std::string& label = "") {
    return Labelled(name, C::NameButton, label);
}
DefinitionEntryPtr ColorPicker(const std::string& name, const std::string& label = "") {
    return Labelled(name, C::ColorPicker, label);
}
DefinitionEntryPtr Lighting(const std::string& name, const std::string& label = "") {
    return Labelled(name, C::Lighting, label);
}
// An empty label is kept here, unlike in Labelled, because min and max must stay in fields 3 and
// 4. The limits are float parameters so that whole numbers in the tables, such as 0 and 2, are
// converted before they reach the variant, which has no int alternative.
DefinitionEntryPtr Slider(const std::string& name, const std::string& label, float min, float max) {
    return Make({name, C::Slider, label, min, max});
}
// Same five fields as Slider plus a true in field 5. Plain sliders stop at field 4, so a reader
// has to treat a missing field 5 as a case of its own.
DefinitionEntryPtr SliderX100(const std::string& name, const std::string& label, float min, float max) {
    return Make({name, C::Slider, label, min, max, true});
}
// Field 6 carries the flag of this kind of slider. The false in field 5 holds the place of the
// SliderX100 flag; without it the true would land there and turn the row into a SliderX100 one.
DefinitionEntryPtr SliderWhole(const std::string& name, const std::string& label, float min, float max) {
    return Make({name, C::Slider, label, min, max, false, true});
}
// A slider of the default range 0 to 2, with only its name.
DefinitionEntryPtr SliderPlain(const std::string& name) { return Make({name, C::Slider}); }
// Titles go in field 3 and values in field 4 as two parallel lists, so both need the same length
// and order. In the keyboard table the title "White" stands second and pairs with the second
// value, "White Keys".
DefinitionEntryPtr Segmented(const std::string& name, const std::string& label, Texts titles, Texts values) {
    return Make({name, C::SegmentedControl, label, std::move(titles), std::move(values)});
}
// The preset names follow the label one by one from field 3 on, so the entry's length varies: six
// names give nine fields. The label is stored even when empty, to keep field 3 the first name.
DefinitionEntryPtr Presets(const std::string& name, const std::string& label, std::initializer_list<const char*> names) {
    DefinitionEntry entry{name, C::PresetButton, label};
    // The explicit std::string matters: under the older variant conversion rules a bare const
    // char* could select the bool alternative instead of the text.
    for (const char* n : names) entry.emplace_back(std::string(n));
    return Make(std::move(entry));
}
// Field 0 is the sentence itself, not a setting's name. It still goes through VariableName when a
// table is filtered, so the lag note of the particle table is excluded as
// "RaysMayCauseRealtimeLag".
DefinitionEntryPtr Text(const std::string& text) { return Make({text, C::Text}); }

// Groups shared by the two note tables.
DefinitionGroup NoteLightingGroup() { return {Lighting("Note Lighting")}; }
// Each call creates new entries, so the two note tables have equal rows but not the same objects.
// The note lighting table lists the five rows after the switch again by hand, so a changed range
// has to be changed there too.
DefinitionGroup NoteOutlineGroup() {
    return {Switch("Note Outline On", "Outline"), Slider("Outline Width", "", 0, 2),
            Slider("Outline Depth", "", 0, 2),    ColorPicker("Outline Color"),
            Slider("Outline Blend", "", 0, 100),  Slider("Outline Brightness", "", 0, 3)};
}
// Opacity ranges differ from setting to setting: this one runs from 0 to 100, while "Note Opacity"
// runs from 0 to 1. Check the individual setting before copying a range from one row to another.
DefinitionGroup BarLinesGroup() {
    return {Switch("Bar Lines On", "Bar Lines"), Slider("Bar Lines Opacity", "", 0, 100)};
}
// The last three rows carry the same names as rows in the keyboard table, so "Key", "Key Quality"
// and "Atonal Accidentals" yield the same variable names in both panels.
DefinitionGroup NoteLabelsGroup() {
    return {Switch("Note Labels On", "Labels"),          Slider("Note Label Size", "Label Size", 0, 2),
            Slider("Note Label Opacity", "Label Opacity", 0, 100), NameButton("Key", "Label Key"),
            NameButton("Key Quality", "Label Quality"),  NameButton("Atonal Accidentals")};
}

// Groups shared by the two texture tables.
DefinitionGroup TextureOnGroup() { return {Switch("Note Texture On")}; }
DefinitionGroup TextureFileGroup() { return {NameButton("Note Texture File")}; }
// The 3D note table writes this same switch inside its own texture group, next to the reflectivity
// slider, so a change of name or label here has to be repeated there.
DefinitionGroup TextureReflectionGroup() { return {Switch("Note Texture Reflection On", "Texture Reflection On")}; }
// The four ranges equal those of ColorRows, but the rows are written out because their names and
// labels use different prefixes: "Note Texture Hue" is labelled "Texture Hue".
DefinitionGroup TextureColorGroup() {
    return {Slider("Note Texture Brightness", "Texture Brightness", -1, 1),
            Slider("Note Texture Contrast", "Texture Contrast", 0, 2),
            Slider("Note Texture Hue", "Texture Hue", -360, 360),
            Slider("Note Texture Saturation", "Texture Saturation", 0, 2)};
}

// The order of groups and of entries within them is the order of the table, and filtering keeps
// it. "Note Dimensions" stands first in its group in both note tables, with the same values "2D"
// and "3D". The titles of "Note Style" start with "Image:" and are paired by position with plain
// values, so "Image:OutlineNoteIcon" belongs to "outline".
DefinitionTable BuildNote2D() {
    return {Title("Note Settings"),
            {Switch("Notes On")},
            {Segmented("Note Dimensions", "", {"2D", "3D"}, {"2D", "3D"}),
             Segmented("Note Style", "",
                       {"Image:Icons/pianoRollNote", "Image:OutlineNoteIcon",
                        "Image:Icons/clearNoteIcon.imageset/clearNoteIcon x3",
                        "Image:Icons/blurredNoteIcon.imageset/blurredNoteIcon x3"},
                       {"pianoRoll", "outline", "clearCircle", "blurredCircle"}),
             Slider("Note Size", "Note Width", 0, 2), Slider("Note Corner Roundness", "Corner Size", 0, 4),
             Slider("Note Edge Width", "Edge Width", 0, 5), Slider("Note Minimum Length", "", 1, 2),
             Slider("White Black Width Ratio", "", 1, 3), Slider("Note Depth", "", 0, 6),
             Slider("Note Opacity", "", 0, 1), Slider("Note Position Distortion", "", -100, 100),
             Switch("Sustain Hold On", "Sustain Draw Hold")},
            NoteLightingGroup(),
            {Switch("Note Texture On"), Switch("Texture Moves With Notes", "Moves With Notes")},
            NoteOutlineGroup(),
            BarLinesGroup(),
            NoteLabelsGroup()};
}

// Differs from the 2D table in three places: "Note Shape 3D" replaces "Note Style", "Bump Texture
// Scale" is added after the depth, and the texture group gains the reflection switch and the
// reflectivity slider. The other rows match the 2D ones, so a change to a common row, such as the
// 0 to 4 range of "Note Corner Roundness", belongs in both.
DefinitionTable BuildNote3D() {
    return {Title("Note Settings"),
            {Switch("Notes On")},
            {Segmented("Note Dimensions", "", {"2D", "3D"}, {"2D", "3D"}),
             Segmented("Note Shape 3D", "", {"Crystal", "Gem", "Round", "Outline", "Angled"},
                       {"crystal", "gem", "round", "outline", "angled"}),
             Slider("Note Size", "Note Width", 0, 2), Slider("Note Corner Roundness", "Corner Size", 0, 4),
             Slider("Note Edge Width", "Edge Width", 0, 5), Slider("Note Minimum Length", "", 1, 2),
             Slider("White Black Width Ratio", "", 1, 3), Slider("Note Depth", "", 0, 6),
             Slider("Bump Texture Scale", "", 0, 3), Slider("Note Opacity", "", 0, 1),
             Slider("Note Position Distortion", "", -100, 100), Switch("Sustain Hold On", "Sustain Draw Hold")},
            NoteLightingGroup(),
            {Switch("Note Texture On"), Switch("Note Texture Reflection On", "Texture Reflection On"),
             Slider("Note Reflectivity", "3D Reflectivity", 0, 1),
             Switch("Texture Moves With Notes", "Moves With Notes")},
            NoteOutlineGroup(),
            BarLinesGroup(),
            NoteLabelsGroup()};
}

// The labels "Light 1 On" and so on also appear in the texture lighting table; only the "Note" or
// "Texture" in the name keeps the two sets of variables apart. The size and shape rows reuse names
// from the note tables with other limits in places: corner roundness ends at 2.5 instead of 4,
// depth at 3 instead of 6 and edge width at 4 instead of 5. A stored roundness of 3 therefore fits
// the note panels' range but not this one.
DefinitionTable BuildNoteLighting() {
    return {Title("Note Lighting Settings"),
            {Switch("Note Light 1 On", "Light 1 On"), Slider("Note Light 1 Intensity", "Light 1 Intensity", 0, 3),
             Slider("Note Light 1 Angle X", "Light 1 Angle X", -360, 360),
             Slider("Note Light 1 Angle Y", "Light 1 Angle Y", -360, 360)},
            {Switch("Note Light 2 On", "Light 2 On"), Slider("Note Light 2 Intensity", "Light 2 Intensity", 0, 3),
             Slider("Note Light 2 Angle X", "Light 2 Angle X", -360, 360),
             Slider("Note Light 2 Angle Y", "Light 2 Angle Y", -360, 360)},
            {Slider("Note Light Ambient", "Ambient Light", 0, 1)},
            {Slider("Note Size", "Note Width", 0, 2), Slider("Note Corner Roundness", "Corner Size", 0, 2.5f),
             Slider("Note Depth", "", 0, 3), Slider("Note Edge Width", "Edge Width", 0, 4),
             Slider("Note Opacity", "", 0, 1)},
            {Slider("Outline Width", "", 0, 2), Slider("Outline Depth", "", 0, 2), ColorPicker("Outline Color"),
             Slider("Outline Blend", "", 0, 100), Slider("Outline Brightness", "", 0, 3)}};
}

// "Particle Size" gives no range and so relies on the default, while its neighbours state theirs.
// "Turbulence Octaves" is the one SliderWhole row, from 1 to 4. "Bloom Affects Particles" also
// appears in the glow table under the same name, so both rows refer to one variable.
DefinitionTable BuildParticle() {
    return {Title("Particle Settings"),
            {Switch("Particles On", "Particles Master On")},
            {Switch("Main Particles On"), SliderPlain("Particle Size"), Slider("Particle Count", "", 0, 2),
             Slider("Particle Speed", "", 0, 2), Slider("Particle Lifetime", "", 0, 5)},
            {Slider("Particle Turbulence", "", 0, 2), Slider("Turbulence X", "", 0, 3),
             Slider("Turbulence Y", "", 0, 3), Slider("Turbulence Z", "", 0, 3),
             Slider("Turbulence Frequency", "", 0, 2), Slider("Evolution Speed", "", 0, 2),
             SliderWhole("Turbulence Octaves", "Turbulence Octaves", 1, 4), Slider("Octave Scale", "", 1, 2),
             Slider("Octave Multiplier", "", 0, 1), Slider("Particle Spread", "", 0, 2)},
            {Switch("Bloom Affects Particles"), Slider("Particle Opacity", "", 0, 1),
             Slider("Particle Brightness", "", 0, 2)},
            {Switch("Particle Rays On"), Text("Rays May Cause Realtime Lag"), Slider("Particle Ray Length", "", 0, 3),
             Slider("Particle Ray Opacity", "", 0, 1), Slider("Particle Ray Angle", "", -180, 180),
             Slider("Particle Ray Spread", "", 0, 180)},
            {Switch("Particle Smoke On"), Slider("Particle Smoke Count", "", 0, 2), Slider("Fire Opacity", "", 0, 1),
             Slider("Smoke Opacity", "", 0, 1)},
            {Switch("Particle Streaklets On", "Streaklets On"), Slider("Streaklet Speed", "", 0, 2),
             Slider("Streaklet Turbulence", "", 0, 2), Slider("Streaklet Opacity", "", 0, 1),
             Slider("Particle Streaklet Count", "", 0, 2), Slider("Streaklet Width", "", 0, 2),
             Slider("Streaklet Lifetime", "", 0, 2)}};
}

// Four names, such as "KeyboardScale", are written without blanks, which VariableName returns
// unchanged; their labels supply the readable text. These four are also the SliderX100 rows,
// whereas "Note Position Distortion" between them is a plain slider that the note and video tables
// list with the same range. The preset names "49" to "88" are stored as text, not as numbers.
DefinitionTable BuildKeyboard() {
    return {Title("Keyboard Settings"),
            {Switch("Keyboard On")},
            {Presets("Keyboard Presets", "", {"49", "54", "61", "73", "76", "88"}),
             SliderX100("KeyboardScale", "Scale", 0, 300), Slider("Note Position Distortion", "", -100, 100),
             SliderX100("KeyboardHorizontalOffset", "Position X", -100, 100),
             SliderX100("KeyboardPosition", "Position Y", -50, 100),
             SliderX100("KeyboardBaseOpacity", "Opacity", 0, 100)},
            {Switch("Key Guides On", "Octave Guides On"), Slider("Key Guides Opacity", "Guide Opacity", 0, 100)},
            {Switch("Key Labels On", "Labels"),
             Segmented("Key Labels Mode", "", {"Octaves", "White", "Solfege", "All"},
                       {"Octaves", "White Keys", "Solfege", "All"}),
             Slider("Key Labels Opacity", "", 0, 100), NameButton("Key", "Label Key"),
             NameButton("Key Quality", "Label Quality"), NameButton("Atonal Accidentals")},
            {Switch("Keyboard Sustain Hold On", "Sustain Hold On")}};
}

// The last group's control uses the same texts as titles and values, so rewording a title alone is
// fine for the pairing, but changing a value changes what the row stands for.
DefinitionTable BuildLight() {
    return {Title("Light Settings"),
            {Switch("Lights On", "Lights Master On")},
            {Presets("Light Presets", "", {"Lights Over Video", "Artificial Shadows"}), Switch("Light Glow On"),
             Slider("Light Glow Scale", "", 0, 2), Slider("Light Glow Strength", "Light Glow Opacity", 0, 1)},
            {Switch("Light Rays On"), Slider("Light Ray Opacity", "", 0, 1),
             Switch("Artificial Shadows On", "Artificial Shadows")},
            {Switch("Bright Center Lights On", "Bright Center On"), Slider("Bright Center Scale", "", 0, 3),
             Slider("Bright Center Opacity", "", 0, 1)},
            {Segmented("Lights Above Video", "", {"Under Video", "Above Video"}, {"Under Video", "Above Video"})}};
}

// Names and labels cross over here: "Saber Brightness Color" is labelled "Saber Brightness", while
// the row named "Saber Brightness" is labelled "Saber Intensity". Exclusions go by name, so
// "SaberBrightness" removes the row labelled "Saber Intensity".
DefinitionTable BuildSaber() {
    return {Title("Saber Settings"),
            {Switch("Keyboard Saber On", "Saber On")},
            {NameButton("Saber Video File"), Slider("Saber Brightness Color", "Saber Brightness", 0, 2),
             Slider("Saber Brightness", "Saber Intensity", 0, 2), Slider("Saber Opacity", "", 0, 100),
             Slider("Saber Position X", "", -100, 100), Slider("Saber Scale", "", 1, 200),
             Switch("Custom Saber Color On", "Custom Color On"), ColorPicker("Saber Color", "Saber Custom Color")}};
}

// Shares its title, its first three groups after the title and its colour rows with the image
// table. The middle group is written out in each, as the image version has one more switch.
DefinitionTable BuildTextureVideo() {
    return {Title("Texture Settings"),
            TextureOnGroup(),
            TextureFileGroup(),
            TextureReflectionGroup(),
            {Switch("Texture Moves With Notes", "Moves With Notes"), Switch("Randomize Texture"),
             Slider("Note Texture Opacity", "Opacity", 0, 100), Slider("Note Texture Blend Color", "Blend", 0, 100),
             Slider("Note Texture Scale", "Scale", 0, 500)},
            TextureColorGroup()};
}

// Adds to the video version the mirroring switch and, after the colour rows, the emboss and cut
// out groups. "Texture Lighting" is a Lighting row placed among the emboss controls.
DefinitionTable BuildTextureImage() {
    return {Title("Texture Settings"),
            TextureOnGroup(),
            TextureFileGroup(),
            TextureReflectionGroup(),
            {Switch("Texture Moves With Notes", "Moves With Notes"), Switch("Randomize Texture"),
             Switch("Note Texture Mirroring", "Use Mirroring"), Slider("Note Texture Opacity", "Opacity", 0, 100),
             Slider("Note Texture Blend Color", "Blend", 0, 100), Slider("Note Texture Scale", "Scale", 0, 500)},
            TextureColorGroup(),
            {Switch("Texture Emboss On", "Emboss On"), Slider("Texture Emboss Depth", "Emboss Depth", 0, 10),
             Lighting("Texture Lighting", "Emboss Lighting"),
             Slider("Texture Original Opacity", "Original RGB Opacity", 0, 100)},
            {Switch("Texture Cut Out On", "Cut Out On"), Slider("Texture Cut Out Threshold", "Cut Out Threshold", 0, 100),
             Slider("Texture Cut Out Opacity", "Cut Out Opacity", 0, 100)}};
}

// Repeats the emboss, cut out and placement rows of the image table under the same names. Only the
// range of "Note Texture Scale" differs: it ends at 200 here and at 500 there, so a stored 300
// lies beyond this slider's end.
DefinitionTable BuildTextureLighting() {
    return {Title("Texture Lighting Settings"),
            {Switch("Texture Light 1 On", "Light 1 On"),
             Slider("Texture Light 1 Intensity", "Light 1 Intensity", 0, 3),
             Slider("Texture Light 1 Angle X", "Light 1 Angle X", -360, 360),
             Slider("Texture Light 1 Angle Y", "Light 1 Angle Y", -360, 360)},
            {Switch("Texture Light 2 On", "Light 2 On"),
             Slider("Texture Light 2 Intensity", "Light 2 Intensity", 0, 3),
             Slider("Texture Light 2 Angle X", "Light 2 Angle X", -360, 360),
             Slider("Texture Light 2 Angle Y", "Light 2 Angle Y", -360, 360)},
            {Slider("Texture Light Ambient", "Ambient Light", 0, 1)},
            {Switch("Texture Emboss On", "Emboss On"), Slider("Texture Emboss Depth", "Emboss Depth", 0, 10),
             Slider("Texture Original Opacity", "Original RGB Opacity", 0, 100)},
            {Switch("Texture Moves With Notes", "Moves With Notes"), Slider("Note Texture Opacity", "Opacity", 0, 100),
             Slider("Note Texture Blend Color", "Blend", 0, 100), Slider("Note Texture Scale", "Scale", 0, 200)},
            {Switch("Texture Cut Out On", "Cut Out On"), Slider("Texture Cut Out Threshold", "Cut Out Threshold", 0, 100),
             Slider("Texture Cut Out Opacity", "Cut Out Opacity", 0, 100)},
            TextureColorGroup()};
}

// The scatter sliders have different limits, 4 for the fixed glow and 1 for the bloom, although
// the two intensity sliders both end at 4.
DefinitionTable BuildGlow() {
    return {Title("Glow Settings"),
            {Switch("Glow Master On")},
            {Switch("Note Glow On", "Fixed Glow"), Slider("Glow Intensity", "", 0, 4), Slider("Glow Scatter", "", 0, 4),
             Slider("Glow Opacity", "", 0, 1), Slider("Glow Brightness", "", 0, 2)},
            {Switch("Bloom On", "Realtime Bloom"), Slider("Bloom Intensity", "", 0, 4), Slider("Bloom Scatter", "", 0, 1),
             Slider("Bloom Threshold", "", 0, 2), Switch("Bloom Affects Particles")}};
}

// The placement, cropping and colour rows every picture layer shares, with the layer's prefix and labels.
DefinitionGroup Crops(const std::string& prefix, bool labelled) {
    // The lambda joins the texts with its own blanks, so the prefix must not end in one.
    // Crops("Background Image", true) gives "Background Image Crop Top" labelled "Crop Top";
    // Crops("Camera", false) gives "Camera Crop Top" with an empty label, still stored in field 2.
    auto crop = [&](const std::string& side) {
        return Slider(prefix + " Crop " + side, labelled ? "Crop " + side : "", 0, 100);
    };
    return {crop("Top"), crop("Bottom"), crop("Left"), crop("Right")};
}
// The two prefixes follow different rules: `prefix` gets a blank added before each word, while
// `labelPrefix` must bring its own trailing one. "Background Image" with "Image " gives
// "Background Image Hue" labelled "Image Hue".
DefinitionGroup ColorRows(const std::string& prefix, const std::string& labelPrefix) {
    // An empty prefix means no label at all, not a label made of the bare word, so the camera's
    // hue row has an empty label.
    auto label = [&](const std::string& what) { return labelPrefix.empty() ? "" : labelPrefix + what; };
    return {Slider(prefix + " Brightness", label("Brightness"), -1, 1),
            Slider(prefix + " Contrast", label("Contrast"), 0, 2), Slider(prefix + " Hue", label("Hue"), -360, 360),
            Slider(prefix + " Saturation", label("Saturation"), 0, 2)};
}

// The colour rows come before the crops here and after them in the camera and video tables. The
// "Image " in the labels tells these rows from those of the plain background colour in the last
// group.
DefinitionTable BuildBackground() {
    return {Title("Background Settings"),
            {Switch("Background On", "Background Master On")},
            {NameButton("Background File")},
            {Switch("Background Image On", "Image On"), Slider("Background Image Opacity", "Image Opacity", 0, 100),
             Slider("Background Image Scale", "Image Scale", 0, 200),
             Slider("Background Image Position Left Right", "Image Position X", -100, 100),
             Slider("Background Image Position Top Bottom", "Image Position Y", -100, 100),
             Slider("Background Image Rotation", "Image Rotation", -360, 360)},
            ColorRows("Background Image", "Image "),
            Crops("Background Image", true),
            {Switch("Background Color On", "Color On"), ColorPicker("Background Color"),
             Switch("Background Changes Color", "Dynamic Color")}};
}

// Crop and colour rows are given no labels, while the placement rows shorten theirs, as in "Camera
// Scale" labelled "Scale". The short labels recur in the video table, so only the name identifies
// a row.
DefinitionTable BuildCamera() {
    return {Title("Camera Settings"),
            {Switch("Camera View On")},
            {Slider("Camera Opacity", "Opacity", 0, 100), Slider("Camera Scale", "Scale", 0, 200),
             Slider("Camera Position Left Right", "Position X", -100, 100),
             Slider("Camera Position Top Bottom", "Position Y", -100, 100),
             Slider("Camera Rotation", "Rotation", -360, 360)},
            Crops("Camera", false),
            ColorRows("Camera", ""),
            {Segmented("Camera Framework", "", {"Builtin", "DeviceCamera"}, {"Builtin", "DeviceCamera"})}};
}

// Has the same placement rows as the camera table, with the transform box switch and two
// distortion sliders added. "Note Position Distortion" keeps its note prefix because it names the
// same variable as in the note and keyboard tables.
DefinitionTable BuildVideo() {
    return {Title("Video Settings"),
            {NameButton("Video File")},
            {Slider("Video Time Offset", "Video Time Sync", -25, 25)},
            {Slider("Video Opacity", "Opacity", 0, 100), Slider("Video Scale", "Scale", 0, 200),
             Switch("Video Transform Box On", "Transform Box On"),
             Slider("Video Position Left Right", "Position X", -100, 100),
             Slider("Video Position Top Bottom", "Position Y", -100, 100), Slider("Video Rotation", "Rotation", -360, 360),
             Slider("Video Distortion", "Distortion", -2, 2), Slider("Note Position Distortion", "", -100, 100)},
            Crops("Video", false),
            ColorRows("Video", "")};
}

// Several labels say something other than the name: "Play External Notes" is shown as "Live Sound
// On" and "MIDI Sound" as "MIDI Soundfont". The boost runs from -127 to 127 because MIDI
// velocities end at 127, so either end covers the full span.
DefinitionTable BuildMIDI() {
    return {Title("MIDI Settings"),
            {Switch("Tempo Override On", "Override Tempo"), Slider("Tempo BPM", "", 1, 600)},
            {Slider("MIDI Start Time Buffer", "", 0, 10)},
            {NameButton("MIDI Sound", "MIDI Soundfont"), Slider("MIDI Reverb Mix", "", 0, 1),
             Slider("MIDI Reverb Time", "", 0, 4), Switch("MIDI Velocity Boost On"),
             Slider("MIDI Velocity Boost", "", -127, 127)},
            {Switch("Play External Notes", "Live Sound On")},
            {Switch("Live MIDI Delay On"), Slider("Live MIDI Delay", "Live MIDI Delay Time", 0, 4)}};
}

// The offset has the same limits as "Video Time Offset", -25 to 25.
DefinitionTable BuildAudioFile() {
    return {Title("Audio File Settings"), {Slider("Audio Time Offset", "", -25, 25)}};
}

// Built on first use, in the order the tables are listed.
struct Tables {
    // Fields are initialised in declaration order, but no builder reads another field, so their
    // order has no effect on the contents. A new table needs a builder, a field here and an
    // accessor declared in the class.
    DefinitionTable note2D = BuildNote2D();
    DefinitionTable note3D = BuildNote3D();
    DefinitionTable noteLighting = BuildNoteLighting();
    DefinitionTable particle = BuildParticle();
    DefinitionTable keyboard = BuildKeyboard();
    DefinitionTable light = BuildLight();
    DefinitionTable saber = BuildSaber();
    DefinitionTable textureVideo = BuildTextureVideo();
    DefinitionTable textureImage = BuildTextureImage();
    DefinitionTable textureLighting = BuildTextureLighting();
    DefinitionTable glow = BuildGlow();
    DefinitionTable background = BuildBackground();
    DefinitionTable camera = BuildCamera();
    DefinitionTable video = BuildVideo();
    DefinitionTable midi = BuildMIDI();
    DefinitionTable audioFile = BuildAudioFile();
};

// The local static is built on the first call and, since C++11, just once even when several
// threads arrive together. Later calls return the same object, so references into it stay valid
// until static objects are destroyed at exit.
const Tables& All() {
    static const Tables tables;
    return tables;
}

}  // namespace

// Each accessor returns a reference into the one Tables object, so the first call to any of them
// builds all sixteen tables. Filtering returns a separate table and leaves the one referred to
// here complete.
const DefinitionTable& SettingsPanelDefinitions::NoteSettings2DTable() { return All().note2D; }
const DefinitionTable& SettingsPanelDefinitions::NoteSettings3DTable() { return All().note3D; }
const DefinitionTable& SettingsPanelDefinitions::NoteLightingTable() { return All().noteLighting; }
const DefinitionTable& SettingsPanelDefinitions::ParticleTable() { return All().particle; }
const DefinitionTable& SettingsPanelDefinitions::KeyboardTable() { return All().keyboard; }
const DefinitionTable& SettingsPanelDefinitions::LightTable() { return All().light; }
const DefinitionTable& SettingsPanelDefinitions::SaberTable() { return All().saber; }
const DefinitionTable& SettingsPanelDefinitions::TextureVideoTable() { return All().textureVideo; }
const DefinitionTable& SettingsPanelDefinitions::TextureImageTable() { return All().textureImage; }
const DefinitionTable& SettingsPanelDefinitions::TextureLightingTable() { return All().textureLighting; }
const DefinitionTable& SettingsPanelDefinitions::GlowTable() { return All().glow; }
const DefinitionTable& SettingsPanelDefinitions::BackgroundTable() { return All().background; }
const DefinitionTable& SettingsPanelDefinitions::CameraTable() { return All().camera; }
const DefinitionTable& SettingsPanelDefinitions::VideoTable() { return All().video; }
const DefinitionTable& SettingsPanelDefinitions::MIDITable() { return All().midi; }
const DefinitionTable& SettingsPanelDefinitions::AudioFileTable() { return All().audioFile; }
