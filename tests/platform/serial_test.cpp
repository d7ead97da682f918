// Serial ports on a pseudo-terminal pair: raw bytes at the chosen speed, one use per open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/devices/serial.h"

namespace {

TEST(SerialPort, WritesRawBytesAtTheChosenSpeedAndReopensForEachUse) {
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    SerialPort port(name, 115200);
    EXPECT_FALSE(port.IsOpen());
    // Bytes a terminal would translate (newline, carriage return, interrupt) pass unchanged.
    const std::vector<uint8_t> first = {0x0A, 0x0D, 0x03, 0xFF, 0x00};
    port.Open();
    port.Write(first);
    port.Close();
    port.Open();
    port.Write({0x58, 0x02, 0x00, 0x00});
    port.Close();

    termios tio{};
    ASSERT_EQ(::tcgetattr(slave, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), B115200);
    EXPECT_EQ(tio.c_cflag & HUPCL, 0u);

    // The pair hands bytes over in pieces; read until nothing more comes for a while.
    std::vector<uint8_t> got;
    pollfd ready{master, POLLIN, 0};
    while (::poll(&ready, 1, 100) > 0) {
        uint8_t buffer[64];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.insert(got.end(), buffer, buffer + n);
    }
    EXPECT_EQ(got, (std::vector<uint8_t>{0x0A, 0x0D, 0x03, 0xFF, 0x00, 0x58, 0x02, 0x00, 0x00}));
    ::close(master);
    ::close(slave);
}

TEST(SerialPort, FailuresThrowWithTheReason) {
    EXPECT_THROW(SerialPort("", 115200), std::invalid_argument);
    EXPECT_THROW(SerialPort("/dev/ttyACM0", 12345), std::invalid_argument);
    SerialPort missing("/dev/tty.usbmodem-not-here", 115200);
    try {
        missing.Open();
        FAIL() << "opened a missing port";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/dev/tty.usbmodem-not-here"), std::string::npos);
    }
    EXPECT_THROW(missing.Write({1}), std::runtime_error);
    // A file that is no terminal is refused.
    SerialPort notATerminal("/dev/null", 115200);
    EXPECT_THROW(notATerminal.Open(), std::runtime_error);
    EXPECT_FALSE(notATerminal.IsOpen());
}

}  // namespace
