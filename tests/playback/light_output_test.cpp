// The light controller on a serial port, checked on a pseudo-terminal pair: the colour packing,
// the mode codes and their tables one message per 0.05 s, and the stream of dynamic colours.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/devices/serial.h"
#include "playback/noteroad_scene.h"

namespace {

using noteroad::NoteRoadScene;

class LightOutput : public NoteRoadScene {
  protected:
    void SetUp() override {
        NoteRoadScene::SetUp();
        char name[256] = {};
        ASSERT_EQ(::openpty(&master_, &slave_, name, nullptr, nullptr), 0);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        media->lightOutputPort = std::make_unique<SerialPort>(name, 115200);
        media->ArduinoStarted = true;
        scene->IsArduinoBuild = true;
        scene->KeyColor = Color(0, 0, 1, 1);
        scene->PitchColors.assign(13, Color(1, 0, 0, 1));
        scene->TrackColors.assign(8, Color(0, 1, 0, 1));
    }
    void TearDown() override {
        ::close(master_);
        ::close(slave_);
        NoteRoadScene::TearDown();
    }
    // The values the board received so far.
    std::vector<uint32_t> Received() {
        // The pair hands bytes over in pieces; read until nothing more comes for a while.
        pollfd ready{master_, POLLIN, 0};
        while (::poll(&ready, 1, 50) > 0) {
            uint8_t buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            bytes_.insert(bytes_.end(), buffer, buffer + n);
        }
        std::vector<uint32_t> values;
        for (size_t i = 0; i + 3 < bytes_.size(); i += 4)
            values.push_back(uint32_t(bytes_[i]) | uint32_t(bytes_[i + 1]) << 8 | uint32_t(bytes_[i + 2]) << 16 |
                             uint32_t(bytes_[i + 3]) << 24);
        return values;
    }
    void Frames(int n) { SceneHarness::Frame(n); }
    int master_ = -1, slave_ = -1;
    std::vector<uint8_t> bytes_;
};

TEST(LightPacking, RedAndGreenTradePlacesWhileBlueAndGreysStay) {
    struct Case {
        Color colour;
        uint32_t packed;
    } cases[] = {
        {Color(1, 0, 0, 1), 0x00FF00}, {Color(0, 1, 0, 1), 0xFF0000}, {Color(0, 0, 1, 1), 0x0000FF},
        {Color(1, 1, 1, 1), 0xFFFFFF}, {Color(0.5f, 0.5f, 0.5f, 1), 0x7F7F7F}, {Color(0, 0, 0, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MIDIControl::ColorToPackedColor(c.colour), c.packed) << std::hex << c.packed;
}

TEST_F(LightOutput, TheGradientModeSendsItsCodeWhiteAndEightyEightKeyColoursOnePerTwentiethSecond) {
    scene->ColorMode = "gradient";
    media->UpdateArduinoColorMode();
    EXPECT_TRUE(media->IsUpdatingArduinoColor);
    EXPECT_TRUE(Received().empty());  // the first message waits 0.05 s
    Frames(30);                       // one second: at most twenty messages
    const size_t afterASecond = Received().size();
    EXPECT_GE(afterASecond, 10u);
    EXPECT_LE(afterASecond, 20u);
    Frames(30 * 10);
    const std::vector<uint32_t> values = Received();
    ASSERT_EQ(values.size(), 90u);
    EXPECT_EQ(values[0], 600u);
    EXPECT_EQ(values[1], 0xFFFFFFu);
    for (int key = 0; key < 88; ++key)
        EXPECT_EQ(values[size_t(key) + 2], MIDIControl::ColorToPackedColor(keyboard->GetKeyboardNoteColor(key, 0, 85)));
    EXPECT_FALSE(media->IsUpdatingArduinoColor);
}

TEST_F(LightOutput, TablesOfTheOtherModesAndTheDynamicModeCode) {
    struct Case {
        std::string mode;
        std::vector<uint32_t> values;
    } cases[] = {
        {"singleColor", {500, 0xFFFFFF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
                         0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF}},
        {"twelveColor", {500, 0xFFFFFF, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00,
                         0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00}},
        {"track", {700, 0xFFFFFF, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}},
        {"dynamicColor", {400}},
        {"somethingElse", {400}},
    };
    for (const Case& c : cases) {
        bytes_.clear();
        scene->ColorMode = c.mode;
        media->UpdateArduinoColorMode();
        Frames(60);
        EXPECT_EQ(Received(), c.values) << c.mode;
    }
}

TEST_F(LightOutput, ATableRequestWhileOneIsSentIsDroppedAndANewModeReplacesTheOldTable) {
    scene->ColorMode = "track";
    media->UpdateArduinoColors();
    Frames(4);
    // Re-sending the colours is dropped while a table is on its way.
    LogCapture capture;
    media->UpdateArduinoColors();
    EXPECT_TRUE(capture.Contains("UpdateArduinoColors - IsUpdatingArduinoColor: True"));
    // A change of mode stops the old table, so the two never mix on the wire.
    scene->ColorMode = "twelveColor";
    media->UpdateArduinoColorMode();
    Frames(60);
    std::vector<uint32_t> values = Received();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values[0], 700u);
    const auto start = std::find(values.begin(), values.end(), 500u);
    ASSERT_NE(start, values.end());
    EXPECT_EQ(values.end() - start, 14);
    EXPECT_LT(start - values.begin(), 9);
    // A dynamic-colour mode has no table to re-send.
    bytes_.clear();
    scene->ColorMode = "dynamicColor";
    media->UpdateArduinoColors();
    Frames(10);
    EXPECT_TRUE(Received().empty());
}

TEST_F(LightOutput, TheDynamicColourGoesOutAboutEveryFourthFrameAtSixtyFrames) {
    Time::UseManualClock(1.0 / 60);
    media->dynamicHue = 0;  // red on the board is green on the wire
    for (int frame = 0; frame < 60; ++frame) {
        Engine::RunFrame();
        media->SendDynamicColorToArduino();
    }
    // The timer passes 0.05 s on the third or fourth frame, as the frame times add up.
    const std::vector<uint32_t> values = Received();
    EXPECT_GE(values.size(), 15u);
    EXPECT_LE(values.size(), 20u);
    for (uint32_t v : values) EXPECT_EQ(v, 0x00FF00u);
}

TEST_F(LightOutput, WithoutAStartedBoardNothingIsWrittenAndAMissingPortIsOnlyLogged) {
    media->ArduinoStarted = false;
    scene->ColorMode = "track";
    media->UpdateArduinoColorMode();
    media->UpdateArduinoColors();
    Frames(20);
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(media->IsUpdatingArduinoColor);

    // Start-up takes the board's port, or the default name, and a write to a missing port is
    // logged and leaves everything else alone.
    LogCapture capture;
    media->lightOutputPort.reset();
    media->StartCoroutine(media->StartArduino());
    EXPECT_TRUE(capture.Contains("Arduino Port Started"));
    ASSERT_TRUE(media->lightOutputPort);
    EXPECT_TRUE(media->ArduinoStarted);
    if (SerialPort::GetPortNames().empty()) {
        EXPECT_EQ(media->lightOutputPort->name(), "/dev/tty.usbmodem14401");
        media->StartCoroutine(media->WriteIntToArduino(400));
        EXPECT_TRUE(capture.Contains("Couldn't write to Arduino: "));
    }
}

}  // namespace
