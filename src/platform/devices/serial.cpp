/*
 * Finds serial devices under /dev and sends bytes to one through a blocking POSIX descriptor. The
 * constructor only checks its arguments; the device is first touched in Open, which must succeed
 * before Write. The descriptor doubles as the open state, with -1 meaning closed, so Open and
 * Close can be repeated on one object.
 */
#include "platform/devices/serial.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace {

speed_t SpeedFor(int baudRate) {
    switch (baudRate) {
        case 9600: return B9600;
        case 19200: return B19200;
        case 38400: return B38400;
        case 57600: return B57600;
        case 115200: return B115200;
        case 230400: return B230400;
        // B0 doubles as the "unsupported" marker: the constructor rejects it, so Open never passes
        // it to termios.
        default: return B0;
    }
}

std::runtime_error SystemError(const std::string& what, const std::string& name) {
    return std::runtime_error(what + " " + name + ": " + std::strerror(errno));
}

bool IsSerialName(const std::string& file) {
    return file.starts_with("ttyACM") || file.starts_with("ttyUSB") || file.starts_with("tty.usbmodem");
}

}  // namespace

std::vector<std::string> SerialPort::GetPortNames() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        if (IsSerialName(entry.path().filename().string())) names.push_back(entry.path().string());
    }
    // A missing by-id directory sets ec and yields no entries instead of throwing. An adapter
    // listed above can appear again here under its by-id path.
    for (const auto& entry : std::filesystem::directory_iterator("/dev/serial/by-id", ec))
        names.push_back(entry.path().string());
    std::sort(names.begin(), names.end());
    return names;
}

SerialPort::SerialPort(std::string name, int baudRate) : name_(std::move(name)), baudRate_(baudRate) {
    if (name_.empty()) throw std::invalid_argument("no serial port name");
    if (SpeedFor(baudRate_) == B0) throw std::invalid_argument("unsupported baud rate " + std::to_string(baudRate_));
}

SerialPort::~SerialPort() {
    Close();
}

void SerialPort::Open() {
    if (fd_ >= 0) return;
    const int fd = ::open(name_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw SystemError("Could not open", name_);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        // The message is built before close, which may overwrite errno.
        const auto error = SystemError("Not a serial port:", name_);
        ::close(fd);
        throw error;
    }
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~static_cast<tcflag_t>(HUPCL);
    ::cfsetispeed(&tio, SpeedFor(baudRate_));
    ::cfsetospeed(&tio, SpeedFor(baudRate_));
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const auto error = SystemError("Could not set up", name_);
        ::close(fd);
        throw error;
    }
    // Stored only once setup has succeeded, so a failed Open leaves the port closed and can be
    // retried.
    fd_ = fd;
}

void SerialPort::Write(const std::vector<uint8_t>& bytes) {
    if (fd_ < 0) throw std::runtime_error("The port " + name_ + " is not open");
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw SystemError("Could not write to", name_);
        }
        // A write may take only part of the data: if 4 of 10 bytes go out, the next pass sends 6
        // from offset 4.
        done += static_cast<size_t>(n);
    }
    ::tcdrain(fd_);
}

void SerialPort::Close() {
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
}
