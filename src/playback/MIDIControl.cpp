// The hub's creation, its start-up routine and the order of the scene's per-frame and physics-step
// work.

#include "playback/MIDIControl.h"

#include <exception>

#include "app/SceneSingleton.h"
#include "editor/NoteOperations.h"
#include "midi/MidiLog.h"
#include "platform/audio/capture.h"
#include "platform/core/log.h"
#include "platform/core/packaged_files.h"
#include "playback/AudioSettingsClass.h"
#include "playback/LiveCamera.h"
#include "playback/MidiSequencer.h"
#include "render/CreateVideo.h"
#include "render/VideoRenderer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/scene/Background.h"
#include "visuals/scene/BarAnimation.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "visuals/scene/ParticleAnimation.h"

MIDIControl::MIDIControl() = default;

// The sources and the synth were built on a reference to *audioEngine, so the engine is released
// last. The adapter was handed audioSource in Awake and is detached before that source is reset.
MIDIControl::~MIDIControl() {
    // Everything that mixes into the engine goes before it.
    performanceVideoPlayer.reset();
    performanceMediaPlayer.reset();
    saberMediaPlayer.reset();
    textureMediaPlayer.reset();
    midiStreamPlayer.reset();
    if (AudioSourceAdapter* adapter = audioSourceAdapter.Get()) adapter->SetSource(nullptr);
    audioSource.reset();
    videoAudioSource.reset();
    audioEngine.reset();
}

// The engine must exist before the sources and the synth, which take a reference to it, and
// audioSource before the adapter that receives it. The device itself is opened later, in
// StartMIDIControl.
void MIDIControl::Awake() {
    TakeSingleton(Instance, this);
    InitializeArrays();
    RegisterAudioSettingsTemplate();

    audioEngine = std::make_unique<AudioEngine>();
    audioSource = std::make_shared<AudioSource>(*audioEngine);
    videoAudioSource = std::make_shared<AudioSource>(*audioEngine);
    midiStreamPlayer = std::make_unique<SoundfontSynth>(*audioEngine);
    audioSourceAdapter = gameObject()->AddComponent<AudioSourceAdapter>();
    audioSourceAdapter->SetSource(audioSource);
    CreateSequencers();
    CreateVideoPlayers();
}

// Creates the three sequencers as children of this object and leaves a filled slot alone, so a
// second call adds nothing. They share one object name until StartMIDIControl gives each its own.
void MIDIControl::CreateSequencers() {
    auto make = [this](Handle<MidiSequencer>& slot) {
        if (slot) return;
        slot = GameObject::Create("Sequencer", transform())->AddComponent<MidiSequencer>();
    };
    make(sequencer);
    make(pianoRollNotesSequencer);
    make(createVideoAudioSequencer);
}

void MIDIControl::Start() {
    WireSceneReferences();
}

// Fills just the handles that are still empty, so it can run again once more singletons exist. The
// leading :: picks the class, because the members here have the same names.
void MIDIControl::WireSceneReferences() {
    if (!SceneSingleton) SceneSingleton = ::SceneSingleton::Instance;
    if (!UIManager) UIManager = ::UIManager::Instance;
    if (!NoteAnimation) NoteAnimation = ::NoteAnimation::Instance;
    if (!BarAnimation) BarAnimation = ::BarAnimation::Instance;
    if (!KeyboardAnimation) KeyboardAnimation = ::KeyboardAnimation::Instance;
    if (!ParticleAnimation) ParticleAnimation = ::ParticleAnimation::Instance;
    if (!Background) Background = ::Background::Instance;
    if (!LiveCamera) LiveCamera = ::LiveCamera::Instance;
    if (!NoteOperations) NoteOperations = ::NoteOperations::Instance;
}

// externalMidiEvents was built on *midiDeviceKit, so it goes before the kit.
void MIDIControl::OnDestroy() {
    if (AudioSourceAdapter* adapter = audioSourceAdapter.Get()) adapter->SetSource(nullptr);
    externalMidiEvents.reset();
    midiDeviceKit.reset();
}

// One entry per key for the 88 keys and one per pitch class for the 12. ColorPercentIntensities
// has a thirteenth entry for the share that belongs to no pitch. The methods that index these
// arrays by key rely on this having run, which is why Awake calls it early.
void MIDIControl::InitializeArrays() {
    MIDIOnOffArray.assign(88, KeyNoteState{});
    NotesOnOffArray.assign(88, KeyNoteState{});
    KeyboardOnOffArray.assign(88, 0);
    KeyboardRandomChannelArray.assign(88, 0);
    AveragesArray.assign(12, 0.0f);
    ColorPercentIntensities.assign(13, 0.0f);
    lastSixFrames.assign(12, 0.0f);
    AveragesHistoryList.clear();
    NoteCountList.clear();
}

// ---------------------------------------------------------------- start-up

