/*
 * Pins down the XML form of TonelumeSettingsSave: what ToXml writes, what FromXml accepts or
 * refuses, and what Load and Save add when a real file is involved. Most tests build a small
 * document or record, pass it through one or both directions and compare the fields, often against
 * a default-constructed record, since fields the text leaves out keep their defaults. The table
 * returned by Fields() drives the whole-record comparisons and the check of element order. Tests
 * that need files of their own work in a temporary folder, which they remove at the end.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "settings/TonelumeSettingsSave.h"

namespace fs = std::filesystem;

namespace {

// Inserts the body as raw markup, so a caller can also pass broken XML. The root declares no xsi
// prefix, yet the nil tests use xsi:nil in it, so the reader has to accept the prefix undeclared.
std::string Document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave>" + body +
           "</TonelumeSettingsSave>";
}

// Walks the field table instead of naming members, so a field added to the table is compared
// without a change here. The failure message gives the field's name, as the comparison itself
// yields only true or false.
void ExpectSameFields(const TonelumeSettingsSave& a, const TonelumeSettingsSave& b) {
    for (const auto& field : TonelumeSettingsSave::Fields().Fields()) {
        EXPECT_TRUE(field.get(a) == field.get(b)) << field.name;
    }
}

// The process id keeps test processes running side by side apart. Whatever an earlier run left
// under the same name is deleted first, so tests may count the entries. The caller removes the
// folder.
fs::path TempFolder(const std::string& name) {
    fs::path folder =
        fs::temp_directory_path() / ("tonelume-settings-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Binary mode keeps line ends as they are on disk, so the result can be compared with ToXml byte
// for byte. A file that cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The values are picked for what text loses easily: floats at both ends of the finite range, a
// fraction such as 0.1 that has no exact binary form, markup characters, outer spaces, a non-ASCII
// sign, and empty rows between full ones, which must keep their place.
TEST(SettingsFile, RecordReadsBackFieldByField) {
    TonelumeSettingsSave save;
    save.SavedVariables = {"Note Size", "", "Title"};
    save.KeyboardPosition = 0.33f;
    save.AnimationSpeed = 1.125f;
    save.NoteSize = 1e-5f;
    save.ParticleRayAngle = -3.4028235e38f;
    save.TurbulenceX = 3.4028235e38f;
    save.CameraFramerate = -7;
    save.Title = "";
    save.Composer = "A <b> & \"c\"";
    save.BackgroundType.reset();
    save.MIDIFile = "  spaced  ";
    save.KeyLabelsMode = "All";
    save.OutlineColor = Color(0.1f, 0.2f, 0.3f, 0.4f);
    save.PitchColors = {};
    save.GradientPoints = {0.5f, 0.25f};
    save.PitchColorsSaved = {{Color(1, 0, 0, 1)}, {}, {Color(0, 1, 0, 0.5f), Color(0, 0, 1, 1)}};
    save.GradientPointsSaved = {{0, 1}, {}};
    save.TrackDividePointsSaved = {{44, -1}};
    save.BackgroundChangesColorSaved = {true, false, true};
    save.ColorModeSaved = {"gradient", ""};
    save.AtonalAccidentals = "\u266f";

    TonelumeSettingsSave back = TonelumeSettingsSave::FromXml(save.ToXml());
    // An absent text is written as a nil element and reads back absent.
    EXPECT_EQ(back.BackgroundType, std::nullopt);
    ExpectSameFields(save, back);

    // Covers the fields not set above, and default lists that a reader might append to instead of
    // replacing.
    TonelumeSettingsSave defaults;
    ExpectSameFields(defaults, TonelumeSettingsSave::FromXml(defaults.ToXml()));
}

TEST(SettingsFile, WrittenInTheSerialiserForm) {
    TonelumeSettingsSave save;
    save.NoteSize = 1e-5f;
    save.ParticleRaySpread = std::numeric_limits<float>::infinity();
    save.OctaveScale = std::numeric_limits<float>::quiet_NaN();
    save.Composer = "";
    save.GradientPointsSaved = {{0, 1}};
    save.PitchColorsSaved = {{Color(1, 0, 0, 1)}};
    std::string xml = save.ToXml();

    // Searching backwards from position 0 can match only at the start, so this compares the
    // beginning of the text: the declaration, both namespaces in this order, and the first two
    // elements.
    EXPECT_EQ(
        xml.rfind(
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TonelumeSettingsSave xmlns:xsi=\"http://www.w3.org/"
            "2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">\n  <SavedVariables "
            "/>\n"
            "  <PieceVariablesIncluded>false</PieceVariablesIncluded>\n",
            0),
        0u);
    // The pieces include indentation and line ends, so they check nesting depth as well as number
    // format. Empty texts and empty lists both shrink to a self-closing element with a space
    // before the slash.
    for (const char* piece :
         {"  <NoteSize>1E-05</NoteSize>\n", "  <ParticleRaySpread>INF</ParticleRaySpread>\n",
          "  <OctaveScale>NaN</OctaveScale>\n", "  <Composer />\n",
          "  <KeyboardPosition>0.33</KeyboardPosition>\n",
          "  <OutlineColor>\n    <r>1</r>\n    <g>1</g>\n    <b>1</b>\n    <a>1</a>\n  </OutlineColor>\n",
          "  <GradientPoints>\n    <float>0</float>\n    <float>1</float>\n",
          "  <TrackDividePoints>\n    <int>44</int>\n    <int>-1</int>\n", "    <Color>\n      <r>",
          "  <ColorModeSaved />\n", "  <GradientPointsSaved>\n    <ArrayOfFloat>\n      <float>0</float>\n",
          "  <PitchColorsSaved>\n    <ArrayOfColor>\n      <Color>\n        <r>1</r>\n",
          "  <TrackDividePointsSaved />\n", "  <KeyLabelsMode>WhiteKeys</KeyLabelsMode>\n",
          "  <TooltipsOn>true</TooltipsOn>\n"}) {
        EXPECT_NE(xml.find(piece), std::string::npos) << piece;
    }
    // Elements stand in the declared order.
    size_t last = 0;
    for (const auto& field : TonelumeSettingsSave::Fields().Fields()) {
        // The line break and exactly two spaces limit the search to direct children of the root;
        // nested elements are indented further.
        const std::string open = "\n  <" + std::string(field.name);
        size_t at = xml.find(open);
        // One name can begin another: the search for GradientPoints also matches
        // GradientPointsSaved. Only '>' or a space after the name ends it, so other hits are
        // skipped and the search goes on one character later.
        while (at != std::string::npos && xml[at + open.size()] != '>' && xml[at + open.size()] != ' ') {
            at = xml.find(open, at + 1);
        }
        ASSERT_NE(at, std::string::npos) << field.name;
        // Starting from 0 is enough for the first field, because the declaration stands there and
        // no element can.
        EXPECT_GT(at, last) << field.name;
        last = at;
    }
}

// The macro must expand to a string literal, since it is joined to the path at compile time. The
// test covers input that ToXml would not produce itself, such as colours with components left out.
TEST(SettingsFile, HandWrittenSerialiserFileReads) {
    TonelumeSettingsSave save =
        TonelumeSettingsSave::Load(TONELUME_FIXTURES "/settings/serializer_style.tlsettings");
    EXPECT_EQ(save.SavedVariables, (StringArray{"Note Size", "Particle Opacity"}));
    EXPECT_TRUE(save.PieceVariablesIncluded);
    EXPECT_TRUE(save.IsNotePreset);
    EXPECT_EQ(save.NoteSize, 1e-5f);
    EXPECT_EQ(save.ParticleOpacity, 0.45f);
    // Numbers that are not finite are written as the format writes them but never read back into
    // a setting: the field keeps its default.
    EXPECT_EQ(save.ParticleRayAngle, TonelumeSettingsSave().ParticleRayAngle);
    EXPECT_EQ(save.ParticleRaySpread, TonelumeSettingsSave().ParticleRaySpread);
    EXPECT_EQ(save.OctaveScale, TonelumeSettingsSave().OctaveScale);
    EXPECT_EQ(save.CameraFramerate, -12);
    EXPECT_EQ(save.KeyLabelsMode, "Solfege");
    EXPECT_EQ(save.OutlineColor, Color(0.5f, 0.25f, 1, 0.75f));
    EXPECT_EQ(save.Composer, "");
    EXPECT_EQ(save.Title, "Nocturne & Fugue");
    EXPECT_FALSE(save.BackgroundType.has_value());
    // ASSERT stops the test here if the size is wrong, so the indexing below cannot run past the
    // end.
    ASSERT_EQ(save.PitchColors.size(), 2u);
    EXPECT_EQ(save.PitchColors[1], Color(0, 1, 0, 0));  // missing components read as 0
    EXPECT_TRUE(save.GradientPoints.empty());           // an empty array replaces the default
    EXPECT_EQ(save.TrackDividePoints, (IntArray{40, -1}));
    ASSERT_EQ(save.PitchColorsSaved.size(), 2u);
    EXPECT_EQ(save.PitchColorsSaved[0][0], Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_TRUE(save.PitchColorsSaved[1].empty());
    EXPECT_EQ(save.GradientPointsSaved, (FloatRows{{0, 0.5f}}));
    EXPECT_EQ(save.TrackDividePointsSaved, (IntRows{{44}}));
    EXPECT_EQ(save.BackgroundChangesColorSaved, (BoolArray{true, false}));
    EXPECT_EQ(save.AtonalAccidentals, "\u266f");
    // Fields the file lacks keep their defaults; the file carries no version, so it is not migrated.
    TonelumeSettingsSave defaults;
    EXPECT_EQ(save.SaveVersion, 8);
    EXPECT_EQ(save.ParticleAdditiveFactor, defaults.ParticleAdditiveFactor);
    EXPECT_EQ(save.TrackColors, defaults.TrackColors);
    EXPECT_EQ(save.MIDISound, defaults.MIDISound);
}

TEST(SettingsFile, PartialAndUnknownContent) {
    TonelumeSettingsSave save =
        TonelumeSettingsSave::FromXml(Document("<NoteSize>2.5</NoteSize><Foo><Bar/></Foo>"));
    // Only NoteSize differs from a default record, which proves that Foo and its child were
    // skipped without disturbing another field.
    TonelumeSettingsSave expected;
    expected.NoteSize = 2.5f;
    ExpectSameFields(expected, save);

    // Items of other names inside an array are passed over; white space of a text is kept.
    save =
        TonelumeSettingsSave::FromXml(Document("<GradientPoints><float>1</float><int>3</int></GradientPoints>"
                                               "<Title>  </Title>"));
    EXPECT_EQ(save.GradientPoints, (FloatArray{1}));
    EXPECT_EQ(save.Title, "  ");
}

TEST(SettingsFile, NilChoicesReadAsTheirDefaults) {
    const TonelumeSettingsSave defaults;
    for (const char* field : {"NoteDimensions", "AnimationDirection", "ColorMode"}) {
        SCOPED_TRACE(field);
        const std::string element = std::string("<") + field + " xsi:nil=\"true\" />";
        // The second record has been written and read once more, so a nil choice must not come
        // back as nil or empty after a save.
        for (const TonelumeSettingsSave& save :
             {TonelumeSettingsSave::FromXml(Document(element)),
              TonelumeSettingsSave::FromXml(TonelumeSettingsSave::FromXml(Document(element)).ToXml())}) {
            const auto* info = TonelumeSettingsSave::Fields().Find(field);
            ASSERT_NE(info, nullptr);
            EXPECT_TRUE(info->get(save) == info->get(defaults));
        }
    }
    // A text field that is never absent still reads a nil element as an empty text.
    EXPECT_EQ(TonelumeSettingsSave::FromXml(Document("<Title xsi:nil=\"true\" />")).Title, "");
}

// One bad value rejects the whole record, even when the rest is well formed. Numbers take a point
// and not a comma, booleans do not take yes, and an integer field refuses both a fraction and
// 99999999999, which is beyond 32 bits, instead of rounding or wrapping. LoadPreferences is more
// lenient and keeps the values it can read.
TEST(SettingsFile, UnreadableFilesFailAsAWhole) {
    const std::string bad[] = {
        "<?xml version=\"1.0\"?><OtherRoot><NoteSize>1</NoteSize></OtherRoot>",
        Document("<NoteSize>abc</NoteSize>"),
        Document("<NoteSize>1,5</NoteSize>"),
        Document("<NotesOn>yes</NotesOn>"),
        Document("<CameraFramerate>2.5</CameraFramerate>"),
        Document("<CameraFramerate>99999999999</CameraFramerate>"),
        Document("<TrackDividePoints><int>x</int></TrackDividePoints>"),
        Document("<OutlineColor><r>red</r></OutlineColor>"),
        Document("<NoteSize>1</NoteSize"),
        "",
    };
    for (const auto& text : bad) {
        EXPECT_THROW(TonelumeSettingsSave::FromXml(text), SettingsFileError) << text;
    }
    // A plain try block is used because the message matters too: it must name the file that could
    // not be read.
    try {
        TonelumeSettingsSave::Load("/nonexistent/folder/tonelumepreferences.tlsettings");
        FAIL() << "a missing file must fail";
    } catch (const SettingsFileError& e) {
        EXPECT_NE(std::string(e.what()).find("tonelumepreferences.tlsettings"), std::string::npos);
    }
}

TEST(SettingsFile, EntitiesFromOutsideAreNeverExpanded) {
    fs::path folder = TempFolder("entities");
    std::ofstream(folder / "secret.txt") << "secret";
    // Declares entity x as the content of a local file and uses it as the title. The test passes
    // if the document is refused or if the title comes back without that content.
    std::string text = "<?xml version=\"1.0\"?><!DOCTYPE TonelumeSettingsSave [<!ENTITY x SYSTEM \"file://" +
                       (folder / "secret.txt").string() +
                       "\">]><TonelumeSettingsSave><Title>&x;</Title></TonelumeSettingsSave>";
    try {
        TonelumeSettingsSave save = TonelumeSettingsSave::FromXml(text);
        EXPECT_EQ(save.Title.find("secret"), std::string::npos);
    } catch (const SettingsFileError&) {
        // refusing the document is as good
    }
    fs::remove_all(folder);
}

TEST(SettingsFile, OldVersionsAreMigratedOnLoad) {
    fs::path folder = TempFolder("migrate");
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // returned path reaches Load.
    const auto write = [&](const std::string& name, const std::string& body) {
        std::ofstream(folder / name) << Document(body);
        return (folder / name).string();
    };
    TonelumeSettingsSave old = TonelumeSettingsSave::Load(
        write("v7.tlsettings",
              "<ParticleOpacity>0.6</ParticleOpacity><ParticleAdditiveFactor>0.5</ParticleAdditiveFactor>"
              "<ParticleAlphaFactor>0</ParticleAlphaFactor><SaveVersion>7</SaveVersion>"));
    // Version 7 content is converted: opacity 0.6 times the additive factor 0.5 gives 0.3, and
    // both factors end at 1. The alpha factor of 0 does not bring the opacity to zero.
    EXPECT_FLOAT_EQ(old.ParticleOpacity, 0.3f);
    EXPECT_EQ(old.ParticleAdditiveFactor, 1.0f);
    EXPECT_EQ(old.ParticleAlphaFactor, 1.0f);
    // Migration changes the values but not the number, so a loaded record still tells which
    // version its file had.
    EXPECT_EQ(old.SaveVersion, 7);

    // The same opacity and additive factor without a version count as current and stay as written;
    // converting them would dim the particles by half.
    TonelumeSettingsSave current = TonelumeSettingsSave::Load(
        write("v8.tlsettings",
              "<ParticleOpacity>0.6</ParticleOpacity><ParticleAdditiveFactor>0.5</ParticleAdditiveFactor>"));
    EXPECT_EQ(current.ParticleOpacity, 0.6f);
    EXPECT_EQ(current.ParticleAdditiveFactor, 0.5f);
    EXPECT_EQ(current.SaveVersion, 8);
    fs::remove_all(folder);
}

TEST(SettingsFile, SaveReplacesTheFileWholeOrNotAtAll) {
    fs::path folder = TempFolder("save");
    fs::path file = folder / "a.tlsettings";
    TonelumeSettingsSave save;
    save.NoteSize = 2;
    save.Save(file);
    EXPECT_EQ(TonelumeSettingsSave::Load(file.string()).NoteSize, 2.0f);
    save.NoteSize = 3;
    save.Save(file);
    EXPECT_EQ(TonelumeSettingsSave::Load(file.string()).NoteSize, 3.0f);

    // A target that cannot be replaced fails and leaves what was there; no temporary file stays behind.
    fs::path blocked = folder / "blocked.tlsettings";
    // A directory with content stands where the file should go, so the final replacement cannot
    // succeed.
    fs::create_directories(blocked / "inside");
    EXPECT_THROW(save.Save(blocked), std::runtime_error);
    EXPECT_TRUE(fs::is_directory(blocked / "inside"));
    // Save does not create a missing parent folder; it fails.
    EXPECT_THROW(save.Save(folder / "missing" / "b.tlsettings"), std::runtime_error);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++entries;
    // The two are a.tlsettings and the blocked directory. A temporary file left by either failed
    // save would make three.
    EXPECT_EQ(entries, 2);
    // The good file still holds the text of its last successful save, so the failures did not
    // touch it.
    EXPECT_EQ(ReadAll(file), save.ToXml());
    fs::remove_all(folder);
}
