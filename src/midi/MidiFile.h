#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "midi/MidiByteStream.h"
#include "midi/MidiEventCollection.h"

class NoteEvent;
class OutstandingNoteOns;

// A Standard MIDI File in memory. Reading is lenient unless strict checking is asked for; a failed read
// throws and hands out nothing.
class MidiFile {
  public:
    // Reads the whole file into memory first, so the file is closed before any event is read. A
    // file whose events would not fit in the memory left (MemoryBudget) is refused before it is
    // read: MidiFileTooLargeException.
    explicit MidiFile(const std::filesystem::path& path, bool strictChecking = false);
    MidiFile(std::span<const uint8_t> bytes, bool strictChecking);
    // An empty file object: nothing is read.
    MidiFile(int fileFormat, int deltaTicksPerQuarterNote);

    MidiEventCollection& Events() { return events_; }
    const MidiEventCollection& Events() const { return events_; }
    uint16_t FileFormat() const { return fileFormat_; }
    uint16_t DeltaTicksPerQuarterNote() const { return deltaTicksPerQuarterNote_; }
    bool StrictChecking() const { return strictChecking_; }
    int GetTrackCount() const { return events_.GetTrackCount(); }

    std::string ToString() const;

    // The memory a file's events may take: what the machine has available, unless set (0 gives the
    // machine's back).
    static uint64_t MemoryBudget();
    static void SetMemoryBudget(uint64_t bytes);
    // What a read event takes in memory, once loaded for playing, at most.
    static constexpr uint64_t kBytesPerEvent = 96;
    // What a note on screen takes with its objects, at most: a piece is bounded by the most notes
    // it shows at once as well as by its events.
    static constexpr uint64_t kBytesPerShownNote = 3072;
    // Refuses, as a file too large to read is refused (MidiFileTooLargeException), a piece whose
    // set-up would need more than `need` bytes of the memory left.
    static void RefuseIfOverBudget(uint64_t need);

    // Writes format 0 (one track at most) or 1. The file is replaced only once it is written whole.
    static void Export(const std::filesystem::path& fileName, MidiEventCollection& events);

  private:
    void ReadFile(MidiByteReader& reader, bool strictChecking);
    void FindNoteOn(NoteEvent& offEvent, OutstandingNoteOns& outstandingNoteOns) const;
    // The message of a failure inside a track chunk: the track, where its chunk and the failing
    // event stand, and which length is the likely cause.
    static std::string TrackError(const MidiByteReader& reader, int track, std::size_t chunkStart, uint32_t chunkLength,
                                  std::size_t eventStart, bool isTrackChunk, const std::string& what);

    MidiEventCollection events_;
    uint16_t fileFormat_ = 0;
    uint16_t deltaTicksPerQuarterNote_ = 0;
    bool strictChecking_ = false;
};
