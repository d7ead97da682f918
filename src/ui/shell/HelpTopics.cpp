/*
 * Keeps the help texts in one fixed table and looks topics up by title. Topics() owns the table;
 * Titles() and Find() both read through it, so the list of titles and the lookup cannot drift
 * apart. A title taken from Titles() can be handed back to Find() to reach its screenshot name and
 * text. CurrentTopic in the header starts as the title of the first entry, so renaming that entry
 * means changing the default too, or Find() returns null for it.
 */
#include "ui/shell/HelpTopics.h"

// The table is built on the first call and lives until the program ends. References to it, and
// pointers to its entries, therefore stay valid between calls, and callers must not free them.
const std::vector<HelpTopic>& HelpTopics::Topics() {
    // Each entry is filled by position: title, screenshot, text. Swapping two of the strings still
    // compiles, because all three are std::string. Either of the last two may be empty: the first
    // topic has a picture and no text, while "Support" has text and no picture. Adjacent literals
    // are joined with nothing between them, so each piece needs its own trailing space: "please "
    // "post " "on the" becomes "please post on the". The order here is the order in which Titles()
    // lists the topics.
    static const std::vector<HelpTopic> topics{
        {"Tonelume", "Logo Zida Dara 3D Transparent with padding", ""},
        {"Support", "",
         "If you are having any issues in the app, or just need some assistance figuring things out, please "
         "post "
         "on the Tonelume Support Forum.\n\n\nYou can also write to us by e-mail at the support address "
         "shown on "
         "the forum."},
        {"Quick Buttons", "",
         "To render a video, tap the <b>Create Video</b> button at the top right of the main screen.\n\nThe "
         "button "
         "below it opens the video creation settings. The camera button turns the live camera view on and "
         "off. The "
         "record button starts and stops a recording, and the <b>MIDI</b>, <b>Audio</b> and <b>Video</b> "
         "toggles "
         "choose what is recorded."},
        {"Visual Settings", "Screenshots/Visual Settings Screenshot",
         "In <b>Visual Settings</b>, you can change the direction and style of the animation, as well as the "
         "way "
         "musical notes are drawn.\n\nThe <b>Keyboard</b>, <b>Particles</b> and <b>Lights</b> buttons open "
         "their "
         "settings. The animation direction control lets the notes travel horizontally, down or up, and the "
         "background control chooses a black or a single-colour background."},
        {"Color", "Screenshots/Color Settings Screenshot",
         "In the <b>Color</b> tab, you can pick the color for each piece.\n\nThe <b>Key</b> and "
         "<b>Quality</b> "
         "buttons set the piece's musical key. Tap the colour circle to choose a colour; undo and redo take "
         "back "
         "or repeat a change, and the arrows move to the previous or next piece. The colour modes are 1 "
         "colour, 12 "
         "colours, dynamic colour and gradient."},
        {"Save Files / Pieces", "Screenshots/Pieces Settings Screenshot",
         "The third tab of the Settings panel allows you to manage your <b>save files</b> and "
         "<b>pieces</b>.\n\nThe "
         "left table lists the save files and the right one the pieces of the chosen save file. Save files "
         "can be "
         "created, deleted, renamed and shared; pieces can be copied, pasted and moved, and reordered by "
         "dragging "
         "or with the arrows. Tap a piece to choose it. The sample pieces file holds the pieces that come "
         "with the "
         "app; its load button brings them back."},
        {"Importing Files", "",
         "You can also add recordings made outside of Tonelume.\n\nSend the file to your device and choose "
         "<b>Copy to Tonelume</b> in the share sheet. Tonelume offers to make a new piece from it. Keep "
         "audio and "
         "MIDI files of one performance aligned to the same start point, so that they play together."},
        {"Playback", "Screenshots/Player Settings Screenshot",
         "The <b>Player</b> tab lets you control playback, recording, and Audio / MIDI / Video file "
         "assignments.\n\nSome MIDI files come with the app. The play button starts and stops the piece. Tap "
         "a "
         "file name to change the recording assigned to the piece, or share it. You can record from a MIDI "
         "device "
         "and a microphone; when a recording stops, Tonelume offers to keep it in a piece."},
        {"Input Control", "Screenshots/Input Settings Screenshot",
         "The <b>MIDI / Audio Input Control</b> tab allows you to select the device that will be providing "
         "the "
         "data for the visualization.\n\nThe tables list the MIDI, audio and video inputs. The MIDI monitor "
         "flashes "
         "blue when notes arrive. The live camera button shows the camera view, whose position, crop, scale "
         "and "
         "rotation can be set."},
        {"Advanced Settings", "Screenshots/Advanced Settings Screenshot",
         "The Advanced Settings tab allows you to change specific display preferences.\n\nThe aspect ratio "
         "control "
         "offers 1:1 and 16:9 for video sites; the resolution (desktop only) and the frame rate can be set, "
         "and "
         "the SoundFont chooses the sound of the MIDI synthesiser."},
        {"Connect to an Instrument", "",
         "You can use either a wired cable or a wireless adapter to connect a MIDI instrument to Tonelume "
         "iOS.\n\nA "
         "wired Lightning-to-MIDI cable adapter connects directly. A Bluetooth MIDI adapter is paired "
         "through its "
         "maker's companion app, then appears among the MIDI inputs."},
    };
    return topics;
}

// Returns fresh copies of the titles in table order, so entry i here belongs to entry i of
// Topics(), and changing the result leaves the table alone.
std::vector<std::string> HelpTopics::Titles() {
    std::vector<std::string> titles;
    for (const HelpTopic& t : Topics()) titles.push_back(t.title);
    return titles;
}

// Compares titles exactly, including case: "Color" finds its topic, "color" gives null. With two
// equal titles the first would win, so a new topic needs a title of its own.
const HelpTopic* HelpTopics::Find(const std::string& title) {
    for (const HelpTopic& t : Topics())
        if (t.title == title) return &t;
    // An unknown or empty title ends here, so callers must test the result before using it.
    return nullptr;
}
