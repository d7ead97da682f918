// The media library lists: the files of each library folder, then the packaged samples of that
// kind; and the paths of the current piece's files, preferring a packaged sample of the same name.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "app/SceneSingleton.h"
#include "library/DirectoryFileFilter.h"
#include "platform/core/app_env.h"
#include "platform/core/log.h"
#include "platform/core/packaged_files.h"
#include "playback/MIDIControl.h"
#include "visuals/scene/KeyboardAnimation.h"
#include "ui/shell/UIManager.h"

namespace fs = std::filesystem;

namespace {

// Builds the rows shown for each kind of media and resolves stored file names to paths. A reader
// replaces its list with the sorted contents of the user's folder, and a sample reader then
// appends the packaged names and remembers them in a name list. The path methods look a stored
// name up in that name list to choose between sample and library folder, so the readers must run
// before a sample can be found by name. Without a UIManager the lists hold no library files and
// the path methods return an empty string.
const std::vector<std::string> kMIDIExtensions = {".mid", ".midi"};
const std::vector<std::string> kAudioExtensions = {".wav", ".aiff", ".aif", ".ogg"};
const std::vector<std::string> kVideoExtensions = {".mp4", ".mov", ".webm"};
// Note textures may be still images or videos, so this list mixes both kinds.
const std::vector<std::string> kNoteTextureExtensions = {".mp4", ".mov",  ".webm", ".bmp", ".exr", ".gif",
                                                         ".hdr", ".iff",  ".jpg",  ".jpeg", ".pict", ".png",
                                                         ".psd", ".tga",  ".tif",  ".tiff"};
const std::vector<std::string> kSoundfontExtensions = {".sf2"};
const std::vector<std::string> kBackgroundExtensions = {".bmp",  ".exr", ".gif", ".hdr", ".iff", ".jpg",
                                                        ".jpeg", ".pict", ".png", ".psd", ".tga", ".tif",
                                                        ".tiff", ".mp4", ".mov", ".webm"};

// The packaged sample SoundFonts are free SoundFonts the system installs (scripts/install-deps):
// each is listed under its packaged name when its file is there.
struct SystemSoundfont {
    // The name shown in the list and matched by GetSampleSoundfontFile.
    const char* packagedName;
    // The file's real name inside kSystemSoundfontFolder, which may differ from the name shown.
    const char* file;
};
constexpr const char* kSystemSoundfontFolder = "/usr/share/sounds/sf2";
constexpr SystemSoundfont kSystemSoundfonts[] = {
    {"grand piano.sf2", "TimGM6mb.sf2"},
    {"FluidR3_GM.sf2", "FluidR3_GM.sf2"},
};

std::string Lower(std::string s) {
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Case-insensitive order, and byte order between names equal but for case.
bool NameBefore(const std::string& a, const std::string& b) {
    const std::string la = Lower(a), lb = Lower(b);
    // The second comparison gives names that differ only in case a fixed order: "A.mid" comes
    // before "a.mid", and both come before "B.mid".
    return la != lb ? la < lb : a < b;
}

std::vector<ScrollerRowData> LibraryRows(const std::string& directory, const std::vector<std::string>& extensions) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : DirectoryFileFilter::GetFilesWithExtensions(directory, extensions))
        names.push_back(entry.path().filename().string());
    // Sorted here so that the list does not depend on the order in which the folder returns its
    // files.
    std::sort(names.begin(), names.end(), NameBefore);
    std::vector<ScrollerRowData> rows;
    rows.reserve(names.size());
    // The names are moved out, so the vector must not be used after this loop.
    for (std::string& name : names) rows.push_back(ScrollerRowData{std::move(name), {}});
    return rows;
}

// Rebuilds `sampleNames` from the packaged files and appends their rows to `rows`.
void AppendSamples(std::vector<ScrollerRowData>& rows, std::vector<std::string>& sampleNames,
                   const std::vector<std::string>& packaged) {
    // Only the name list is cleared; the rows are appended to. The library reader must therefore
    // replace the rows first, or a second call would list the samples twice. A sample with the
    // same name as a user's file gets its own row beside it.
    sampleNames.clear();
    for (const std::string& name : packaged) {
        rows.push_back(ScrollerRowData{name, {}});
        sampleNames.push_back(name);
    }
}

const char* SampleSoundfontFolder() {
    return AppEnv::IsMobilePlatform() ? "sample soundfonts mobile" : "sample soundfonts";
}

