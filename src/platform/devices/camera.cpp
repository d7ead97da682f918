#include "platform/devices/camera.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/core/log.h"
#include "platform/render/texture.h"

namespace {

std::atomic<bool> gForceTestPattern{false};

int Ioctl(int fd, unsigned long request, void* arg) {
    int r;
    do r = ioctl(fd, request, arg);
    while (r == -1 && errno == EINTR);
    return r;
}

struct Candidate {
    std::string path, name;
};

// /dev/video* nodes that capture video, in path order.
std::vector<Candidate> CaptureDevices() {
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("video", 0) == 0) paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<Candidate> found;
    for (const std::string& path : paths) {
        const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK);
        if (fd < 0) continue;
        v4l2_capability cap{};
        if (Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0) {
            const unsigned caps =
                (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
            if ((caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING))
                found.push_back({path, reinterpret_cast<const char*>(cap.card)});
        }
        close(fd);
    }
    return found;
}

unsigned char Clamp(int v) {
    return static_cast<unsigned char>(std::clamp(v, 0, 255));
}

}  // namespace

const unsigned char CameraDevice::kTestPatternBars[8][3] = {
    {235, 235, 235}, {235, 235, 16}, {16, 235, 235}, {16, 235, 16},
    {235, 16, 235},  {235, 16, 16},  {16, 16, 235},  {16, 16, 16},
};

std::vector<std::string> CameraDevice::DeviceNames() {
    std::vector<std::string> names;
    if (!gForceTestPattern)
        for (const Candidate& c : CaptureDevices()) names.push_back(c.name);
    if (names.empty()) names.push_back(kTestPatternName);
    return names;
}

void CameraDevice::ForceTestPattern(bool on) {
    gForceTestPattern = on;
}

CameraDevice::~CameraDevice() {
    Close();
}

bool CameraDevice::Open(int index, int width, int height, int fps) {
    Close();
    std::vector<Candidate> devices = gForceTestPattern ? std::vector<Candidate>{} : CaptureDevices();
    if (devices.empty()) {
        if (index != 0) return false;
        testPattern_ = true;
        name_ = kTestPatternName;
        width_ = std::max(16, width / 4);
        height_ = std::max(16, height / 4);
        return true;
    }
    if (index < 0 || index >= static_cast<int>(devices.size())) return false;
    name_ = devices[size_t(index)].name;
    fd_ = open(devices[size_t(index)].path.c_str(), O_RDWR | O_NONBLOCK);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<unsigned>(width);
    format.fmt.pix.height = static_cast<unsigned>(height);
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    format.fmt.pix.field = V4L2_FIELD_ANY;
    if (Ioctl(fd_, VIDIOC_S_FMT, &format) < 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV) {
        error_ = "the device gives no YUYV frames";
        Close();
        return false;
    }
    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    pixelFormat_ = format.fmt.pix.pixelformat;
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    parm.parm.capture.timeperframe = {1, static_cast<unsigned>(std::max(1, fps))};
    Ioctl(fd_, VIDIOC_S_PARM, &parm);  // a device that keeps its own rate still captures

    v4l2_requestbuffers request{};
    request.count = 4;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_REQBUFS, &request) < 0 || request.count < 2) {
        error_ = "no capture buffers";
        Close();
        return false;
    }
    for (unsigned i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (Ioctl(fd_, VIDIOC_QUERYBUF, &buffer) < 0) {
            error_ = "capture buffer query failed";
            Close();
            return false;
        }
        void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
        if (start == MAP_FAILED) {
            error_ = "capture buffer mapping failed";
            Close();
            return false;
        }
        buffers_.push_back({start, buffer.length});
    }
    return true;
}

bool CameraDevice::Start() {
    if (!IsOpen()) return false;
    if (testPattern_) {
        running_ = true;
        return true;
    }
    for (unsigned i = 0; i < buffers_.size(); ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (Ioctl(fd_, VIDIOC_QBUF, &buffer) < 0) {
            error_ = "capture buffer queueing failed";
            return false;
        }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd_, VIDIOC_STREAMON, &type) < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    running_ = true;
    return true;
}

void CameraDevice::Stop() {
    if (!running_) return;
    running_ = false;
    if (fd_ >= 0) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    }
}

void CameraDevice::Close() {
    Stop();
    for (const Buffer& b : buffers_) munmap(b.start, b.length);
    buffers_.clear();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    testPattern_ = false;
    patternDrawn_ = false;
}

bool CameraDevice::Update() {
    if (!running_) return false;
    if (testPattern_) {
        if (patternDrawn_) return false;
        DrawTestPattern();
        patternDrawn_ = true;
        return true;
    }
    // Only the newest frame is shown; older ones queued meanwhile go back at once.
    bool got = false;
    for (;;) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(fd_, VIDIOC_DQBUF, &buffer) < 0) break;
        if (buffer.index < buffers_.size())
            ConvertYUYV(static_cast<const unsigned char*>(buffers_[buffer.index].start), buffer.bytesused);
        Ioctl(fd_, VIDIOC_QBUF, &buffer);
        got = true;
    }
    if (got && texture_) texture_->Apply();
    return got;
}

void CameraDevice::DrawTestPattern() {
    if (!texture_) texture_ = Texture::Create(width_, height_);
    std::vector<Color32>& pixels = texture_->pixels32();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const unsigned char* c = kTestPatternBars[std::min(7, x * 8 / width_)];
            pixels[size_t(y) * size_t(width_) + size_t(x)] = Color32{c[0], c[1], c[2], 255};
        }
    texture_->Apply();
}

void CameraDevice::ConvertYUYV(const unsigned char* data, size_t size) {
    if (size < size_t(width_) * size_t(height_) * 2) return;
    if (!texture_) texture_ = Texture::Create(width_, height_);
    std::vector<Color32>& pixels = texture_->pixels32();
    for (int row = 0; row < height_; ++row) {
        // The device sends the top row first; the texture keeps the bottom row first.
        const unsigned char* line = data + size_t(row) * size_t(width_) * 2;
        Color32* out = pixels.data() + size_t(height_ - 1 - row) * size_t(width_);
        for (int x = 0; x + 1 < width_; x += 2) {
            const int y0 = line[x * 2] - 16, u = line[x * 2 + 1] - 128, y1 = line[x * 2 + 2] - 16,
                      v = line[x * 2 + 3] - 128;
            for (int k = 0; k < 2; ++k) {
                const int c = 298 * (k ? y1 : y0);
                out[x + k] =
                    Color32{Clamp((c + 409 * v + 128) >> 8), Clamp((c - 100 * u - 208 * v + 128) >> 8),
                            Clamp((c + 516 * u + 128) >> 8), 255};
            }
        }
    }
}
