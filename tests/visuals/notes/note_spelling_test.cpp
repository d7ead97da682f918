// Note spelling: the table a key, quality and atonal accidental choose, and the label texts.

#include <gtest/gtest.h>

#include <set>

#include "visuals/notes/NoteSpelling.h"

namespace {

// One shared instance, because the tests compare the addresses of its tables.
const KeyLabels labels;

TEST(NoteSpelling, EveryKeyAndQualityChoosesItsTable) {
    // Tables are compared by address, not by content, so a wrong choice shows even where two
    // tables agree on many names.
    struct Case {
        const char* key;
        const char* quality;
        const PitchNames* table;
    } cases[] = {
        {"A", "major", &labels.sharpNames},      {"B", "minor", &labels.sharpNames},
        {"E", "major", &labels.sharpNames},      {"E", "minor", &labels.sharpNames},
        {"B♭", "minor", &labels.flatNames},      {"C♭", "major", &labels.flatNames},
        {"F", "major", &labels.flatNames},       {"F", "minor", &labels.flatNames},
        {"C", "major", &labels.cMajorNames},     {"C", "minor", &labels.cMinorNames},
        {"C♯", "major", &labels.csMajorNames},   {"C♯", "minor", &labels.csMinorNames},
        {"D♭", "major", &labels.flatNames},      {"D♭", "minor", &labels.dbMinorNames},
        {"D", "major", &labels.sharpNames},      {"D", "minor", &labels.dMinorNames},
        {"D♯", "major", &labels.dsMajorNames},   {"D♯", "minor", &labels.dsMinorNames},
        {"E♭", "major", &labels.flatNames},      {"E♭", "minor", &labels.ebMinorNames},
        {"F♯", "major", &labels.fsMajorNames},   {"F♯", "minor", &labels.fsMinorNames},
        {"G♭", "major", &labels.gbMajorNames},   {"G♭", "minor", &labels.gbMinorNames},
        {"G", "major", &labels.sharpNames},      {"G", "minor", &labels.gMinorNames},
        {"G♯", "major", &labels.gsMajorNames},   {"G♯", "minor", &labels.gsMinorNames},
        {"A♭", "major", &labels.flatNames},      {"A♭", "minor", &labels.abMinorNames},
        // Any quality but "major" is minor; an unknown or empty key gives the sharps.
        {"D", "Minor", &labels.dMinorNames},     {"H", "major", &labels.sharpNames},
        {"", "minor", &labels.sharpNames},
    };
    // The flat sign is passed for every key, including those that expect sharps, such as E major.
    // This shows that the accidental has no say unless the key is atonal.
    for (const Case& c : cases)
        EXPECT_EQ(&labels.GetSpelling(c.key, c.quality, "♭"), c.table) << c.key << " " << c.quality;
    // The atonal key follows the accidental, whatever the quality.
    EXPECT_EQ(&labels.GetSpelling("Atonal", "major", "♭"), &labels.flatNames);
    // The quality changes along with the accidental here, and the next line repeats the sharp with
    // major, so quality is ruled out as the cause.
    EXPECT_EQ(&labels.GetSpelling("Atonal", "minor", "♯"), &labels.sharpNames);
    EXPECT_EQ(&labels.GetSpelling("Atonal", "major", "♯"), &labels.sharpNames);
}

TEST(NoteSpelling, TablesSpellTheKeysAsWritten) {
    // Index 0 is the pitch A and each step is a semitone, so 5 is D, 7 is E, 8 is F and 10 is G.
    EXPECT_EQ(labels.GetSpelling("D♭", "major", "♭")[0], "A");
    // The same pitch as the A above, under the name the minor key gives it.
    EXPECT_EQ(labels.GetSpelling("D♭", "minor", "♭")[0], "B♭♭");
    const PitchNames& gbMinor = labels.GetSpelling("G♭", "minor", "♭");
    EXPECT_EQ(gbMinor[5], "E♭♭");
    EXPECT_EQ(gbMinor[7], "E");
    EXPECT_EQ(gbMinor[8], "F");
    const PitchNames& dsMajor = labels.GetSpelling("D♯", "major", "♭");
    // The x marks a double sharp: C raised twice sounds as D, which is index 5.
    EXPECT_EQ(dsMajor[5], "Cx");
    EXPECT_EQ(dsMajor[10], "Fx");
    // Every table names twelve pitch classes, each by a different name.
    for (const PitchNames* t :
         {&labels.sharpNames, &labels.flatNames, &labels.cMajorNames, &labels.cMinorNames, &labels.csMajorNames,
          &labels.csMinorNames, &labels.dbMinorNames, &labels.dMinorNames, &labels.dsMajorNames,
          &labels.dsMinorNames, &labels.ebMinorNames, &labels.fsMajorNames, &labels.fsMinorNames,
          &labels.gbMajorNames, &labels.gbMinorNames, &labels.gMinorNames, &labels.gsMinorNames,
          &labels.gsMajorNames, &labels.abMinorNames}) {
        ASSERT_EQ(t->size(), 12u);
        // A set drops repeats, so twelve entries mean that no name stands for two pitches.
        EXPECT_EQ(std::set<std::string>(t->begin(), t->end()).size(), 12u);
    }
    // The seventeen keys of the first test plus the atonal one, which comes last.
    EXPECT_EQ(labels.keyNames.size(), 18u);
    EXPECT_EQ(labels.keyNames.back(), "Atonal");
}

TEST(NoteSpelling, NoteLabelsWriteFlatsAndSharpsInLettersKeyLabelsKeepTheSharpSign) {
    const PitchNames& dbMinor = labels.dbMinorNames;
    EXPECT_EQ(NoteLabelText(dbMinor, 0), "Bbb");
    // The index wraps every twelve notes: 12 * 3 + 7 = 43 leaves 7, the pitch E, written here as F
    // flat.
    EXPECT_EQ(NoteLabelText(dbMinor, 12 * 3 + 7), "Fb");
    EXPECT_EQ(NoteLabelText(labels.sharpNames, 1), "A#");
    EXPECT_EQ(NoteLabelText(labels.dsMajorNames, 5), "Cx");
    // Takes a finished name instead of a table and an index. Flats still become the letter b,
    // while the sharp sign stays as it is.
    EXPECT_EQ(KeyLabelText(labels.sharpNames[1]), "A♯");
    EXPECT_EQ(KeyLabelText("B♭♭"), "Bbb");
    // An empty table has no entry to wrap to, so the result is empty text and not a read past its
    // end.
    EXPECT_EQ(NoteLabelText({}, 3), "");
}

}  // namespace
