// The checks of what holds after any step (see step_checks.h).

#include "support/step_checks.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "app/SceneSingleton.h"
#include "midi/NoteOnEvent.h"
#include "platform/render/scene.h"
#include "platform/ui/rect.h"
#include "platform/ui/selectable.h"
#include "playback/MIDIControl.h"
#include "playback/MidiSequencer.h"
#include "ui/shell/SettingsPanelClass.h"
#include "ui/shell/ShellControls.h"
#include "ui/shell/UIManager.h"
#include "visuals/notes/Note.h"
#include "visuals/notes/NoteAnimation.h"
#include "visuals/notes/NoteBatch.h"

namespace step_checks {

// True when `event` is one of the loaded piece's events: the tracks are in time order, so only the
// events at its tick are looked at.
static bool InLoadedTracks(const std::vector<MidiTrack>& tracks, const MidiEvent* event) {
    for (const MidiTrack& track : tracks) {
        auto it = std::lower_bound(track.begin(), track.end(), event->AbsoluteTime,
                                   [](const MidiEventPtr& e, int64_t t) { return e->AbsoluteTime < t; });
        for (; it != track.end() && (*it)->AbsoluteTime == event->AbsoluteTime; ++it)
            if (it->Get() == event) return true;
    }
    return false;
}

static std::string PitchAndTime(const Note& note) {
    std::ostringstream s;
    s << "pitch " << static_cast<int>(note.pitch) + 21 << " at " << note.startTime << " s";
    return s.str();
}

// The note objects that reach the draw list: those with a renderer under their container that is
// active and enabled.
static std::vector<const Note*> DrawnNoteObjects() {
    std::vector<const Note*> drawn;
    const NoteAnimation* animation = NoteAnimation::Instance.Get();
    if (!animation || !animation->notes) return drawn;
    const Transform* notes = animation->notes->transform();
    std::set<const Transform*> seen;
    for (const Renderer* renderer : Renderer::All()) {
        if (!renderer || !renderer->VisibleTo(LayerMask::Everything)) continue;
        const Transform* container = renderer->transform();
        while (container && container->parent() != notes) container = container->parent();
        if (!container || !seen.insert(container).second) continue;
        if (const Note* note = container->gameObject()->GetComponent<Note>().Get()) drawn.push_back(note);
    }
    // The notes whose bodies the note batch draws, while it draws.
    const Renderer* batch = animation->noteBatchRenderer.Get();
    if (batch && batch->VisibleTo(LayerMask::Everything))
        for (const Transform* container : notes->children())
            if (const Note* note = container->gameObject()->GetComponent<Note>().Get())
                if (note->batched && seen.insert(container).second) drawn.push_back(note);
    return drawn;
}

std::vector<DrawnNote> DrawnNotes() {
    std::vector<DrawnNote> drawn;
    for (const Note* note : DrawnNoteObjects())
        drawn.push_back({static_cast<int>(note->pitch) + 21, note->startTime, note->isLiveNote != 0});
    return drawn;
}

// The first drawn note object that is not a note of the current piece, described; "" when every
// drawn note is one. Notes played live on an instrument are no piece's.
std::string NoteNotOfThePiece() {
    const MIDIControl* hub = MIDIControl::Instance.Get();
    const SceneSingleton* scene = SceneSingleton::Instance.Get();
    if (!hub || !scene) return "";
    const std::vector<MidiTrack>* tracks =
        hub->MIDILoaded && hub->sequencer && hub->sequencer->tracks ? hub->sequencer->tracks.get() : nullptr;
    for (const Note* note : DrawnNoteObjects()) {
        if (note->isLiveNote != 0) continue;
        const NoteOnEvent* event = note->noteOnEvent.Get();
        const std::string piece = " (piece \"" + scene->Title + "\", MIDI file \"" + scene->MIDIFile + "\")";
        if (!tracks) return "a note is drawn, " + PitchAndTime(*note) + ", while no MIDI file is loaded" + piece;
        if (!event || !InLoadedTracks(*tracks, event))
            return "a note of another piece is drawn, " + PitchAndTime(*note) + piece;
        if (static_cast<int>(note->pitch) + 21 != event->GetNoteNumber() ||
            std::fabs(note->startTime - event->StartTime) > 0.011f)
            return "a note is drawn at " + PitchAndTime(*note) + " for the piece's note of pitch " +
                   std::to_string(event->GetNoteNumber()) + " at " + std::to_string(event->StartTime) + " s" + piece;
    }
    return "";
}

static bool Shown(const GameObject* go) {
    return go && go->activeInHierarchy() && EffectiveGroupAlpha(go) > 0.01f;
}

// A window of its own in the place of the settings window (an alert, a chooser, the render or sync
// panel, the editor's toolbar, a touch layout's panel): shown on the settings canvas, with a control
// a user can press.
static bool StandInShown(const UIManager& ui) {
    if (Shown(ui.MIDIEditorButtons.Get())) return true;  // the editor's toolbar, in the settings window
    if (!ui.SettingsCanvas) return false;
    std::function<bool(const Transform*)> pressable = [&](const Transform* t) {
        const GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return false;
        if (const Selectable* control = go->GetComponent<Selectable>().Get();
            control && control->enabled() && control->IsInteractable() && GroupsAllowInteraction(go))
            return true;
        for (const Transform* child : t->children())
            if (pressable(child)) return true;
        return false;
    };
    for (const Transform* child : ui.SettingsCanvas->transform()->children()) {
        const GameObject* go = child->gameObject();
        // A window fading in counts from its first frame: it is drawn within the next few.
        if (go != ui.SettingsPanel.Get() && go->activeInHierarchy() && pressable(child)) return true;
    }
    return false;
}

// "" when the settings window or the playback bar is shown, or a window that stands in for them,
// else what is missing.
std::string NoControlsShown() {
    const UIManager* ui = UIManager::Instance.Get();
    if (!ui) return "";
    const SettingsPanelClass* frame = ui->SettingsPanelClass.Get();
    const bool window = ShellControls::DesktopLayout()
                            ? frame && Shown(frame->DesktopParentPanel.Get()) && Shown(ui->SettingsPanel.Get())
                            : Shown(ui->SettingsPanel.Get());
    const bool bar = (frame && Shown(frame->PlaybackControls.Get()) && Shown(ui->SettingsPanel.Get())) ||
                     Shown(ui->SettingsIndicatorPanel.Get());
    if (window || bar || StandInShown(*ui)) return "";
    return "neither the settings window nor the playback bar is shown, nor a window in their place";
}

// "" when the window lies inside the usable area of its display (the display less the desktop's
// panels), else its place and that area.
bool LargerThanWorkArea(int width, int height) {
    SDL_Rect area;
    return SDL_GetDisplayUsableBounds(0, &area) == 0 && (width > area.w || height > area.h);
}

void MoveInsideWorkArea(int width, int height) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_Rect area;
    if (!window || SDL_GetDisplayUsableBounds(0, &area) != 0) return;
    int x = 0, y = 0;
    SDL_GetWindowPosition(window, &x, &y);
    const int nx = std::max(area.x, std::min(x, area.x + area.w - width));
    const int ny = std::max(area.y, std::min(y, area.y + area.h - height));
    if (nx != x || ny != y) SDL_SetWindowPosition(window, nx, ny);
}

