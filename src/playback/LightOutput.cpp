// The light controller on a serial port: the colour mode, the colour table of the mode, and the
// stream of dynamic colours. Every message is one unsigned 32-bit value, least significant byte
// first, written in its own open-write-close.

#include <exception>
#include <vector>

#include "app/SceneSingleton.h"
#include "platform/core/log.h"
#include "platform/devices/serial.h"
#include "platform/core/time.h"
#include "playback/MIDIControl.h"
#include "visuals/scene/KeyboardAnimation.h"

namespace {

constexpr uint32_t kDynamicColorMode = 400;
constexpr uint32_t kTwelveColorMode = 500;
constexpr uint32_t kGradientMode = 600;
constexpr uint32_t kTrackMode = 700;
constexpr uint32_t kWhite = 0xFFFFFF;
// Seconds between two messages of a table, and the shortest gap between dynamic colours. A
// gradient table of 90 messages therefore takes at least 4.5 s.
constexpr float kMessageInterval = 0.05f;
constexpr int kPortsExamined = 5;

// A single colour shares the twelve-colour code, and LightTable then fills all twelve places with
// the key colour. Names not listed here fall back to the dynamic mode.
uint32_t ModeCode(const std::string& colorMode) {
    if (colorMode == "singleColor" || colorMode == "twelveColor") return kTwelveColorMode;
    if (colorMode == "gradient") return kGradientMode;
    if (colorMode == "track") return kTrackMode;
    return kDynamicColorMode;
}

// Names the board may have: the board's own name on other systems, the USB serial devices here.
bool IsBoardPortName(const std::string& name) {
    return name.find("usbmodem") != std::string::npos || name.find("ttyACM") != std::string::npos ||
           name.find("ttyUSB") != std::string::npos;
}

}  // namespace

// Mirrors the hue so that red and green change places while blue stays, then packs the result as
// 0xRRGGBB. Red, hue 0, gives x = -1/3, which wraps to 2/3, and 1 - x = 1/3 is green. Greys have
// no saturation and come out unchanged. Alpha is dropped, so the top byte is 0.
uint32_t MIDIControl::ColorToPackedColor(Color colour) {
    float h = 0, s = 0, v = 0;
    Color::RGBToHSV(colour, h, s, v);
    float x = (255 * h - 85) / 255;
    if (x <= 0) x += 1;
    const Color swapped = Color::HSVToRGB(1 - x, s, v);
    auto byte = [](float c) { return static_cast<uint32_t>(static_cast<int>(255 * c)) & 0xFF; };
    return byte(swapped.r) << 16 | byte(swapped.g) << 8 | byte(swapped.b);
}

// Looks at no more than the first five ports and keeps the last match: with ttyUSB0 before
// ttyACM0, the latter is used. Without a match the fixed name is tried. If the port can't be
// created, ArduinoStarted isn't set here and start-up goes on without lights.
Routine MIDIControl::StartArduino() {
    std::vector<std::string> names = SerialPort::GetPortNames();
    std::string chosen = "/dev/tty.usbmodem14401";
    for (int i = 0; i < kPortsExamined && i < static_cast<int>(names.size()); ++i) {
        Log(i, " Port: ", names[static_cast<size_t>(i)]);
        if (IsBoardPortName(names[static_cast<size_t>(i)])) chosen = names[static_cast<size_t>(i)];
    }
    try {
        lightOutputPort = std::make_unique<SerialPort>(chosen, 115200);
        Log("Arduino Port Started");
        ArduinoStarted = true;
    } catch (const std::exception& e) {
        Log("Could not start Arduino Port: ", e.what());
    }
    co_return;
}

// Wraps the write as a routine so that a table can await it; it finishes without waiting for a
// frame.
Routine MIDIControl::WriteIntToArduino(uint32_t value) {
    WriteLightMessage(value);
    co_return;
}