Routine MIDIControl::StartMIDIControl() {
    // Wiring again after the end of the frame picks up singletons that were not there yet when
    // Start ran.
    co_await EndOfFrame();
    WireSceneReferences();
    ::SceneSingleton* scene = SceneSingleton.Get();

    // The MIDI reader's and writer's lines join the program's log at their level.
    MidiLog::SetHandler([](MidiLogLevel level, const std::string& line) {
        LogAt(level == MidiLogLevel::Warning ? LogLevel::Warning : LogLevel::Plain, line);
    });
    PackagedFiles::Initialize();
    // A missing sound device doesn't stop start-up: the failure is logged and shown to the user,
    // and the rest of the routine runs as usual.
    if (audioEngine && !audioEngine->IsDeviceOpen()) {
        try {
            audioEngine->OpenDevice();
        } catch (const std::exception& e) {
            LogWarning("Audio output could not start: ", e.what());
            if (scene)
                scene->ShowFileNotice("No Sound Output",
                                      "\nThe sound output could not start, so pieces play without sound.\n\nCheck "
                                      "that a sound device is connected and that the system's sound works, then "
                                      "start Tonelume again.\n\n");
        }
    }
    // Replaced before the SoundFont path is set and the SoundFont is loaded, since both steps
    // follow from here on with a file name.
    if (scene && scene->MIDISound == "Native MIDI Sound") scene->MIDISound = "grand piano.sf2";
    ReadSoundfontDirectory();
    SetSoundfontPath();
    // The kit has no computer-keyboard input to switch off.
    if (!midiDeviceKit) {
        // If the devices can't start, a kit with other options takes the place of the first, so
        // midiDeviceKit is not null where the code below dereferences it.
        try {
            midiDeviceKit = std::make_unique<MidiDeviceKit>();
        } catch (const std::exception& e) {
            Log("MIDI devices could not start, continuing without them: ", e.what());
            midiDeviceKit = std::make_unique<MidiDeviceKit>(MidiDeviceKit::Options{false, "Tonelume"});
        }
    }
    // Names and sequencers are paired by index. The Id matters beyond display:
    // DynamicHueFromPitchWheel accepts events from "mainTrack" alone.
    const char* names[] = {"mainTrack", "pianoRollNotes", "createVideoAudio"};
    Handle<MidiSequencer>* sequencers[] = {&sequencer, &pianoRollNotesSequencer, &createVideoAudioSequencer};
    for (int i = 0; i < 3; ++i) {
        MidiSequencer& s = **sequencers[i];
        s.gameObject()->name = names[i];
        s.Id = names[i];
        s.MusicInterface.Adapter = audioSourceAdapter;
    }
    // The callback holds a handle and not a bare this, so an event that arrives after this
    // component is gone does nothing. The device listeners below follow the same pattern.
    sequencer->OnTempoChange.Subscribe([self = Handle<MIDIControl>(this)](float bpm) {
        if (self) self->OnTempoChange(bpm);
    });
    co_await WaitWhile([this] { return midiDeviceKit && !midiDeviceKit->IsInitialized(); });

    midiDeviceKit->DeviceDisconnected.AddListener([self = Handle<MIDIControl>(this)](const std::string& name) {
        if (self) self->DeviceDisconnected(name);
    });
    // Loading runs as its own routine, and the wait that follows holds back the reset of the
    // stream player while loadingSoundfont is set.
    StartCoroutine(SetSoundfont(scene ? scene->MIDISound : std::string("grand piano.sf2")));
    co_await WaitWhile([this] { return loadingSoundfont; });

    // A fresh stream player: every voice, pedal and program starts anew on the loaded SoundFont.
    if (midiStreamPlayer) midiStreamPlayer->ClearAll();

    RegisterVideoPlayerEvents();

    InitializeMIDIEvents();

    // Turns the kit's input into note, controller and pedal events. The listeners are added after
    // the SoundFont wait, so external keys reach the handlers only from here on.
    externalMidiEvents = std::make_unique<MidiDeviceEvents>(*midiDeviceKit);
    {
        Handle<MIDIControl> self(this);
        externalMidiEvents->NoteOn.AddListener([self](int note, int velocity, int channel) {
            if (self) self->KeyboardNoteOnHandler(note, velocity, channel);
        });
        externalMidiEvents->NoteOff.AddListener([self](int note, int velocity, int channel) {
            if (self) self->KeyboardNoteOffHandler(note, velocity, channel);
        });
        externalMidiEvents->Controller.AddListener([self](int controller, int value, int channel) {
            if (self) self->KeyboardControllerEvent(controller, value, channel);
        });
        externalMidiEvents->DamperPedal.AddListener([self](int controller, int value, int channel) {
            if (self) self->KeyboardPedalOnHandler(controller, value, channel);
        });
        // The soft pedal has a listener just in builds with the light controller; elsewhere this
        // event isn't handled here.
        if (scene && scene->IsArduinoBuild) {
            externalMidiEvents->SoftPedal.AddListener([self](int controller, int value, int channel) {
                if (self) self->SoftPedalHandler(controller, value, channel);
            });
        }
    }

    MIDILoaded = true;
    // A failing device list is logged and start-up continues, so pieces can still be played
    // without an input.
    try {
        UpdateMIDIInputs();
    } catch (const std::exception& e) {
        Log("Initial MIDI Input Update exception: ", e.what());
    }
    // The input chosen in an earlier run is connected again.
    StartCoroutine(UpdateInputs(true));
    // Opens the gate in Update: until now no track time, delayed events or animation were
    // processed there.
    updatesReady = true;

    if (scene && scene->IsArduinoBuild) StartCoroutine(StartArduino());
    if (scene && scene->RandomChannelOut) ConnectOutputDevice();
    MIDIControlStarted = true;
}