std::string WindowOutsideWorkArea() {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    if (!window || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return "";
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &area) != 0) return "";
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    if (x - left >= area.x && y - top >= area.y && x + w + right <= area.x + area.w &&
        y + h + bottom <= area.y + area.h)
        return "";
    std::ostringstream s;
    s << "the window (" << w << "x" << h << " at " << x << "," << y << ", frame " << left << "/" << top << "/"
      << right << "/" << bottom << ") does not fit the work area (" << area.w << "x" << area.h << " at " << area.x
      << "," << area.y << ")";
    return s.str();
}

// Files of this process that are open now: a temporary file a writer still writes is not left over.
static std::set<std::filesystem::path> OpenFiles() {
    std::set<std::filesystem::path> open;
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        std::error_code link;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), link);
        if (!link) open.insert(target);
    }
    return open;
}

// The file a backup name stands for: "X.bak" and "X.N.bak" are both backups of X.
static std::string BackedUpFile(const std::string& name) {
    std::string base = name.substr(0, name.size() - 4);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot + 1 < base.size() &&
        std::all_of(base.begin() + static_cast<long>(dot) + 1, base.end(), [](char c) { return c >= '0' && c <= '9' ; }))
        base.resize(dot);
    return base;
}

// "" when the folder holds no temporary file of the atomic writer (".NAME.PID.tltmp") that no writer
// holds open, and no file with more than one backup.
std::string UntidyDataFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return "";
    std::vector<std::filesystem::path> temps;
    std::map<std::filesystem::path, std::vector<std::string>> backups;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        auto endsWith = [&name](const std::string& tail) {
            return name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (endsWith(".tltmp")) temps.push_back(it->path());
        else if (endsWith(".bak")) backups[it->path().parent_path() / BackedUpFile(name)].push_back(name);
    }
    std::string found;
    if (!temps.empty()) {
        const std::set<std::filesystem::path> open = OpenFiles();
        for (const auto& temp : temps)
            if (!open.count(std::filesystem::absolute(temp)))
                found += (found.empty() ? "" : "; ") + ("temporary file left: " + temp.filename().string());
    }
    for (auto& [file, names] : backups) {
        if (names.size() < 2) continue;
        std::sort(names.begin(), names.end());
        std::string list;
        for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
        found += (found.empty() ? "" : "; ") + (std::to_string(names.size()) + " backups of " +
                                                 file.filename().string() + ": " + list);
    }
    return found;
}

}  // namespace step_checks