bool PackagedFileExists(const std::string& folder, const std::string& name) {
    // An empty name would make the path point at the folder itself, so it is answered before the
    // disk is asked.
    if (PackagedFiles::Root().empty() || name.empty()) return false;
    // With an error code, a missing file or unreadable folder gives false instead of an exception.
    std::error_code ec;
    return fs::is_regular_file(PackagedFiles::Root() / folder / name, ec);
}

// The path rule shared by the MIDI and video paths: an exact sample name, then the sample of the
// lower-cased name, then the library folder. `found` tells which of the three it took.
enum class Found { Exact, Lowered, Library };
std::string PreferSample(const std::string& stored, const std::vector<std::string>& sampleNames,
                         const std::string& samplePath, const std::string& libraryPath, Found& found) {
    // Only the path uses the cleaned name. The lookups below compare the name as stored, since the
    // sample lists hold uncleaned names.
    const std::string cleaned = UIManager::checkCharacters(stored);
    if (Contains(sampleNames, stored)) {
        found = Found::Exact;
        // Folder and name are joined as plain strings, so any separator has to be in the parts
        // already.
        return samplePath + cleaned;
    }
    // Finds a sample whose packaged name is in lower case: stored "Song.MID" matches "song.mid"
    // and is then also lower-cased in the path. A sample with capitals in its name is matched by
    // the exact test only.
    if (Contains(sampleNames, Lower(stored))) {
        found = Found::Lowered;
        return samplePath + Lower(cleaned);
    }
    // The fallback is taken without looking at the disk, so the path returned may name a file that
    // does not exist.
    found = Found::Library;
    return libraryPath + cleaned;
}

// Asks the packaged folder itself and not the sample name lists, so the answer does not depend on
// which readers have run.
bool StreamingAssetExists(const char* folder, const std::string& stored) {
    const std::string cleaned = UIManager::checkCharacters(stored);
    return PackagedFileExists(folder, Lower(cleaned)) || PackagedFileExists(folder, cleaned);
}

}  // namespace

// ---------------------------------------------------------------- library readers

void MIDIControl::ReadMIDIDirectory() {
    Log("ReadMIDIDirectory");
    ::UIManager* ui = ::UIManager::Instance.Get();
    // The list is replaced, never extended, so reading again does not pile up rows.
    MIDIFiles = ui ? LibraryRows(ui->MIDIFilesDirectory, kMIDIExtensions) : std::vector<ScrollerRowData>{};
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    // Must follow the assignment above, which would otherwise drop the sample rows.
    // SampleMIDINames is rebuilt in this call only, so it keeps its contents when sample pieces
    // are turned off.
    if (scene && scene->LoadSamplePieces) ReadSampleMIDIDirectory();
}

void MIDIControl::ReadAudioDirectory() {
    ::UIManager* ui = ::UIManager::Instance.Get();
    audioFiles = ui ? LibraryRows(ui->audioFilesDirectory, kAudioExtensions) : std::vector<ScrollerRowData>{};
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    // Audio and video follow the same setting as MIDI, since these three kinds make up a piece.
    if (scene && scene->LoadSamplePieces) ReadSampleAudioDirectory();
}

void MIDIControl::ReadVideoDirectory() {
    ::UIManager* ui = ::UIManager::Instance.Get();
    videoFiles = ui ? LibraryRows(ui->videoFilesDirectory, kVideoExtensions) : std::vector<ScrollerRowData>{};
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    if (scene && scene->LoadSamplePieces) ReadSampleVideoDirectory();
}

void MIDIControl::ReadSaberVideoDirectory() {
    ::UIManager* ui = ::UIManager::Instance.Get();
    saberVideoFiles =
        ui ? LibraryRows(ui->saberVideoFilesDirectory, kVideoExtensions) : std::vector<ScrollerRowData>{};
    // Saber videos, note textures and SoundFonts get their samples whatever LoadSamplePieces says.
    ReadSampleSaberVideoDirectory();
}

void MIDIControl::ReadNoteTextureDirectory() {
    ::UIManager* ui = ::UIManager::Instance.Get();
    noteTextureFiles =
        ui ? LibraryRows(ui->noteTextureFilesDirectory, kNoteTextureExtensions) : std::vector<ScrollerRowData>{};
    ReadSampleNoteTextureDirectory();
}

void MIDIControl::ReadSoundfontDirectory() {
    ::UIManager* ui = ::UIManager::Instance.Get();
    soundfontFiles = ui ? LibraryRows(ui->soundfontDirectory, kSoundfontExtensions) : std::vector<ScrollerRowData>{};
    ReadSampleSoundfontDirectory();
}

