/*
 * Turns the bytes of a Standard MIDI File into tracks of events and writes such tracks back. A
 * path is first weighed against the memory budget, then mapped or read whole; both reading
 * constructors end in ReadFile, which walks the chunks, sums delta times into absolute ticks and
 * links note-ons to their ends through OutstandingNoteOns. The links are per chunk, so notes still
 * open when a chunk ends are dropped from the queues. Export works in the other direction: it
 * sorts the caller's tracks in place, builds the file in memory and hands the finished bytes over
 * in one write. The budget is shared by the whole process and held in an atomic.
 */
#include "midi/MidiFile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "midi/EventArena.h"
#include "midi/MetaEvent.h"
#include "midi/MidiExceptions.h"
#include "midi/MidiEventComparer.h"
#include "midi/MidiLog.h"
#include "midi/NoteOnEvent.h"
#include "midi/StableListSort.h"
#include "midi/SysexEvent.h"
#include "platform/core/atomic_file.h"

// Note-ons of one chunk waiting for their end, first in first out per channel and note. Queues by key
// keep pairing constant-time: a black-MIDI chunk may hold many notes at once.
class OutstandingNoteOns {
  public:
    // One queue for each pair of 16 channels and 128 notes, 2048 in all, made up front so that a
    // lookup is a plain index.
    OutstandingNoteOns() : queues_(16 * 128) {}

    // The pointer is borrowed: the track owns the event and must outlive its stay in the queue.
    // The qualified GetNoteNumber call bypasses virtual dispatch.
    void Add(NoteOnEvent* noteOn, int channel) {
        queues_[Key(channel, noteOn->NoteEvent::GetNoteNumber())].notes.push_back(noteOn);
        ++count_;
    }
    // Returns null when no note-on of that channel and note is waiting. Taking moves `head`
    // forward instead of erasing the front, which would shift the rest; once the queue is drained
    // it is reset, and the vector keeps its capacity for later notes.
    NoteOnEvent* TakeFirst(int channel, int noteNumber) {
        Queue& queue = queues_[Key(channel, noteNumber)];
        if (queue.head == queue.notes.size()) return nullptr;
        NoteOnEvent* first = queue.notes[queue.head++];
        if (queue.head == queue.notes.size()) {
            queue.notes.clear();
            queue.head = 0;
        }
        --count_;
        return first;
    }
    std::size_t Count() const { return count_; }

  private:
    struct Queue {
        std::vector<NoteOnEvent*> notes;
        std::size_t head = 0;
    };
    // Channels count from 1, notes from 0: channel 10, note 35 gives 9 * 128 + 35 = 1187. A
    // channel outside 1-16 or a note outside 0-127 would reach another key's queue or leave the
    // vector.
    static std::size_t Key(int channel, int noteNumber) {
        return static_cast<std::size_t>(channel - 1) * 128 + static_cast<std::size_t>(noteNumber);
    }

    std::vector<Queue> queues_;
    // Notes waiting over all queues, kept as a running total so that Count need not visit 2048
    // queues.
    std::size_t count_ = 0;
};

namespace {
const char* const WarningPrefix = "NAudio - MidiFile - ";

void Warn(const std::string& message) {
    MidiLog::Write(MidiLogLevel::Warning, WarningPrefix + message);
}

// Fewer than four bytes left count as another tag.
bool ReadTag(MidiByteReader& reader, std::string_view tag) {
    std::span<const uint8_t> bytes = reader.ReadUpTo(4);
    return std::equal(bytes.begin(), bytes.end(), tag.begin(), tag.end(),
                      [](uint8_t b, char c) { return b == static_cast<uint8_t>(c); });
}

// The bytes of a whole file: a regular file is mapped (its pages come from the page cache, with
// no copy); anything else is read.
class FileBytes {
  public:
    // `check` sees a regular file's size before anything is read, and says whether its pages are
    // read in at once (they are otherwise read as they are met).
    FileBytes(const std::filesystem::path& path, const std::function<bool(uint64_t)>& check) {
        // The handle closes on every way out of the constructor, a throw from `check` included. A
        // mapping stays valid after its file is closed.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file) throw std::system_error(errno, std::generic_category(), "Could not open " + path.string());
        struct stat status {};
        // mmap refuses a length of zero, so an empty file takes the reading path below, as do
        // pipes and other sources with no fixed size.
        if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            const auto size = static_cast<std::size_t>(status.st_size);
            const int populate = check(size) ? MAP_POPULATE : 0;
            void* memory = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | populate, fileno(file.get()), 0);
            if (memory != MAP_FAILED) {
                mapped_ = std::span<const uint8_t>(static_cast<const uint8_t*>(memory), size);
                return;
            }
        }
        // Also reached when mmap fails: the file is still open at its start, so it can be read
        // instead.
        read_ = ReadAll(file.get(), path);
    }
    ~FileBytes() {
        if (!mapped_.empty()) munmap(const_cast<uint8_t*>(mapped_.data()), mapped_.size());
    }
    // A copy would unmap the same pages a second time.
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // An empty mapped_ is the sign that the bytes are in read_; the constructor fills one or the
    // other. The span is valid as long as this object lives.
    std::span<const uint8_t> Bytes() const { return mapped_.empty() ? std::span<const uint8_t>(read_) : mapped_; }

  private:
    static std::vector<uint8_t> ReadAll(std::FILE* file, const std::filesystem::path& path);

    std::span<const uint8_t> mapped_;
    std::vector<uint8_t> read_;
};

