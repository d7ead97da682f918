/*
 * Chooses how the twelve pitch classes are spelled in a given key and turns the spelled names into
 * label text. The KeyLabels constructor fills the tables once; GetSpelling picks one by key and
 * quality and returns a reference into the object, so the KeyLabels must outlive any use of the
 * result. NoteLabelText takes such a table and a key index, while KeyLabelText works on a single
 * name.
 */
#include "visuals/notes/NoteSpelling.h"

#include <map>
#include <utility>

namespace {

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement is not scanned again and both
    // signs of "B♭♭" are handled, giving "Bbb". The text searched for must not be empty, or the
    // loop would not end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Apart from "Atonal", each entry of keyNames has an entry in GetSpelling's map under exactly the
// same text, so a new key has to be added in both places.
KeyLabels::KeyLabels()
    : keyNames{"A", "B♭", "B", "C♭", "C", "C♯", "D♭", "D", "D♯", "E♭", "E", "F", "F♯", "G♭", "G", "G♯", "A♭", "Atonal"},
      keyQualities{"major", "minor"},
      accidentalSigns{"♭", "♯"},
      sharpNames{"A", "A♯", "B", "C", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯"},
      flatNames{"A", "B♭", "B", "C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭"},
      cMajorNames{"A", "B♭", "B", "C", "D♭", "D", "E♭", "E", "F", "F♯", "G", "A♭"},
      cMinorNames{"A", "B♭", "B", "C", "D♭", "D", "E♭", "E", "F", "F♯", "G", "A♭"},
      csMajorNames{"A", "A♯", "B", "B♯", "C♯", "D", "D♯", "E", "E♯", "F♯", "G", "G♯"},
      csMinorNames{"A", "A♯", "B", "B♯", "C♯", "D", "D♯", "E", "F", "F♯", "G", "G♯"},
      dbMinorNames{"B♭♭", "B♭", "C♭", "C", "D♭", "D", "E♭", "F♭", "F", "G♭", "G", "A♭"},
      dMinorNames{"A", "B♭", "B", "C", "C♯", "D", "E♭", "E", "F", "F♯", "G", "A♭"},
      dsMajorNames{"A", "A♯", "B", "B♯", "C♯", "Cx", "D♯", "E", "E♯", "F♯", "Fx", "G♯"},
      dsMinorNames{"A", "A♯", "B", "B♯", "C♯", "Cx", "D♯", "E", "E♯", "F♯", "G", "G♯"},
      ebMinorNames{"A", "B♭", "C♭", "C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭"},
      fsMajorNames{"A", "A♯", "B", "C", "C♯", "D", "D♯", "E", "E♯", "F♯", "G", "G♯"},
      fsMinorNames{"A", "A♯", "B", "C", "C♯", "D", "D♯", "E", "E♯", "F♯", "G", "G♯"},
      gbMajorNames{"A", "B♭", "C♭", "C", "D♭", "D", "E♭", "E", "F", "G♭", "G", "A♭"},
      gbMinorNames{"B♭♭", "B♭", "B", "C", "D♭", "E♭♭", "E♭", "E", "F", "G♭", "G", "A♭"},
      gMinorNames{"A", "B♭", "B", "C", "D♭", "D", "E♭", "E", "F", "F♯", "G", "A♭"},
      gsMinorNames{"A", "A♯", "B", "C", "C♯", "D", "D♯", "E", "E♯", "F♯", "Fx", "G♯"},
      gsMajorNames{"A", "A♯", "B", "B♯", "C♯", "D", "D♯", "E", "E♯", "F♯", "Fx", "G♯"},
      abMinorNames{"A", "B♭", "C♭", "C", "D♭", "D", "E♭", "F♭", "F", "G♭", "G", "A♭"} {}

const PitchNames& KeyLabels::GetSpelling(const std::string& key, const std::string& quality,
                                         const std::string& atonalAccidentals) const {
    // Tested before the lookup because "Atonal" has no map entry and would otherwise get the
    // sharps whatever the accidental.
    if (key == "Atonal") return atonalAccidentals == "♭" ? flatNames : sharpNames;
    // Major and minor spelling of each key.
    const std::map<std::string, std::pair<const PitchNames*, const PitchNames*>> byKey = {
        {"A", {&sharpNames, &sharpNames}},      {"B", {&sharpNames, &sharpNames}},
        {"E", {&sharpNames, &sharpNames}},      {"B♭", {&flatNames, &flatNames}},
        {"C♭", {&flatNames, &flatNames}},       {"F", {&flatNames, &flatNames}},
        {"C", {&cMajorNames, &cMinorNames}},    {"C♯", {&csMajorNames, &csMinorNames}},
        {"D♭", {&flatNames, &dbMinorNames}},    {"D", {&sharpNames, &dMinorNames}},
        {"D♯", {&dsMajorNames, &dsMinorNames}}, {"E♭", {&flatNames, &ebMinorNames}},
        {"F♯", {&fsMajorNames, &fsMinorNames}}, {"G♭", {&gbMajorNames, &gbMinorNames}},
        {"G", {&sharpNames, &gMinorNames}},     {"G♯", {&gsMajorNames, &gsMinorNames}},
        {"A♭", {&flatNames, &abMinorNames}},
    };
    const auto found = byKey.find(key);
    if (found == byKey.end()) return sharpNames;
    // For "C♯", index 8 reads "E♯" in major and "F" in minor.
    return quality == "major" ? *found->second.first : *found->second.second;
}

std::string NoteLabelText(const PitchNames& pitchLabels, int keyIndex) {
    // An empty table would make n zero and the remainder below undefined.
    if (pitchLabels.empty()) return "";
    const int n = static_cast<int>(pitchLabels.size());
    // C++ keeps the sign of a remainder, hence the second step: -1 gives -1, then 11, the last
    // name, and 14 gives 2.
    const std::string& name = pitchLabels[static_cast<size_t>(((keyIndex % n) + n) % n)];
    return ReplaceAll(ReplaceAll(name, "♭", "b"), "♯", "#");
}

std::string KeyLabelText(const std::string& name) {
    return ReplaceAll(name, "♭", "b");
}