void MIDIControl::ReadBackgroundDirectory() {
    Log("ReadBackgroundDirectory");
    ::UIManager* ui = ::UIManager::Instance.Get();
    // Backgrounds have no sample reader: this list shows the user's folder alone.
    backgroundFiles =
        ui ? LibraryRows(ui->backgroundFilesDirectory, kBackgroundExtensions) : std::vector<ScrollerRowData>{};
}

// The readers fill separate lists, so their order here does not matter; within each one the
// library part comes before the samples.
void MIDIControl::ReloadFiles() {
    ReadMIDIDirectory();
    ReadAudioDirectory();
    ReadVideoDirectory();
    ReadSaberVideoDirectory();
    ReadNoteTextureDirectory();
    ReadSoundfontDirectory();
    ReadBackgroundDirectory();
}

// ---------------------------------------------------------------- sample readers

void MIDIControl::ReadSampleMIDIDirectory() {
    Log("ReadSampleMIDIDirectory");
    // Asks for "*.mid" alone, while the user's folder may also supply ".midi" files.
    AppendSamples(MIDIFiles, SampleMIDINames, PackagedFiles::List("sample midi", "*.mid"));
}

void MIDIControl::ReadSampleAudioDirectory() {
    // Samples are looked for as ".ogg" only; the other audio formats apply to the user's folder.
    AppendSamples(audioFiles, SampleAudioNames, PackagedFiles::List("sample audio", "*.ogg"));
}

void MIDIControl::ReadSampleVideoDirectory() {
    AppendSamples(videoFiles, SampleVideoNames, PackagedFiles::List("sample video", "*.mp4"));
}

void MIDIControl::ReadSampleSaberVideoDirectory() {
    AppendSamples(saberVideoFiles, SampleSaberVideoNames, PackagedFiles::List("sample saber video", "*.mp4"));
}

void MIDIControl::ReadSampleNoteTextureDirectory() {
    std::vector<std::string> packaged = PackagedFiles::List("sample note texture", "*.mp4");
    // Both kinds are gathered before the one AppendSamples call, because a second call would clear
    // the names of the first. Videos are therefore listed ahead of images.
    for (std::string& name : PackagedFiles::List("sample note texture", "*.jpg")) packaged.push_back(std::move(name));
    AppendSamples(noteTextureFiles, SampleNoteTextureNames, packaged);
}

void MIDIControl::ReadSampleSoundfontDirectory() {
    Log("ReadSampleSoundfontDirectory");
    std::vector<std::string> packaged;
    for (std::string& name : PackagedFiles::List(SampleSoundfontFolder())) {
        // Just these two spellings pass; a file ending in ".Sf2" is left out.
        const std::string ext = fs::path(name).extension().string();
        if (ext == ".sf2" || ext == ".SF2") packaged.push_back(std::move(name));
    }
    // System SoundFonts come after the packaged ones and fill only names not yet taken. If no
    // packaged "grand piano.sf2" exists but TimGM6mb.sf2 is installed, the list shows "grand
    // piano.sf2".
    for (const SystemSoundfont& sf : kSystemSoundfonts) {
        std::error_code ec;
        if (!Contains(packaged, sf.packagedName) &&
            fs::is_regular_file(fs::path(kSystemSoundfontFolder) / sf.file, ec))
            packaged.push_back(sf.packagedName);
    }
    AppendSamples(soundfontFiles, SampleSoundfontNames, packaged);
}

std::string MIDIControl::GetSampleSoundfontFile(const std::string& name) {
    // Accepts only names the last ReadSampleSoundfontDirectory listed, so an empty result tells
    // the caller that this is not a known sample.
    if (!Contains(SampleSoundfontNames, name)) return {};
    // The packaged file wins over the system one, the same precedence the list was built with.
    if (PackagedFileExists(SampleSoundfontFolder(), name))
        return (PackagedFiles::Root() / SampleSoundfontFolder() / name).string();
    for (const SystemSoundfont& sf : kSystemSoundfonts) {
        // Translates the shown name back to the real file: "grand piano.sf2" gives the path of
        // TimGM6mb.sf2. The file's presence was tested when the list was built and is not tested
        // again.
        if (name == sf.packagedName) return (fs::path(kSystemSoundfontFolder) / sf.file).string();
    }
    // Reached when a listed packaged file has gone since and no system SoundFont carries its name.
    return {};
}

// ---------------------------------------------------------------- paths of the current piece