std::vector<uint8_t> FileBytes::ReadAll(std::FILE* file, const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    uint8_t buffer[1 << 16];
    std::size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.insert(bytes.end(), buffer, buffer + count);
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart, so a
    // half-read file is not taken for a whole one.
    if (std::ferror(file)) {
        throw std::system_error(errno, std::generic_category(), "Could not read " + path.string());
    }
    return bytes;
}

// The number of events in a chunk's bytes, by a scan of their lengths alone; the scan stops where
// the bytes stop making sense, so it never counts more events than the bytes can hold.
std::size_t CountEvents(std::span<const uint8_t> bytes) {
    std::size_t i = 0, count = 0;
    const std::size_t n = bytes.size();
    // Reads a variable-length quantity, seven bits a byte, high bits first, the top bit meaning
    // that more follow: 0x81 0x48 gives 1 * 128 + 72 = 200. False when the bytes run out or the
    // fourth still asks for another.
    auto varInt = [&](uint32_t& value) {
        value = 0;
        for (int k = 0; k < 4 && i < n; ++k) {
            const uint8_t b = bytes[i++];
            value = (value << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    };
    // The status in force for events that omit theirs; 0 means none has been seen, and a data byte
    // met then ends the scan.
    uint8_t running = 0;
    while (i < n) {
        uint32_t delta, length;
        if (!varInt(delta) || i >= n) break;
        uint8_t status = bytes[i];
        if (status & 0x80) {
            ++i;
        } else if (running == 0) {
            break;
        } else {
            // The byte at `i` is already the first data byte, so it is not stepped over here,
            // unlike a status byte above.
            status = running;
        }
        running = status;
        std::size_t skip;
        switch (status & 0xF0) {
            case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0: skip = 2; break;
            case 0xC0: case 0xD0: skip = 1; break;
            default:
                if (status == 0xF0 || status == 0xF7) {
                    // An event cut off inside its length still counts as one, and nothing can
                    // follow it.
                    if (!varInt(length)) return count + 1;
                    skip = length;
                } else if (status == 0xFF) {
                    if (i >= n) return count + 1;
                    ++i;
                    if (!varInt(length)) return count + 1;
                    skip = length;
                } else if (status == 0xF8 || status == 0xFA || status == 0xFB || status == 0xFC) {
                    skip = 0;
                } else {
                    return count;
                }
        }
        ++count;
        // Compared with what is left before `i` moves, so a huge declared length cannot carry the
        // index past the end. The cut-off event has been counted by then.
        if (skip > n - i) break;
        i += skip;
    }
    return count;
}

// Track slots for the events the chunk holds, counted rather than guessed. Fresh memory costs a
// page fault per page, so the whole pages of a large track's slots ask for huge pages, as the
// events' blocks do, and are taken in one call (each slot is about to be written).
void ReserveTrack(MidiTrack& track, std::span<const uint8_t> chunk) {
    // Reserving first keeps push_back from moving the slots while the events come in, and fixes
    // the address range advised on below.
    track.reserve(CountEvents(chunk));
    const auto start = reinterpret_cast<uintptr_t>(track.data());
    const uintptr_t end = start + track.capacity() * sizeof(MidiEventPtr);
    // Rounds the start up and the end down to page bounds, so memory shared with neighbours is
    // left alone. With 4096-byte pages, 5000 to 20000 becomes 8192 to 16384, two whole pages. The
    // mask needs a page size that is a power of two; a range without a whole page is skipped.
    auto wholePages = [&](uintptr_t page, int advice) {
        const uintptr_t first = (start + page - 1) & ~(page - 1);
        const uintptr_t last = end & ~(page - 1);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, advice);
    };
    // Under 256 KiB of slots the system calls are not made.
    if (end - start < (std::size_t{1} << 18)) return;
    // The huge-page advice must come before the pages are populated, as it bears on how they are
    // faulted in. Both results are ignored: if the kernel declines, the pages are faulted in as
    // they are written.
    wholePages(uintptr_t{1} << 21, MADV_HUGEPAGE);
    wholePages(uintptr_t{1} << 12, MADV_POPULATE_WRITE);
}

}  // namespace