void MIDIControl::WriteLightMessage(uint32_t value) {
    if (!lightOutputPort) return;
    try {
        lightOutputPort->Open();
        // The value 0x00FF8040 goes out as 40, 80, FF, 00.
        lightOutputPort->Write({static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
        lightOutputPort->Close();
    } catch (const std::exception& e) {
        // Closing after a failed write lets the next message begin with Open again. The failed
        // message is logged and not repeated.
        lightOutputPort->Close();
        Log("Couldn't write to Arduino: ", e.what());
    }
}

// Builds the messages in sending order: mode code, white, then the colours of the mode. That makes
// 14 values for twelve colours, 90 for the gradient and 9 for the tracks. A colour missing from
// the scene's lists becomes black, so the length for a mode doesn't change.
std::vector<uint32_t> MIDIControl::LightTable(uint32_t modeCode) {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    std::vector<uint32_t> table = {modeCode, kWhite};
    if (!scene) return table;
    auto colourAt = [](const ColorArray& colours, size_t i) {
        return i < colours.size() ? colours[i] : Color(0, 0, 0, 1);
    };
    if (modeCode == kTwelveColorMode) {
        for (size_t k = 0; k < 12; ++k)
            table.push_back(ColorToPackedColor(scene->ColorMode == "twelveColor" ? colourAt(scene->PitchColors, k)
                                                                                  : scene->KeyColor));
    } else if (modeCode == kGradientMode) {
        for (int key = 0; key < 88; ++key) {
            const Color c = KeyboardAnimation ? KeyboardAnimation->GetKeyboardNoteColor(key, 0, 85) : Color(0, 0, 0, 1);
            table.push_back(ColorToPackedColor(c));
        }
    } else if (modeCode == kTrackMode) {
        for (size_t t = 0; t < 7; ++t) table.push_back(ColorToPackedColor(colourAt(scene->TrackColors, t)));
    }
    return table;
}

// Sends one table at a pace of one message per interval, spread over many frames. The colours are
// read once at the start, so a setting changed midway doesn't alter this table.
Routine MIDIControl::SendLightTable(uint32_t modeCode, const char* name) {
    Log(name);
    // A newer table makes this one stop, so two tables never mix on the wire.
    const int request = ++lightTableRequest_;
    IsUpdatingArduinoColor = true;
    for (uint32_t value : LightTable(modeCode)) {
        // Without a started port the loop runs through without waiting, and the flag below is
        // cleared at once.
        if (!ArduinoStarted) continue;
        co_await WaitForSeconds(kMessageInterval);
        // The check comes after the wait, since a newer request can arrive during it.
        // IsUpdatingArduinoColor stays set on this exit because it now belongs to whoever raised
        // the counter.
        if (request != lightTableRequest_) co_return;
        co_await WriteIntToArduino(value);
    }
    IsUpdatingArduinoColor = false;
}

void MIDIControl::StartLightTable(uint32_t modeCode) {
    if (modeCode == kTwelveColorMode) StartCoroutine(SendLightTable(modeCode, "UpdateArduinoTwelveColors"));
    else if (modeCode == kGradientMode) StartCoroutine(SendLightTable(modeCode, "UpdateArduinoGradientColors"));
    else if (modeCode == kTrackMode) StartCoroutine(SendLightTable(modeCode, "UpdateArduinoChannelColors"));
}

// Announces a changed colour mode. Unlike UpdateArduinoColors it also interrupts a table under
// way. The dynamic mode has no table, so its code is written directly, and the flag is cleared
// here because the interrupted routine leaves it set.
void MIDIControl::UpdateArduinoColorMode() {
    const ::SceneSingleton* scene = SceneSingleton.Get();
    if (!scene) return;
    const uint32_t code = ModeCode(scene->ColorMode);
    if (!ArduinoStarted) return;
    if (code == kDynamicColorMode) {
        // The mode code ends a table still being sent.
        ++lightTableRequest_;
        IsUpdatingArduinoColor = false;
        WriteLightMessage(code);
        return;
    }
    StartLightTable(code);
}

void MIDIControl::UpdateArduinoColors() {
    Log("UpdateArduinoColors - IsUpdatingArduinoColor: ", IsUpdatingArduinoColor);
    const ::SceneSingleton* scene = SceneSingleton.Get();
    // A table under way is left to finish, and this call then does nothing.
    if (IsUpdatingArduinoColor || !scene) return;
    const uint32_t code = ModeCode(scene->ColorMode);
    if (code != kDynamicColorMode) StartLightTable(code);
}

// Called once per processed frame. The timer must exceed 0.05 s and restarts from 0, so at 30
// frames per second every second frame sends. The light gets the hue at full saturation and value,
// not the softer scene colour.
void MIDIControl::SendDynamicColorToArduino() {
    lightSendTimer += Time::deltaTime();
    if (lightSendTimer <= kMessageInterval) return;
    lightSendTimer = 0;
    if (ArduinoStarted) WriteLightMessage(ColorToPackedColor(Color::HSVToRGB(dynamicHue, 1, 1)));
}
