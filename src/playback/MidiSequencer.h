#pragma once
// A clock that plays the loaded MIDI events of a piece as timed callbacks. The media hub owns three
// of them ("mainTrack", "pianoRollNotes", "createVideoAudio"); the two others share the event lists
// that "mainTrack" computes when it loads.
//
// Time runs in steps of exactly 0.001f seconds, taken from the platform's real clock each frame;
// the event handlers run synchronously inside the step that fires them and see its `ticks`.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "midi/ControlChangeEvent.h"
#include "midi/MidiEvent.h"
#include "midi/MidiEventCollection.h"
#include "midi/NoteOnEvent.h"
#include "midi/TempoEvent.h"
#include "midi/TimeSignatureEvent.h"
#include "platform/audio/audio.h"
#include "platform/core/scene.h"
#include "playback/MidiEventHub.h"
#include "playback/MusicInterface.h"
#include "playback/SequencerBar.h"

class MidiFile;

enum class MidiSeqStates { None = 0, PickUpBar = 1, Playing = 2, Pausing = 3, Finished = 4 };

using TempoList = std::vector<EventPtr<TempoEvent>>;

class MidiSequencer : public Component, public MidiEventSender {
public:
    // --- configuration
    bool fireEvents = true;                // false: no note-on is raised
    bool useChannelForTrackColors = true;  // a raised note carries its channel's place in `channels`
    float eventsOffset = 0;                // seconds added to every event's due time
    bool debug = false;                    // logs text and key-signature events as they pass
    bool renderingVideo = false;           // the video renderer moves the clock (ManualUpdate)
    double renderTimestep = 0;
    int renderFramerate = 0;  // output frames per second of the render that moves it

    // --- clock
    MidiSeqStates State = MidiSeqStates::None;
    double time = 0;
    double ticks = 0;
    double lastTime = 0;
    double duration = 0;
    double timePlayStarted = 0;
    double sequencerTimePlayStarted = 0;
    double clockTime = 0;
    float deltaTimeResolution = 0.001f;
    double deltaTimeNumerator = 0;
    double deltaTimeRest = 0;
    int deltaTimeIterator = 0;
    double fractionalTicks = 0;
    double lastDeltaTime = 0;
    double lastDeltaTicks = 0;
    bool cancelSteps = false;
    bool midiFinished = false;

    // --- musical state
    float tempo = 120;
    int PPQN = 24;

    // --- event data (shared by reference between the three sequencers; the track lists are the
    // MIDI file's own, which the load changes in place)
    std::shared_ptr<std::vector<MidiTrack>> tracks = std::make_shared<std::vector<MidiTrack>>();
    std::shared_ptr<std::vector<TempoList>> tempoEvents = std::make_shared<std::vector<TempoList>>();
    std::shared_ptr<std::vector<EventPtr<ControlChangeEvent>>> sustainEvents =
        std::make_shared<std::vector<EventPtr<ControlChangeEvent>>>();
    std::shared_ptr<std::vector<EventPtr<TimeSignatureEvent>>> timeSignatureEvents =
        std::make_shared<std::vector<EventPtr<TimeSignatureEvent>>>();
    std::shared_ptr<std::vector<int>> channels = std::make_shared<std::vector<int>>();
    std::shared_ptr<std::vector<SequencerBar>> bars = std::make_shared<std::vector<SequencerBar>>();
    int tempoTrackToUse = 0;
    int trackTempoEventsMax = -1;
    double originalLength = 0;
    bool tracksAreTimeStacked = false;
    int RandomValueSeed = 0;
    int logCount = 0;
    int ticksToTimeStartPos = 0;
    std::shared_ptr<::MidiFile> MidiFile;  // the file read last; null until a load succeeds

    // --- positions
    std::vector<int> eventPos;
    std::vector<bool> endOfTrack;
    bool initialized = false;

    // --- speed and music
    float speed = 1;
    float lastSpeed = -1;
    float musicVolume = 1;
    ::MusicInterface MusicInterface;
    bool music() const { return MusicInterface.Enabled; }
    void SetMusic(bool on) { MusicInterface.Enabled = on; }

    // --- events
    MulticastEvent<> OnInitialized;
    MulticastEvent<> OnMidiLoaded;
    MulticastEvent<> OnPlay;
    MulticastEvent<> OnResume;
    MulticastEvent<> OnPause;
    MulticastEvent<> OnStop;
    MulticastEvent<> OnFinished;
    MulticastEvent<float> OnTempoChange;

    // --- clock and dispatch
    void Play(bool startAudio);
    void Pause();
    void Stop();
    float SetSpeed(float value);
    void ManualUpdate();
    void InvokeNoteOnEvent(const MidiEventPtr& note, int track, bool fromSeek, int eventIndex);
    void AdvanceClock();
    void Update() override { AdvanceClock(); }
    bool ProcessDueEvents();
    void AdvanceStep();
    void SetState(MidiSeqStates s);