namespace {

// Zero stands for "not set", so MemoryBudget then asks the machine.
std::atomic<uint64_t> memoryBudget{0};

// Prefers the kernel's own estimate, which counts reclaimable cache, given in KiB. Without that
// line it falls back on the free physical pages, and if those are unknown too, on the largest
// value, so that nothing is refused for want of a figure.
uint64_t AvailableMemory() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kib = 0;
    std::string unit;
    while (in >> key >> kib >> unit)
        if (key == "MemAvailable:") return kib * 1024;
    const long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    return pages > 0 && page > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(page) : UINT64_MAX;
}

// Decimal units: 1,500,000,000 gives "1.5 GB". Small amounts are held at "1 MB" at the least, so
// 300,000 does not read as "0 MB".
std::string Amount(uint64_t bytes) {
    char text[32];
    if (bytes >= 1'000'000'000)
        std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / 1e9);
    else
        std::snprintf(text, sizeof text, "%.0f MB", std::max(1.0, std::round(static_cast<double>(bytes) / 1e6)));
    return text;
}

[[noreturn]] void RefuseTooLarge(uint64_t need, uint64_t budget) {
    throw MidiFileTooLargeException("The file is too large to open: its notes would need about " + Amount(need) +
                                    " of memory, and " + Amount(budget) + " are free.");
}

// The events in every chunk of a whole file's bytes, by a scan of their lengths alone.
uint64_t CountFileEvents(std::span<const uint8_t> bytes) {
    uint64_t count = 0;
    std::size_t i = 14;  // past the header chunk
    while (i + 8 <= bytes.size()) {
        // Big-endian, as MIDI files store it: 00 00 01 02 is 258.
        const uint32_t length = (uint32_t{bytes[i + 4]} << 24) | (uint32_t{bytes[i + 5]} << 16) |
                                (uint32_t{bytes[i + 6]} << 8) | uint32_t{bytes[i + 7]};
        i += 8;
        const std::size_t end = i + std::min<uint64_t>(length, bytes.size() - i);
        count += CountEvents(bytes.subspan(i, end - i));
        i = end;
    }
    return count;
}

}  // namespace

uint64_t MidiFile::MemoryBudget() {
    // Loaded once, so a change by another thread between the test and the return cannot yield the
    // 0 that means "not set".
    const uint64_t set = memoryBudget.load();
    return set ? set : AvailableMemory();
}

void MidiFile::SetMemoryBudget(uint64_t bytes) { memoryBudget.store(bytes); }

void MidiFile::RefuseIfOverBudget(uint64_t need) {
    const uint64_t budget = MemoryBudget();
    // A need equal to the budget still passes.
    if (need > budget) RefuseTooLarge(need, budget);
}

MidiFile::MidiFile(const std::filesystem::path& path, bool strictChecking) : events_(0, 0) {
    // Taken once, so the checks below and the message compare against one figure even if free
    // memory changes meanwhile.
    const uint64_t budget = MemoryBudget();
    // Every event takes two bytes of the file at the least: a file that fits even so is read at
    // once; a larger one has its events counted first, and the bytes alone must fit as well.
    bool counted = false;
    FileBytes bytes(path, [&](uint64_t size) {
        // This test must stay first: it keeps `budget - size` on the next line from wrapping below
        // zero.
        if (size > budget) RefuseTooLarge(size / 2 * kBytesPerEvent, budget);
        // A 10 MB file holds at most 5 million events, or 480 MB at 96 bytes each. With 1 GB free
        // that fits beside the file and the pages are read in at once; with 400 MB free the events
        // have to be counted.
        counted = size / 2 * kBytesPerEvent > budget - size;
        return !counted;
    });
    if (counted) {
        // Counting creates no event, so a file refused here has cost no more than the pass over
        // its bytes.
        const uint64_t need = CountFileEvents(bytes.Bytes()) * kBytesPerEvent + bytes.Bytes().size();
        if (need > budget) RefuseTooLarge(need, budget);
    }
    MidiByteReader reader(bytes.Bytes());
    ReadFile(reader, strictChecking);
}

