#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/SceneSingleton.h"
#include "editor/EditorButtons.h"
#include "editor/NoteObject.h"
#include "editor/NoteOperations.h"
#include "midi/ControlChangeEvent.h"
#include "midi/MetaEvent.h"
#include "midi/MidiEventComparer.h"
#include "midi/MidiFile.h"
#include "midi/StableListSort.h"
#include "midi/NoteEvent.h"
#include "library/LibraryAlerts.h"
#include "platform/core/atomic_file.h"
#include "platform/core/log.h"
#include "platform/core/xml.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"

namespace fs = std::filesystem;

namespace {

// The marker the load appends at the piece's end: a plain control-change record.
bool IsEndMarker(const MidiEvent* e) {
    return e->CommandCode() == MidiCommandCode::ControlChange && !dynamic_cast<const NoteEvent*>(e) &&
           !dynamic_cast<const MetaEvent*>(e) && !dynamic_cast<const ControlChangeEvent*>(e);
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("Could not read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A byte copy written beside the target and renamed over it, so the target is never half written.
void ReplaceWithCopy(const fs::path& from, const fs::path& to) { WriteFileAtomically(to, ReadWhole(from)); }

}  // namespace

void NoteOperations::SortAndSaveMIDI() {
    Log("SortAndSaveMIDI");
    SaveSelection();
    ::MIDIControl* m = Midi();
    MidiSequencer* seq = Main();
    if (!m || !seq) return;

    MidiEventCollection collection(1, seq->PPQN);
    if (seq->MidiFile) collection.StartAbsoluteTime = seq->MidiFile->Events().StartAbsoluteTime;
    // The write works on copies of the lists (the events are shared), so that a failed write leaves
    // the live lists with the edit and the load's end marker.
    collection.Tracks = std::make_shared<std::vector<MidiTrack>>(*seq->tracks);
    // The load's end marker goes; a stand-in event per write-back would pile up in the file.
    for (MidiTrack& list : *collection.Tracks)
        for (size_t i = list.size(); i-- > 1;)
            if (IsEndMarker(list[i].Get())) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    collection.PrepareForExport();

    // The same path the reload and the undo copies read.
    const std::string path = m->GetMIDIPath();
    try {
        MidiFile::Export(path, collection);
    } catch (const std::exception& e) {
        Log("SortAndSaveMIDI Failed - ", e.what());
        KeepUnsavedEdit(FileFailureWords(e));
        return;
    }
    m->LoadMIDI(false, true, false);
    // The reload's seek reselects at its end; a reload that ran no seek leaves that to here.
    if (!SavedSelection.empty()) RestoreSavedSelection();
    // The first edit of a sample piece tells the user where it went and for how long.
    if (!samplePieceTold) {
        if (::UIManager* ui = ::UIManager::Instance.Get(); ui && ui->PieceIsSample()) {
            samplePieceTold = true;
            ui->SamplePieceAlert();
        }
    }
    CreateMIDIUndoState();
}

void NoteOperations::KeepUnsavedEdit(const std::string& reason) {
    // The file stays as it was and no undo copy is taken; the lists keep the edit, in order, and the
    // notes are drawn from them again with the selection kept.
    MidiEventComparer comparer;
    if (std::vector<MidiTrack>* tracks = Tracks())
        for (MidiTrack& list : *tracks) StableListSort::Sort(list, comparer);
    if (::MIDIControl* m = Midi()) m->RedrawVisuals(true, true, false, true);
    ::UIManager* ui = ::UIManager::Instance.Get();
    if (!ui) return;
    Handle<::UIManager> self(ui);
    LibraryAlert alert;
    alert.title = "Edit Not Saved";
    alert.text = "\nThe piece's MIDI file could not be written:\n" + reason +
                 "\n\nThe file is unchanged; the edit stays on screen.\n";
    alert.ok = Shown("OK", [self] {
        if (self) self->CloseModalAlertWindow(true);
    });
    ShowLibraryAlert(*ui, alert);
}

void NoteOperations::SaveSelection() {
    SavedSelection.clear();
    for (const Note* n : GetSelectedNotes()) {
        if (!n->noteOnEvent) continue;
        SavedSelection.push_back({n->noteOnEvent->StartTime, n->pitch, n->noteOnEvent->Duration});
    }
}

bool NoteOperations::InSavedSelection(const NoteOnEvent* on) const {
    if (!on) return false;
    for (const SavedSelectionEntry& e : SavedSelection) {
        if (std::fabs(on->StartTime - e.StartTime) < 0.01f &&
            on->GetNoteNumber() == static_cast<int>(e.Pitch + 21) && std::fabs(on->Duration - e.Duration) < 0.02f)
            return true;
    }
    return false;
}

void NoteOperations::RestoreSavedSelection() {
    if (GameObject* parent = notes.Get()) {
        for (Transform* child : parent->transform()->children()) {
            Handle<Note> n = child->gameObject()->GetComponent<Note>();
            if (n && InSavedSelection(n->noteOnEvent.Get())) NoteObject::Select(*n);
        }
    }
    SavedSelection.clear();
    UpdateTracksInSelection(nullptr);
}

std::string NoteOperations::GetUndoFilename() const { return std::to_string(UndoCurrentIndex) + ".mid"; }

std::string NoteOperations::GetUndoFilePath() const {
    const ::UIManager* ui = ::UIManager::Instance.Get();
    return (ui ? ui->MIDIUndoPath : std::string()) + GetUndoFilename();
}

void NoteOperations::CreateMIDIUndoState() {
    ::MIDIControl* m = Midi();
    const ::SceneSingleton* s = Scene();
    const ::UIManager* ui = ::UIManager::Instance.Get();
    if (!m || !s || !ui || !m->MIDILoaded || s->MIDIFile.empty()) return;
    std::error_code ec;
    while (!UndoFilenames.empty() && UndoCurrentIndex < static_cast<int>(UndoFilenames.size()) - 1) {
        fs::remove(ui->MIDIUndoPath + UndoFilenames.back(), ec);
        UndoFilenames.pop_back();
    }
    // The index moves only once the copy stands, so entry i always names copy i.
    const int next = UndoFilenames.empty() ? UndoCurrentIndex : UndoCurrentIndex + 1;
    const std::string name = std::to_string(next) + ".mid";
    try {
        // Streamed, not held whole, and not flushed: a dense piece's file is tens of megabytes,
        // and the undo states go with the next change of piece anyway.
        CopyWorkingFile(m->GetMIDIPath(), ui->MIDIUndoPath + name);
    } catch (const std::exception& e) {
        Log("CreateMIDIUndoState Failed - ", e.what());
        return;
    }
    UndoCurrentIndex = next;
    UndoFilenames.push_back(name);
    RefreshToolbar();
}

void NoteOperations::UndoAction() {
    if (UndoCurrentIndex > 0) {
        --UndoCurrentIndex;
        RestoreUndoState();
    }
    RefreshToolbar();
}

void NoteOperations::RedoAction() {
    if (UndoCurrentIndex < static_cast<int>(UndoFilenames.size()) - 1) {
        ++UndoCurrentIndex;
        RestoreUndoState();
    }
    RefreshToolbar();
}

void NoteOperations::RestoreUndoState() {
    Log("RestoreUndoState ", std::to_string(UndoCurrentIndex));
    ::MIDIControl* m = Midi();
    if (!m) return;
    try {
        ReplaceWithCopy(GetUndoFilePath(), m->GetMIDIPath());
    } catch (const std::exception& e) {
        Log("RestoreUndoState Failed - ", e.what());
        return;
    }
    m->LoadMIDI(false, true, true);
}

void NoteOperations::ResetUndoState() {
    UndoFilenames.clear();
    samplePieceTold = false;
    const ::UIManager* ui = ::UIManager::Instance.Get();
    // Only the program's own undo folder is ever emptied.
    if (ui && !ui->MIDIUndoDirectory.empty() && fs::path(ui->MIDIUndoDirectory).filename() == "MIDI Undo States") {
        std::error_code ec;
        fs::create_directories(ui->MIDIUndoDirectory, ec);
        for (const fs::directory_entry& entry : fs::directory_iterator(ui->MIDIUndoDirectory, ec))
            fs::remove_all(entry.path(), ec);
    }
    UndoCurrentIndex = 0;
    CreateMIDIUndoState();
}
