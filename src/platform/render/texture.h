#pragma once
// Textures made at run time or loaded from image files, and render textures (off-screen targets).
//
// Pixel arrays are bottom row first, as texture coordinates run (v = 0 at the bottom); Image
// (image.h) is top row first, the way files store pictures. The conversions flip.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/image.h"
#include "platform/render/math.h"

enum class TextureFormat { RGBA8, RGBA16F, RGBA32F };
enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Clamp, Repeat, Mirror };

struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Color32&) const = default;
};

class Texture {
 public:
  // A new texture with cleared pixels (transparent black). 8-bit textures hold sRGB-encoded
  // colour, read in linear light; `linear` ones hold data (normals, masks) read as stored.
  static std::shared_ptr<Texture> Create(int width, int height,
                                         TextureFormat format = TextureFormat::RGBA8,
                                         bool mipmaps = false, bool linear = false);
  static std::shared_ptr<Texture> FromImage(const Image& image, bool mipmaps = false);
  // Decodes an image file; throws std::runtime_error with the reason.
  static std::shared_ptr<Texture> LoadFile(const std::string& path, bool mipmaps = false);
  // A packaged texture by resource name ("textures/<name>.png" or "sprites/<name>.png"), cached;
  // null when there is none.
  static std::shared_ptr<Texture> Load(const std::string& name);
  // Shared 1×1 textures used when a material names no texture.
  static std::shared_ptr<Texture> White();
  static std::shared_ptr<Texture> Black();
  static std::shared_ptr<Texture> Transparent();
  static std::shared_ptr<Texture> FlatNormal();

  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  std::string name;
  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipmaps() const { return mipmaps_; }
  bool linear() const { return linear_; }
  Vector2 texelSize() const { return {1.0f / width_, 1.0f / height_}; }

  FilterMode filterMode() const { return filter_; }
  void SetFilterMode(FilterMode mode);
  TextureWrapMode wrapMode() const { return wrap_; }
  void SetWrapMode(TextureWrapMode mode);

  // CPU copy of the pixels (RGBA8 textures): read and written freely, uploaded by Apply.
  std::vector<Color32>& pixels32() { return pixels8_; }
  const std::vector<Color32>& pixels32() const { return pixels8_; }
  // CPU copy for float textures (RGBA16F/RGBA32F), four floats per pixel.
  std::vector<float>& pixelsFloat() { return pixelsF_; }
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  void SetPixels(const std::vector<Color>& colors);
  std::vector<Color> GetPixels() const;
  // Uploads the CPU copy; builds mipmaps when the texture has them.
  void Apply();
  // Replaces size and pixels with a decoded image ("LoadImage"); throws on bad data.
  void LoadImageData(const std::vector<uint8_t>& bytes);
  // New size, pixels cleared.
  void Reinitialize(int width, int height);
  Image ToImage() const;  // RGBA8 CPU copy as a top-first picture

  unsigned glId() const { return id_; }
  // Whether a draw read this texture since the last call: what shows it was on screen.
  bool TakeSampled() const { return std::exchange(sampled_, false); }
  void MarkSampled() const { sampled_ = true; }
  // Grows whenever the pixels may have changed (an upload, a resize, a draw into a target), so a
  // picture made from this texture can tell whether it is still current. Unique across textures.
  uint64_t contentVersion() const { return version_; }
  void MarkChanged();
  virtual bool IsRenderTexture() const { return false; }
  virtual bool IsCube() const { return false; }

 protected:
  Texture() = default;
  // Without `cpuCopy` only the GPU side is sized (render targets).
  void Allocate(int width, int height, TextureFormat format, bool mipmaps, bool cpuCopy = true);
  void ApplySampler();

  unsigned id_ = 0;
  int width_ = 0, height_ = 0;
  TextureFormat format_ = TextureFormat::RGBA8;
  bool mipmaps_ = false;
  bool linear_ = false;  // 8-bit data read as stored, not decoded from sRGB
  FilterMode filter_ = FilterMode::Bilinear;
  TextureWrapMode wrap_ = TextureWrapMode::Clamp;
  std::vector<Color32> pixels8_;
  std::vector<float> pixelsF_;
  mutable bool sampled_ = false;
  uint64_t version_ = 0;
};

// An off-screen colour target with an optional depth and stencil buffer. An 8-bit one stores
// what is drawn sRGB-encoded (as pictures and video frames are), blending in linear light.
class RenderTexture : public Texture {
 public:
  // `linear`: an 8-bit target that stores what is drawn as it is, without sRGB conversion.
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 24,
                                               TextureFormat format = TextureFormat::RGBA8,
                                               bool mipmaps = false, bool linear = false);
  ~RenderTexture() override;

  // Makes the smaller levels 1..maxLevel from what was drawn into level 0 (mipmapped targets).
  void GenerateMips(int maxLevel);

  int depthBits() const { return depthBits_; }
  bool IsRenderTexture() const override { return true; }
  unsigned framebuffer() const { return fbo_; }
  // Whether the depth and stencil buffer still holds what the last clear left: a further clear
  // can be skipped. The drawing that writes depth or stencil into it sets it false.
  bool depthCleared() const { return depthCleared_; }
  void SetDepthCleared(bool cleared) { depthCleared_ = cleared; }

  // Reads the GPU pixels now (synchronous). The image is top row first.
  Image ReadPixels() const;
  // Reads the GPU pixels now into `into`, bottom row first as the GPU holds them, in its storage
  // when that has the size (no fresh picture to allocate and clear).
  void ReadPixelsBottomUp(Image& into) const;
  // Reads the GPU pixels into a texture's CPU copy (bottom row first) and sizes it to match.
  void ReadPixelsInto(Texture& target) const;

 private:
  RenderTexture() = default;
  unsigned fbo_ = 0;
  unsigned depth_ = 0;
  int depthBits_ = 0;
  bool depthCleared_ = false;  // unknown contents at first
};

// A frame read-back that does not stall the renderer: the copy starts now into a pixel buffer
// and is collected a frame or two later.
class AsyncReadback {
 public:
  AsyncReadback() = default;
  ~AsyncReadback();
  AsyncReadback(const AsyncReadback&) = delete;
  AsyncReadback& operator=(const AsyncReadback&) = delete;

  // Starts copying the colour of `source` (null: the window's framebuffer of that size).
  void Start(const RenderTexture* source, int width = 0, int height = 0);
  bool Pending() const { return pending_; }
  bool Ready() const;
  // Waits if needed and returns the picture, top row first, in `reuse`'s storage when it has the
  // size (no fresh picture to allocate and clear).
  Image Collect(Image reuse = {});

 private:
  unsigned pbo_ = 0;
  void* fence_ = nullptr;
  int width_ = 0, height_ = 0;
  bool pending_ = false;
};

// A point in the drawing commands. Set sends what was issued so far on to be drawn, so the caller
// can go on while it is; Wait returns once all of it has been.
class DrawFence {
 public:
  DrawFence() = default;
  ~DrawFence();
  DrawFence(const DrawFence&) = delete;
  DrawFence& operator=(const DrawFence&) = delete;
  void Set();
  void Wait();

 private:
  void* sync_ = nullptr;
};

// True while an OpenGL context is current; GL objects outliving every context are only forgotten.
bool RenderContextAlive();
// Caches that hold GL objects register how to empty themselves; the window runs every reset
// before its last context closes, so a later context never sees names of a dead one.
void OnRenderContextLost(std::function<void()> reset);
void ReleaseRenderContextObjects();