MidiFile::MidiFile(std::span<const uint8_t> bytes, bool strictChecking) : events_(0, 0) {
    MidiByteReader reader(bytes);
    ReadFile(reader, strictChecking);
}

// The masks and the casts keep the same low 16 bits, so the collection and the two fields agree.
MidiFile::MidiFile(int fileFormat, int deltaTicksPerQuarterNote)
    : events_(fileFormat & 0xFFFF, deltaTicksPerQuarterNote & 0xFFFF),
      fileFormat_(static_cast<uint16_t>(fileFormat)),
      deltaTicksPerQuarterNote_(static_cast<uint16_t>(deltaTicksPerQuarterNote)) {}

// Reads the header, then as many chunks as it announces. An exception leaves through the
// constructor, so no half-read MidiFile can be seen.
void MidiFile::ReadFile(MidiByteReader& reader, bool strictChecking) {
    strictChecking_ = strictChecking;
    if (!ReadTag(reader, "MThd")) {
        throw MidiFormatException("Not a MIDI file - header chunk missing");
    }
    if (reader.ReadUInt32() != 6) throw MidiFormatException("Unexpected header chunk length");
    fileFormat_ = reader.ReadUInt16();
    int trackCount = reader.ReadUInt16();
    deltaTicksPerQuarterNote_ = reader.ReadUInt16();
    // Format 2 is stored in a collection of type 1, while fileFormat_ keeps the number read, which
    // decides below how time runs from chunk to chunk.
    events_ = MidiEventCollection(fileFormat_ == 0 ? 0 : 1, deltaTicksPerQuarterNote_);
    if (trackCount == 0) return;
    for (int t = 0; t < trackCount; ++t) events_.AddTrack();

    OutstandingNoteOns outstanding;
    // The file's events share large blocks instead of taking an allocation each.
    // Events take some twenty times their bytes in the file: a file of 64 KiB or more fills a block.
    EventArena arena(reader.Size() >= (std::size_t{1} << 16));
    // Declared after the arena, so it is destroyed before it.
    EventArena::Scope placing(arena);
    // Not reset for formats 0 and 2: if one chunk ends at tick 960, an event with delta 0 at the
    // start of the next stands at 960 too.
    int64_t absoluteTime = 0;
    const std::size_t inputEnd = reader.Size();
    for (int t = 0; t < trackCount; ++t) {
        // Format 1 tracks play together; the chunks of formats 0 and 2 follow one another.
        if (fileFormat_ == 1) absoluteTime = 0;
        const std::size_t chunkStart = reader.Position();
        bool isTrackChunk = ReadTag(reader, "MTrk");
        // Without strict checking a chunk with another tag is read as a track all the same; the
        // tag then matters only for the wording of an error.
        if (strictChecking && !isTrackChunk) throw MidiFormatException("Invalid chunk header");
        uint32_t chunkLength = reader.ReadUInt32();
        std::size_t startPosition = reader.Position();
        // Summed in 64 bits, so a declared length near 4 GiB cannot wrap to a position before the
        // start.
        uint64_t endPosition = startPosition + uint64_t{chunkLength};
        // Only the last chunk may end early, and only after its end-of-track event.
        const bool shortLast = t == trackCount - 1 && endPosition > inputEnd;

        MidiTrack& track = events_.GetTrack(t);
        // A span's first() may not be asked for more than it holds, so the length is clipped to
        // what is left.
        ReserveTrack(track, reader.RemainingBytes().first(std::min<uint64_t>(chunkLength, reader.Remaining())));
        // Null at the start of a chunk, so the last event of one chunk has no part in reading the
        // next.
        const MidiEvent* previous = nullptr;
        bool endedEarly = false;
        while (reader.Position() < endPosition) {
            const std::size_t eventStart = reader.Position();
            MidiEventPtr midiEvent;
            try {
                midiEvent = MidiEvent::ReadNextEvent(reader, previous);
            } catch (const MidiFormatException& e) {
                // Keeps the reader's own message and adds where the failure stands; other
                // exception types pass through unchanged.
                throw MidiFormatException(TrackError(reader, t, chunkStart, chunkLength, eventStart, isTrackChunk, e.what()));
            }
            previous = midiEvent.Get();
            // Deltas 0, 480, 240 put the events at ticks 0, 480 and 720 when the chunk starts at
            // 0.
            absoluteTime += midiEvent->DeltaTime();
            midiEvent->AbsoluteTime = absoluteTime;
            // Taken before the move below, which empties midiEvent. The event itself stays where
            // it is, so `previous` and the queued note-on pointers remain good while the track
            // holds it.
            MidiEvent& read = *midiEvent;
            track.push_back(std::move(midiEvent));
            switch (read.CommandCode()) {
                case MidiCommandCode::NoteOn:
                    // A note-on with velocity 0 is MIDI's other way to end a note, so it goes
                    // looking for a start instead of waiting for an end.
                    if (static_cast<NoteOnEvent&>(read).Velocity() > 0) {
                        outstanding.Add(&static_cast<NoteOnEvent&>(read), read.channel_);
                    } else {
                        FindNoteOn(static_cast<NoteEvent&>(read), outstanding);
                    }
                    break;
                case MidiCommandCode::NoteOff:
                    FindNoteOn(static_cast<NoteEvent&>(read), outstanding);
                    break;
                case MidiCommandCode::Sysex:
                case MidiCommandCode::Eox:
                    static_cast<SysexEvent&>(read).CountKeptBytes();
                    break;
                case MidiCommandCode::MetaEvent:
                    if (shortLast && MidiEvent::IsEndTrack(&read)) {
                        endedEarly = true;
                        // Pulling the end back to here stops the loop and lets the position check
                        // after it pass.
                        endPosition = reader.Position();
                    } else if (strictChecking && MidiEvent::IsEndTrack(&read) && reader.Position() < endPosition) {
                        Warn("End Track event was not the last MIDI event on track " + std::to_string(t));
                    }
                    break;
                default:
                    break;
            }
        }
        if (endedEarly) {
            Warn("Track " + std::to_string(t) + " is shorter than its length: " + std::to_string(chunkLength) +
                 " bytes declared at byte " + std::to_string(chunkStart + 4) + ", " +
                 std::to_string(reader.Position() - startPosition) + " up to its end-of-track, which ends the file");
        }
        if (outstanding.Count() > 0) {
            if (strictChecking) {
                Warn("Note ons without note offs " + std::to_string(outstanding.Count()) + " (file format " +
                     std::to_string(fileFormat_) + ")");
            }
            // Fresh queues keep an end in the next chunk from closing a note of this one. The open
            // notes stay in their track, without an off event.
            outstanding = OutstandingNoteOns();
        }
        // The loop tests the position only between events, so the last one may run beyond the
        // declared end.
        if (strictChecking && reader.Position() != endPosition) {
            Warn("Read too far " + std::to_string(chunkLength) + "+" + std::to_string(startPosition) +
                 "!=" + std::to_string(reader.Position()));
        }
    }
}