std::vector<MIDIControl::LibraryFile> MIDIControl::OwnFilesOf(const TonelumePiece& piece) const {
    const ::UIManager* ui = ::UIManager::Instance.Get();
    std::vector<LibraryFile> files;
    // The result is then empty, just as for a piece that uses nothing but samples.
    if (!ui) return files;
    auto add = [&files](const std::string& stored, const std::vector<std::string>& sampleNames,
                        const std::string& samplePath, const std::string& libraryPath) {
        if (stored.empty()) return;
        // Left without a value here because PreferSample sets it on every path before returning.
        Found found;
        const std::string path = PreferSample(stored, sampleNames, samplePath, libraryPath, found);
        if (found != Found::Library) return;  // a sample comes with the program
        std::error_code ec;
        // A missing file is still reported, with false beside its name, so the caller can tell a
        // lost file from one the piece never had.
        files.push_back({stored, fs::is_regular_file(path, ec)});
    };
    // A name that matches a sample counts as the sample, even if the user's folder holds a file of
    // the same name.
    add(piece.MIDIFile, SampleMIDINames, ui->sampleMIDIFilesPath, ui->MIDIFilesPath);
    add(piece.AudioFile, SampleAudioNames, ui->sampleAudioFilesPath, ui->audioFilesPath);
    add(piece.VideoFile, SampleVideoNames, ui->sampleVideoFilesPath, ui->videoFilesPath);
    return files;
}

std::string MIDIControl::GetMIDIPath() {
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    ::UIManager* ui = ::UIManager::Instance.Get();
    if (!scene || !ui) return {};
    Found found;
    // The caller gets the path alone; which of the three rules supplied it is not passed on.
    return PreferSample(scene->MIDIFile, SampleMIDINames, ui->sampleMIDIFilesPath, ui->MIDIFilesPath, found);
}

namespace {
// A video path by the sample rule, logged with `label` when a sample was taken.
std::string LoggedVideoPath(const std::string& stored, const std::vector<std::string>& sampleNames,
                            const std::string& samplePath, const std::string& libraryPath, const char* label) {
    Found found;
    std::string path = PreferSample(stored, sampleNames, samplePath, libraryPath, found);
    // Library paths are not logged, so no line for a label means that the name matched no sample.
    if (found == Found::Exact) Log(label, " Path no toLower: ", path);
    if (found == Found::Lowered) Log(label, " Path with toLower: ", path);
    return path;
}
}  // namespace

std::string MIDIControl::GetPerformanceVideoPath() {
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    ::UIManager* ui = ::UIManager::Instance.Get();
    if (!scene || !ui) return {};
    // Uses SampleVideoNames as last read, so a packaged video not in that list resolves to the
    // user's folder.
    return LoggedVideoPath(scene->VideoFile, SampleVideoNames, ui->sampleVideoFilesPath, ui->videoFilesPath, "Video");
}

std::string MIDIControl::GetSaberVideoPath() {
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    ::UIManager* ui = ::UIManager::Instance.Get();
    if (!scene || !ui) return {};
    return LoggedVideoPath(scene->SaberVideoFile, SampleSaberVideoNames, ui->sampleSaberVideoFilesPath,
                           ui->saberVideoFilesPath, "Saber Video");
}

std::string MIDIControl::GetTextureVideoPath() {
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    ::UIManager* ui = ::UIManager::Instance.Get();
    if (!scene || !ui) return {};
    // The texture name comes from KeyboardAnimation and not from the scene, which is still
    // required to exist.
    return LoggedVideoPath(::KeyboardAnimation::ShownNoteTextureFile(), SampleNoteTextureNames,
                           ui->sampleNoteTextureFilesPath, ui->noteTextureFilesPath, "Note Texture");
}

bool MIDIControl::VideoStreamingAssetExists() {
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    // Can be true while GetPerformanceVideoPath returns a library path, because this looks at the
    // packaged folder and that one at the name list.
    return scene && StreamingAssetExists("sample video", scene->VideoFile);
}

bool MIDIControl::SaberStreamingAssetExists() {
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    return scene && StreamingAssetExists("sample saber video", scene->SaberVideoFile);
}

bool MIDIControl::TextureStreamingAssetExists() {
    ::SceneSingleton* scene = ::SceneSingleton::Instance.Get();
    // Asks about the same name that GetTextureVideoPath resolves, so the two answers concern one
    // texture.
    return scene && StreamingAssetExists("sample note texture", ::KeyboardAnimation::ShownNoteTextureFile());
}
