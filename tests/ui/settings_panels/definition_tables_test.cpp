/*
 * Checks the definition tables that the settings panels are built from, without opening a panel. A
 * table is a list of groups: group 0 holds just the title, and the rows start at group 1, which is
 * why the loops over rows begin there. A row is a list of variants with its control type at index
 * 1 and, where present, a range or segment lists from index 3. The setting it is bound to is not
 * stored but derived from its display name. The last tests cover the filter, which makes a reduced
 * table for one use out of a shared source.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "app/SceneSingleton.h"
#include "settings/TonelumeSettingsSave.h"
#include "ui/settings_panels/dynamic/PanelSettingAccess.h"
#include "ui/settings_panels/dynamic/SettingsPanelDefinitions.h"

namespace {

using D = SettingsPanelDefinitions;

// The table is held as a function pointer, so it is fetched when a test runs and not while this
// file's statics are being initialised. The group count leaves out the title group.
struct Named {
    const char* name;
    const DefinitionTable& (*table)();
    const char* title;
    size_t groups;
    size_t entries;
};

// These counts also feed the totals in the first test, so a row added to a table changes its
// number here, the sum of all entries and the count of its control type.
const Named kTables[] = {
    {"NoteSettings2DTable", &D::NoteSettings2DTable, "Note Settings", 7, 29},
    {"NoteSettings3DTable", &D::NoteSettings3DTable, "Note Settings", 7, 32},
    {"NoteLightingTable", &D::NoteLightingTable, "Note Lighting Settings", 5, 19},
    {"ParticleTable", &D::ParticleTable, "Particle Settings", 7, 36},
    {"KeyboardTable", &D::KeyboardTable, "Keyboard Settings", 5, 16},
    {"LightTable", &D::LightTable, "Light Settings", 5, 12},
    {"SaberTable", &D::SaberTable, "Saber Settings", 2, 9},
    {"TextureVideoTable", &D::TextureVideoTable, "Texture Settings", 5, 12},
    {"TextureImageTable", &D::TextureImageTable, "Texture Settings", 7, 20},
    {"TextureLightingTable", &D::TextureLightingTable, "Texture Lighting Settings", 7, 23},
    {"GlowTable", &D::GlowTable, "Glow Settings", 3, 11},
    {"BackgroundTable", &D::BackgroundTable, "Background Settings", 6, 19},
    {"CameraTable", &D::CameraTable, "Camera Settings", 5, 15},
    {"VideoTable", &D::VideoTable, "Video Settings", 5, 18},
    {"MIDITable", &D::MIDITable, "MIDI Settings", 5, 11},
    {"AudioFileTable", &D::AudioFileTable, "Audio File Settings", 1, 1},
};

// Starts at group 1 so that the title does not count as a row.
size_t Entries(const DefinitionTable& t) {
    size_t n = 0;
    for (size_t g = 1; g < t.size(); ++g) n += t[g].size();
    return n;
}

// Throws when the entry is too short or holds something else at index 1, which fails the test
// instead of giving a wrong type.
DynamicControlType Type(const DefinitionEntry& e) { return std::get<DynamicControlType>(e.at(1)); }

// Returns the first match in table order, or null when there is none. The pointer is to the
// table's own entry and is not the caller's to free.
const DefinitionEntry* FindEntry(const DefinitionTable& t, const std::string& variable) {
    for (size_t g = 1; g < t.size(); ++g)
        for (auto& e : t[g])
            if (D::VariableName(D::DisplayName(*e)) == variable) return e.get();
    return nullptr;
}

TEST(DefinitionTablesTest, EveryTableHasItsTitleGroupsAndEntries) {
    size_t groups = 0, entries = 0;
    std::map<DynamicControlType, int> byType;
    for (const Named& n : kTables) {
        const DefinitionTable& t = n.table();
        // These three checks stop the test, because the title is read through t[0][0] right after
        // them and a table without that shape would be indexed out of range.
        ASSERT_GE(t.size(), 2u) << n.name;
        ASSERT_EQ(t[0].size(), 1u) << n.name;
        ASSERT_EQ(t[0][0]->size(), 1u) << n.name;
        EXPECT_EQ(std::get<std::string>(t[0][0]->at(0)), n.title) << n.name;
        EXPECT_EQ(t.size() - 1, n.groups) << n.name;
        EXPECT_EQ(Entries(t), n.entries) << n.name;
        groups += t.size() - 1;
        entries += Entries(t);
        for (size_t g = 1; g < t.size(); ++g) {
            EXPECT_FALSE(t[g].empty()) << n.name;
            // A type seen for the first time starts at zero in the map, so no type needs setting
            // up beforehand.
            for (auto& e : t[g]) byType[Type(*e)]++;
        }
    }
    EXPECT_EQ(groups, 82u);
    EXPECT_EQ(entries, 283u);
    // The counts add up to the total: 186 + 64 + 15 + 7 + 5 + 3 + 2 + 1 = 283. A row of a type not
    // listed here therefore cannot go unnoticed.
    EXPECT_EQ(byType[DynamicControlType::Slider], 186);
    EXPECT_EQ(byType[DynamicControlType::Switch], 64);
    EXPECT_EQ(byType[DynamicControlType::NameButton], 15);
    EXPECT_EQ(byType[DynamicControlType::SegmentedControl], 7);
    EXPECT_EQ(byType[DynamicControlType::ColorPicker], 5);
    EXPECT_EQ(byType[DynamicControlType::Lighting], 3);
    EXPECT_EQ(byType[DynamicControlType::PresetButton], 2);
    EXPECT_EQ(byType[DynamicControlType::Text], 1);
}

// Every row is bound to a live setting of the kind its control needs, and sliders are typed floats
// in the settings record, so a row can never write a setting that does not exist.
TEST(DefinitionTablesTest, EveryBoundEntryNamesALiveSettingOfItsKind) {
    const auto& record = TonelumeSettingsSave::Fields();
    for (const Named& n : kTables) {
        const DefinitionTable& t = n.table();
        for (size_t g = 1; g < t.size(); ++g) {
            for (auto& e : t[g]) {
                const std::string var = D::VariableName(D::DisplayName(*e));
                // A row is looked up among the live settings first. Sliders are looked up a second
                // time in the saved record, and both places must hold a single float.
                const auto* field = PanelSettingAccess::Find(var);
                switch (Type(*e)) {
                    case DynamicControlType::Slider: {
                        ASSERT_TRUE(field) << n.name << " " << var;
                        EXPECT_EQ(field->kind, ValueKind::Single) << var;
                        const auto* stored = record.Find(var);
                        ASSERT_TRUE(stored) << var;
                        EXPECT_EQ(stored->kind, ValueKind::Single) << var;
                        const size_t len = e->size();
                        // A length of 4 is left out on purpose of the list: it would give a
                        // minimum at index 3 with no maximum at index 4. The range comes as a
                        // pair, and the optional flags follow it.
                        EXPECT_TRUE(len == 2 || len == 3 || len == 5 || len == 6 || len == 7) << var;
                        if (len >= 5) {
                            EXPECT_TRUE(std::holds_alternative<float>(e->at(3))) << var;
                            EXPECT_TRUE(std::holds_alternative<float>(e->at(4))) << var;
                            // An empty or reversed range would leave the slider nowhere to go and
                            // make clamping meaningless.
                            EXPECT_LT(std::get<float>(e->at(3)), std::get<float>(e->at(4))) << var;
                        }
                        for (size_t i = 5; i < len; ++i) EXPECT_TRUE(std::holds_alternative<bool>(e->at(i))) << var;
                        break;
                    }
                    case DynamicControlType::Switch:
                        ASSERT_TRUE(field) << var;
                        EXPECT_EQ(field->kind, ValueKind::Boolean) << var;
                        break;
                    case DynamicControlType::NameButton:
                        ASSERT_TRUE(field) << var;
                        EXPECT_EQ(field->kind, ValueKind::String) << var;
                        break;
                    case DynamicControlType::ColorPicker:
                        ASSERT_TRUE(field) << var;
                        EXPECT_EQ(field->kind, ValueKind::Color) << var;
                        break;
                    case DynamicControlType::SegmentedControl: {
                        ASSERT_TRUE(field) << var;
                        // A segmented row can store a text, an enumeration value or a bool, so any
                        // of the three kinds is accepted.
                        EXPECT_TRUE(field->kind == ValueKind::String || field->kind == ValueKind::Enum ||
                                    field->kind == ValueKind::Boolean)
                            << var;
                        // Stops the test on another length, since the titles at index 3 and the
                        // values at index 4 are read next.
                        ASSERT_EQ(e->size(), 5u) << var;
                        const auto& titles = std::get<std::vector<std::string>>(e->at(3));
                        const auto& values = std::get<std::vector<std::string>>(e->at(4));
                        // Titles and values are paired by position, so a list that is one short
                        // would leave a segment without a value to write.
                        EXPECT_EQ(titles.size(), values.size()) << var;
                        EXPECT_LE(titles.size(), 6u) << var;
                        break;
                    }
                    // Lighting, preset button and text rows end up here and are not checked for a
                    // setting.
                    default:
                        break;
                }
            }
        }
    }
}

// The range belongs to the row and not to the setting: NoteCornerRoundness goes up to 4 in the 2D
// note table but only to 2.5 in the lighting table. With x100 the range is in shown units, so
// KeyboardScale's 300 is a stored 3.
TEST(DefinitionTablesTest, RangesAndFlagsDifferPerTableWhereTheSettingRepeats) {
    struct Case {
        const DefinitionTable& (*table)();
        const char* var;
        float min, max;
        bool x100, whole;
    } cases[] = {
        {&D::NoteSettings2DTable, "NoteCornerRoundness", 0, 4, false, false},
        {&D::NoteLightingTable, "NoteCornerRoundness", 0, 2.5f, false, false},
        {&D::NoteSettings3DTable, "NoteDepth", 0, 6, false, false},
        {&D::NoteLightingTable, "NoteDepth", 0, 3, false, false},
        {&D::TextureImageTable, "NoteTextureScale", 0, 500, false, false},
        {&D::TextureLightingTable, "NoteTextureScale", 0, 200, false, false},
        {&D::KeyboardTable, "KeyboardScale", 0, 300, true, false},
        {&D::KeyboardTable, "KeyboardPosition", -50, 100, true, false},
        {&D::ParticleTable, "TurbulenceOctaves", 1, 4, false, true},
        {&D::MIDITable, "TempoBPM", 1, 600, false, false},
        {&D::ParticleTable, "ParticleRayAngle", -180, 180, false, false},
    };
    for (const Case& c : cases) {
        const DefinitionEntry* e = FindEntry(c.table(), c.var);
        ASSERT_TRUE(e) << c.var;
        ASSERT_GE(e->size(), 5u) << c.var;
        EXPECT_FLOAT_EQ(std::get<float>(e->at(3)), c.min) << c.var;
        EXPECT_FLOAT_EQ(std::get<float>(e->at(4)), c.max) << c.var;
        // The flags are optional and a missing one counts as false. The length is tested first so
        // that at() is not reached on a five-part entry. As the whole flag comes second, a row
        // that needs it must also spell out x100, as TurbulenceOctaves does with false and true.
        EXPECT_EQ(e->size() > 5 && std::get<bool>(e->at(5)), c.x100) << c.var;
        EXPECT_EQ(e->size() > 6 && std::get<bool>(e->at(6)), c.whole) << c.var;
    }
}

TEST(DefinitionTablesTest, FilterWithNoExclusionsKeepsTheSameEntriesInNewLists) {
    const DefinitionTable& source = D::ParticleTable();
    DefinitionTable copy = D::FilterDefinitionTable(source, {});
    ASSERT_EQ(copy.size(), source.size());
    for (size_t g = 0; g < source.size(); ++g) {
        ASSERT_EQ(copy[g].size(), source[g].size());
        // The groups are new lists but the entries in them are the same objects. Removing a row
        // from the copy leaves the source alone, while a change made to an entry itself would be
        // seen through both.
        EXPECT_NE(&copy[g], &source[g]);
        for (size_t i = 0; i < source[g].size(); ++i) EXPECT_EQ(copy[g][i].get(), source[g][i].get());
    }
}

TEST(DefinitionTablesTest, FilterDropsEntriesByVariableNameAndEmptiedGroups) {
    const DefinitionTable& image = D::TextureImageTable();
    DefinitionTable noReflection = D::FilterDefinitionTable(image, {"NoteTextureReflectionOn"});
    // The excluded row was alone in its group, so the group goes with it: 7 groups become 6.
    EXPECT_EQ(noReflection.size() - 1, 6u);
    // The later groups move up by one, so what was group 4 is now group 3. A group index taken
    // from the source must not be used on a filtered table.
    EXPECT_EQ(noReflection[3][0].get(), image[4][0].get());
    EXPECT_EQ(Entries(image), 20u);  // the source is unchanged

    DefinitionTable withBlanks = D::FilterDefinitionTable(image, {"Texture Moves With Notes"});
    // Exclusions are compared with the variable name, so the spelling with blanks matches nothing
    // and all 20 rows stay. An unmatched name is passed over silently.
    EXPECT_EQ(Entries(withBlanks), 20u);
    DefinitionTable lighting = D::FilterDefinitionTable(D::TextureLightingTable(), {"TextureMovesWithNotes"});
    EXPECT_EQ(Entries(lighting), 22u);
    EXPECT_FALSE(FindEntry(lighting, "TextureMovesWithNotes"));
    // The title group comes through the filter, so a filtered table can be opened like a full one.
    EXPECT_EQ(std::get<std::string>(lighting[0][0]->at(0)), "Texture Lighting Settings");
}

TEST(DefinitionTablesTest, OpenerExclusionsGiveTheRowCountsOfEachCase) {
    struct Case {
        const DefinitionTable& (*table)();
        std::vector<std::string> excluded;
        size_t groups, entries;
    } cases[] = {
        {&D::NoteSettings3DTable, {}, 7, 32},
        {&D::NoteSettings3DTable, {"TextureMovesWithNotes", "BumpTextureScale"}, 7, 30},
        {&D::NoteLightingTable, {"OutlineWidth", "OutlineDepth", "OutlineColor", "OutlineBlend"}, 5, 15},
        {&D::TextureImageTable, {"NoteTextureReflectionOn"}, 6, 19},
        {&D::TextureImageTable, {"TextureMovesWithNotes", "RandomizeTexture"}, 7, 18},
        {&D::TextureVideoTable, {"NoteTextureReflectionOn"}, 4, 11},
    };
    for (const Case& c : cases) {
        // Several cases filter the same source, so each also relies on the one before having left
        // it unchanged. Groups are lost only when emptied: taking 4 of the 19 lighting rows leaves
        // 15 in the same 5 groups, while one row off the video textures takes 12 to 11 and 5
        // groups to 4.
        DefinitionTable t = D::FilterDefinitionTable(c.table(), c.excluded);
        EXPECT_EQ(t.size() - 1, c.groups);
        EXPECT_EQ(Entries(t), c.entries);
    }
}

}  // namespace