std::string MidiFile::TrackError(const MidiByteReader& reader, int track, std::size_t chunkStart, uint32_t chunkLength,
                                 std::size_t eventStart, bool isTrackChunk, const std::string& what) {
    std::string text = "Track " + std::to_string(track) + " (chunk at byte " + std::to_string(chunkStart) +
                       ", length " + std::to_string(chunkLength) + "), event at byte " + std::to_string(eventStart) +
                       ": " + what;
    // The usual cause is a wrong length: this chunk's runs into the next one, or the previous
    // chunk's ended elsewhere than its events, so this one's header is not where it stands.
    if (!isTrackChunk && track > 0) {
        text += "; the chunk header at byte " + std::to_string(chunkStart) + " is not MTrk: the length of track " +
                std::to_string(track - 1) + " does not match its events";
    } else {
        // The data begins after the four-byte tag and the four-byte length.
        const std::size_t dataStart = chunkStart + 8;
        std::span<const uint8_t> all = reader.AllBytes();
        const std::size_t end = std::min<std::size_t>(all.size(), dataStart + uint64_t{chunkLength});
        static constexpr uint8_t tag[] = {'M', 'T', 'r', 'k'};
        // `dataStart` is held to `end`, since a file that stops early would otherwise give a range
        // whose start lies after its end.
        auto next = std::search(all.begin() + static_cast<std::ptrdiff_t>(std::min(dataStart, end)),
                                all.begin() + static_cast<std::ptrdiff_t>(end), std::begin(tag), std::end(tag));
        // A tag found here means the declared length swallows another header: a chunk at byte 14
        // with length 100 covers bytes 22 to 121, so an MTrk at byte 80 lies inside it.
        if (next != all.begin() + static_cast<std::ptrdiff_t>(end))
            text += "; the next chunk starts at byte " + std::to_string(next - all.begin()) +
                    ", inside the length of track " + std::to_string(track);
    }
    return text;
}

