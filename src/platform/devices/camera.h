#pragma once
// Live cameras: V4L2 capture devices, read frame by frame into a texture. Where the machine has no
// camera, one test-pattern device of our own stands in, listed and opened like any other, so the
// whole road runs headless.
//
//   auto names = CameraDevice::DeviceNames();
//   CameraDevice camera;
//   camera.Open(0, 1920, 1080, 60);   // the device at index 0, asking for a mode
//   camera.Start();
//   each frame: if (camera.Update()) show(camera.texture());
//   camera.Stop();

#include <memory>
#include <string>
#include <vector>

class Texture;

class CameraDevice {
  public:
    // The test-pattern device's name.
    static constexpr const char* kTestPatternName = "Tonelume Test Pattern";
    // The pattern: eight vertical bars, left to right, as RGB bytes.
    static const unsigned char kTestPatternBars[8][3];

    CameraDevice() = default;
    ~CameraDevice();  // stops and closes the device
    CameraDevice(const CameraDevice&) = delete;
    CameraDevice& operator=(const CameraDevice&) = delete;

    // The capture devices' names, by device path order; the test pattern alone when there is none
    // (or always, while the stand-in is forced for a run without cameras).
    static std::vector<std::string> DeviceNames();
    static void ForceTestPattern(bool on);

    // Opens the device at `index` asking for the mode (the device may give another); false when
    // there is none or it cannot capture.
    bool Open(int index, int width, int height, int fps);
    bool IsOpen() const { return fd_ >= 0 || testPattern_; }
    bool Start();
    void Stop();
    bool IsRunning() const { return running_; }
    // Takes the newest frame into the texture; true when one arrived since the last call.
    bool Update();
    // The frames' texture; null until the first frame arrived.
    std::shared_ptr<Texture> texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    // The last error text, for the log.
    const std::string& error() const { return error_; }

  private:
    void Close();
    void DrawTestPattern();
    void ConvertYUYV(const unsigned char* data, size_t size);

    int fd_ = -1;
    bool testPattern_ = false;
    bool running_ = false;
    bool patternDrawn_ = false;
    int width_ = 0, height_ = 0;
    unsigned pixelFormat_ = 0;
    std::string name_, error_;
    struct Buffer {
        void* start = nullptr;
        size_t length = 0;
    };
    std::vector<Buffer> buffers_;
    std::shared_ptr<Texture> texture_;
};