// Looks up the port number after connecting by name. If several outputs have the name, the last
// one counts; if none has it, OutPortIndex keeps its value.
void MIDIControl::ConnectOutputDevice() {
    midiDeviceKit->ConnectOutput(ChannelOutDeviceName);
    std::vector<std::string> outputs = midiDeviceKit->OutputDeviceNames();
    for (int i = 0; i < static_cast<int>(outputs.size()); ++i) {
        if (outputs[i] == ChannelOutDeviceName) OutPortIndex = i;
    }
}

// ---------------------------------------------------------------- each frame

void MIDIControl::Update() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    UpdateVideoPlayers();
    UpdateAudioRecording();
    // Time moves first, then delayed live events are read, then the picture is updated, so the
    // animation shows this frame's time and input. While video frames are rendered this block is
    // skipped.
    if (!scene->isRenderingVideo && scene->visualizationPlaying && updatesReady) {
        UpdateTime();
        if (scene->LiveMIDIDelayOn) ReadDelayedEvents();
        UpdateAnimation();
    }
    if (!scene->isCreatingVideo && UIManager) UIManager->CheckPlayState();
    if (!scene->GetUseAVProVideo() && (scene->LoadVideoBuiltin || scene->LoadSaberBuiltin ||
                                       scene->LoadTextureBuiltin || scene->LoadBackgroundBuiltin))
        LoadVideos();
}

// Advances the track or watches the audio pass of a video export. The colour-save check comes
// before the seeking test, so it also runs during a seek.
void MIDIControl::UpdateTime() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    if (scene->isRenderingVideo || scene->playing) CheckColorSaveTime();
    if (seeking) return;
    // Holds in normal use and while video frames are rendered. What remains is an export that
    // isn't rendering frames, where the track time stands still and the audio render is checked
    // once it has started.
    if (!scene->isCreatingVideo || scene->isRenderingVideo) {
        if (scene->playing) UpdateTrackTime();
        return;
    }
    ::UIManager* ui = UIManager.Get();
    VideoRenderer* renderer = scene->videoCaptureCam.Get();
    if (scene->isRenderingAudio && renderer && renderer->audioRenderStarted && ui && ui->CreateVideo)
        ui->CreateVideo->CheckAudioRenderTime();
}

// The order carries data through the frame: key states first, then the keyboard display, then the
// note count and pitch strengths taken from the key states, then the dynamic hue from those
// strengths, and last the keyboard and background that show colours. Moving the colour mix ahead
// of the averages would make it use the previous frame's strengths.
void MIDIControl::UpdateAnimation() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    if (NoteAnimation) NoteAnimation->AnimateNotes();
    if ((scene->BarLinesOn || scene->MIDIEditingOn) && BarAnimation) {
        BarAnimation->UpdateBars();
        BarAnimation->AnimateBars();
    }
    UpdateNoteStates();
    ShowNotesOnKeyboard();
    const bool dynamicColor = scene->ColorMode == "dynamicColor";
    const bool backgroundFromNotes = scene->BackgroundType == "dynamic" || scene->BackgroundColorOn;
    // Counting and averaging are skipped when neither the dynamic colour mode nor a changing
    // background uses them, and the histories then stand still.
    if (dynamicColor || (backgroundFromNotes && scene->BackgroundChangesColor)) {
        CountNotes();
        UpdateDynamicColorAverages();
    }
    // When the hue is read from pitch-wheel events, computing it here would overwrite it. A
    // recording computes it all the same, as processDynamicColor is what writes the wheel events.
    if (dynamicColor && (!scene->readDynamicColorFromPitchWheel || scene->isRecording)) processDynamicColor();
    if (scene->keyboardReady && KeyboardAnimation) KeyboardAnimation->UpdateKeyboard();
    // Also runs for a fixed background colour; BackgroundColorFromNotes then returns that colour
    // without touching its history.
    if (backgroundFromNotes) ColorizeBackground();
    updating = false;
}

// Particles are emitted on the physics step, so their number doesn't depend on the frame rate.
// Editing, the open syncer and video creation suspend them here.
void MIDIControl::FixedUpdate() {
    ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene || !ParticleAnimation) return;
    if (scene->ParticlesOn && !scene->MIDIEditingOn && !scene->SyncerOpen && !scene->isCreatingVideo)
        ParticleAnimation->EmitParticles();
}