    // --- loading
    // From the current piece's MIDI file (the media hub's path).
    void Initialize(std::shared_ptr<AudioClip> musicClip, bool tempoOverrideOn, float tempoBPM);
    void InitializeWithData(std::shared_ptr<AudioClip> musicClip,
                            std::shared_ptr<std::vector<TempoList>> tempoEventsData,
                            std::shared_ptr<std::vector<EventPtr<ControlChangeEvent>>> sustainEventsData,
                            std::shared_ptr<std::vector<EventPtr<TimeSignatureEvent>>> timeSignatureEventsData,
                            std::shared_ptr<std::vector<SequencerBar>> barsData,
                            std::shared_ptr<std::vector<MidiTrack>> tracksData,
                            std::shared_ptr<std::vector<int>> channelsData, double durationData,
                            double originalLengthData, int tempoTrackToUseData);
    // The same from the MIDI file at `midiPath`.
    void Initialize(const std::filesystem::path& midiPath, std::shared_ptr<AudioClip> musicClip,
                    bool tempoOverrideOn, float tempoBPM);
    void InitializeWithData(const std::filesystem::path& midiPath, std::shared_ptr<AudioClip> musicClip,
                            std::shared_ptr<std::vector<TempoList>> tempoEventsData,
                            std::shared_ptr<std::vector<EventPtr<ControlChangeEvent>>> sustainEventsData,
                            std::shared_ptr<std::vector<EventPtr<TimeSignatureEvent>>> timeSignatureEventsData,
                            std::shared_ptr<std::vector<SequencerBar>> barsData,
                            std::shared_ptr<std::vector<MidiTrack>> tracksData,
                            std::shared_ptr<std::vector<int>> channelsData, double durationData,
                            double originalLengthData, int tempoTrackToUseData);
    // The load of a second sequencer of the same piece: `main`'s file and lists, none read again.
    // Without a loaded `main` (null, or its load failed) it is left empty, as a failed load leaves it.
    void ShareLoadOf(const MidiSequencer* main, std::shared_ptr<AudioClip> musicClip);
    // The reading half of a load, into a sequencer that no scene object uses (so it may run on a
    // worker thread): file, lists and seconds, no clip, no events raised. Throws as a load does.
    // `loadProgress`, when set, hears the share of the notes done (0..1) as it goes.
    void ReadMidiFile(const std::filesystem::path& midiPath, bool tempoOverrideOn, float tempoBPM);
    std::function<void(float)> loadProgress;
    // Takes what `reader` read (ReadMidiFile) as this sequencer's own load, as Initialize would
    // have left it.
    void TakeLoadOf(const MidiSequencer& reader, std::shared_ptr<AudioClip> musicClip);
    void CalculateMIDIEventSeconds(bool tempoOverrideOn, float tempoBPM);
    void SortEvents();
    void UpdateBars();
    float ConvertTicksToTime(double ticksToConvert, bool assignStartPos, int startPos);
    float ConvertTicksToTimeForTempoInit(int track, int eventNumber);
    double ConvertTimeToTicks(double timeToConvert) const;

    // --- positioning for seeks
    void ResetSequencer();
    void SetEventPosForSeek();
    void UpdateSequencerTempo();
    void CallNotesInRange(int64_t rangeAbsoluteStart, int64_t rangeAbsoluteEnd);
    void CallStartingNotes();
    void CallActiveNotes(bool fromSeek);
    bool IsNoteActive(const NoteOnEvent& note) const;

    // The step, 0.001f widened to double.
    double Step() const { return static_cast<double>(deltaTimeResolution); }
    // Beats per minute of a tempo event; a tempo of 0 microseconds counts as 120.
    static double Bpm(const TempoEvent& tempoEvent);

    // Most bars a piece gets; a damaged file cannot make the bar list grow without end.
    static constexpr std::size_t kMaxBars = 500000;
    // Most notes a piece may show at once: every frame draws each of them, and past this many a
    // frame takes seconds. A piece that shows more is refused as too large, as is one whose notes
    // on screen would not fit in the memory left.
    static constexpr uint64_t kMostShownNotes = 200000;
    // The seconds a note is on screen before it sounds (the notes fall for three seconds by default).
    static constexpr float kShownAheadSeconds = 4;

private:
    struct SharedData;
    void InitializeCommon(const std::filesystem::path& midiPath, std::shared_ptr<AudioClip> musicClip,
                          bool tempoOverrideOn, float tempoBPM, const SharedData* shared);
    void InitializeMidiFile(const std::filesystem::path& midiPath, bool tempoOverrideOn, float tempoBPM,
                            const SharedData* shared);
    void ClearForLoad();
    void FillWithExistingData(const SharedData& shared);
    void DetectStackedTracks(std::vector<int64_t>& lastTicks);
    void SetSustainFields(NoteOnEvent& note, std::size_t& searchStart, const std::vector<float>& pedalTimes,
                          bool pedalTimesSorted, const std::vector<int>& nextPedalUp);
    const TempoList* TempoMap() const;
    float TicksToTimeInSegment(const TempoList& list, double ticksToConvert, int i) const;
    float OffsetTicks() const;
    int TrackFor(const NoteEvent& note, int trackIndex) const;
    void MarkNote(NoteOnEvent& note, int trackIndex, int eventIndex);
    double NoteEndTicks(const NoteOnEvent& note, double noOffLength) const;
    bool NoteSoundsAt(const NoteOnEvent& note, double noOffLength) const;
    std::size_t OpenTrackCount() const;
};
