#pragma once
// Serial ports through POSIX termios. A port object only names the device and its speed; each
// Open/Write/Close is one use of the device, so a board can be unplugged between messages.
//
//   SerialPort port("/dev/ttyACM0", 115200);
//   port.Open(); port.Write(bytes); port.Close();   // each throws std::runtime_error on failure

#include <cstdint>
#include <string>
#include <vector>

class SerialPort {
  public:
    // The serial devices present, sorted by name: /dev/ttyACM*, /dev/ttyUSB*, /dev/tty.usbmodem*
    // and /dev/serial/by-id/* entries.
    static std::vector<std::string> GetPortNames();

    // Throws std::invalid_argument for an empty name or a speed termios cannot set.
    SerialPort(std::string name, int baudRate);
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    const std::string& name() const { return name_; }
    int baudRate() const { return baudRate_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Opens the device raw (8 data bits, no parity, one stop bit) at the port's speed. Hang-up on
    // close is off, so closing does not drop the modem lines (boards that reset on them keep running).
    void Open();
    // Writes every byte or throws.
    void Write(const std::vector<uint8_t>& bytes);
    void Close();

  private:
    std::string name_;
    int baudRate_;
    int fd_ = -1;
};
