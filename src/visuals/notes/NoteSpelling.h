#pragma once
// Note spelling: the names of the twelve pitch classes (index 0 = A) in the piece's key, and the
// label texts made from them. Names use "♭" and "♯"; a double flat is two flats, a double sharp "x".

#include <string>
#include <vector>

using PitchNames = std::vector<std::string>;  // 12 names, index = key index mod 12

// The spelling data: what the key, quality and accidental pickers offer, and the spelling tables.
struct KeyLabels {
    KeyLabels();

    std::vector<std::string> keyNames;
    std::vector<std::string> keyQualities;
    std::vector<std::string> accidentalSigns;

    PitchNames sharpNames, flatNames, cMajorNames, cMinorNames, csMajorNames, csMinorNames, dbMinorNames,
        dMinorNames, dsMajorNames, dsMinorNames, ebMinorNames, fsMajorNames, fsMinorNames, gbMajorNames,
        gbMinorNames, gMinorNames, gsMinorNames, gsMajorNames, abMinorNames;

    // The table for a key: quality "major" takes the major spelling, any other the minor one; a key
    // not offered takes the sharps; "Atonal" takes the flats or sharps by the accidental.
    const PitchNames& GetSpelling(const std::string& key, const std::string& quality,
                                  const std::string& atonalAccidentals) const;
};

// A falling note's label: the key's name with flats as "b" and sharps as "#".
std::string NoteLabelText(const PitchNames& pitchLabels, int keyIndex);
// A keyboard key's label text: flats written "b", sharp signs kept.
std::string KeyLabelText(const std::string& name);
