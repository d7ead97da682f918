/*
 * Declares the program change event, a patch number with a static table of names for it.
 */
#pragma once

#include <array>

#include "midi/MidiEvent.h"

class PatchChangeEvent : public MidiEvent {
  public:
    explicit PatchChangeEvent(MidiByteReader& reader);

    static const std::array<const char*, 128> PatchNames;
    static std::string GetPatchName(int patchNumber);

    int Patch() const { return patch_; }

    std::string ToString() const override;
    void Export(int64_t& absoluteTime, MidiByteWriter& writer) const override;
    int GetAsShortMessage() const override;
    MidiEventPtr Clone() const override;

  private:
    /* There is no setter: the reading constructor fills this and refuses values above 127. */
    uint8_t patch_ = 0;
};