// Overlapping notes of one key end in the order they began: with note-ons at ticks 0 and 100, an
// off at 200 closes the one from 0 and the next off the one from 100.
void MidiFile::FindNoteOn(NoteEvent& offEvent, OutstandingNoteOns& outstandingNoteOns) const {
    // The queue holds note-ons of the same channel and note, read by this file: the link needs
    // neither the checks of SetOffEvent nor an atomic count.
    if (NoteOnEvent* noteOn = outstandingNoteOns.TakeFirst(offEvent.channel_, offEvent.NoteEvent::GetNoteNumber())) {
        // The off event has two holders from here on, its track and the note-on, so the extra
        // reference has to be counted.
        offEvent.AddReferenceWhileReading();
        noteOn->offEvent_ = EventPtr<NoteEvent>::AttachCounted(&offEvent);
    } else if (strictChecking_) {
        Warn("Got an off without an on " + offEvent.ToString());
    }
}

std::string MidiFile::ToString() const {
    std::string text = "Format " + std::to_string(fileFormat_) + ", Tracks " +
                       std::to_string(GetTrackCount()) + ", Delta Ticks Per Quarter Note " +
                       std::to_string(deltaTicksPerQuarterNote_) + "\r\n";
    for (const MidiTrack& track : *events_.Tracks) {
        for (const MidiEventPtr& midiEvent : track) text += midiEvent->ToString() + "\r\n";
    }
    return text;
}

void MidiFile::Export(const std::filesystem::path& fileName, MidiEventCollection& events) {
    // Refused before any track is sorted or any byte written.
    if (events.MidiFileType == 0 && events.GetTrackCount() > 1) {
        throw std::invalid_argument("Can't export more than one track to a type 0 file");
    }
    MidiByteWriter writer;
    for (char c : std::string("MThd")) writer.WriteByte(static_cast<uint8_t>(c));
    writer.WriteUInt32(6);
    writer.WriteUInt16(static_cast<uint16_t>(events.MidiFileType));
    writer.WriteUInt16(static_cast<uint16_t>(events.GetTrackCount()));
    writer.WriteUInt16(static_cast<uint16_t>(events.DeltaTicksPerQuarterNote));

    MidiEventComparer comparer;
    for (int t = 0; t < events.GetTrackCount(); ++t) {
        MidiTrack& track = events.GetTrack(t);
        for (char c : std::string("MTrk")) writer.WriteByte(static_cast<uint8_t>(c));
        std::size_t lengthPosition = writer.Position();
        // A placeholder: the length is known only once the events are written.
        writer.WriteUInt32(0);
        // Starts afresh for each track and is passed by reference from event to event, so the
        // order of the track decides the deltas written.
        int64_t absoluteTime = events.StartAbsoluteTime;
        // Must precede the check below: the comparer puts end-of-track events last, so after
        // sorting back() is one if the track has any.
        StableListSort::Sort(track, comparer);
        if (!track.empty() && !MidiEvent::IsEndTrack(track.back())) {
            MidiLog::Write(MidiLogLevel::Information, "Exporting track " + std::to_string(t) +
                                                          " with a missing end track, tick " +
                                                          std::to_string(track.back()->AbsoluteTime));
        }
        for (const MidiEventPtr& midiEvent : track) midiEvent->Export(absoluteTime, writer);
        std::size_t endPosition = writer.Position();
        writer.SetPosition(lengthPosition);
        // The length leaves out its own four bytes: with the field at 18 and the end at 122, the
        // events take 100.
        writer.WriteUInt32(static_cast<uint32_t>(endPosition - lengthPosition - 4));
        // Back to the end, or the next chunk would overwrite this track's events.
        writer.SetPosition(endPosition);
    }
    const std::vector<uint8_t>& bytes = writer.Bytes();
    WriteFileAtomically(fileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
