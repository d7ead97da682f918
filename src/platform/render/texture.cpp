/*
 * Keeps two sides of a picture: a CPU pixel array, bottom row first, and a GL texture object.
 * Edits such as SetPixel touch only the CPU array until Apply uploads it, while render targets are
 * sized on the GPU alone and come back through the read methods. Allocate is the common route for
 * sizing both kinds, and changes are stamped from one shared version counter. Asynchronous
 * read-back runs Start, optionally Ready, then Collect, with a fence marking when the copy is
 * done. Outside the destructors, which check for a live context first, GL calls assume one is
 * current.
 */
#include "platform/render/texture.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "platform/render/assets.h"
#include "platform/devices/window.h"

// The main window stands for the context: destructors ask this before deleting GL names, since GL
// calls without a context are invalid.
bool RenderContextAlive() { return Window::Main() != nullptr; }

namespace {
// A function-local static is built on first use, so other files' static initialisers can register
// resets whatever the initialisation order.
std::vector<std::function<void()>>& ContextResets() {
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

void OnRenderContextLost(std::function<void()> reset) { ContextResets().push_back(std::move(reset)); }

void ReleaseRenderContextObjects() {
  // The list is kept after running, so resets must be repeatable and run again at the next context
  // loss. A reset must not register another one, as growing the vector would invalidate this loop.
  for (auto& reset : ContextResets()) reset();
}

namespace {

// `linear` matters only for 8-bit textures: the sRGB format makes GL decode to linear light on
// sampling, while GL_RGBA8 returns stored values. Float formats have no sRGB encoding.
GLenum InternalFormat(TextureFormat f, bool linear) {
  switch (f) {
    case TextureFormat::RGBA16F: return GL_RGBA16F;
    case TextureFormat::RGBA32F: return GL_RGBA32F;
    default: return linear ? GL_RGBA8 : GL_SRGB8_ALPHA8;
  }
}

// Clamps before scaling, so HDR or negative values saturate instead of wrapping. Rounds to nearest
// rather than truncating: 0.5 gives 127.5 and becomes 128, and a byte divided by 255 in GetPixel
// returns to the same byte.
uint8_t ToByte(float v) {
  float c = std::clamp(v, 0.0f, 1.0f) * 255.0f;
  return static_cast<uint8_t>(std::nearbyint(c));
}

std::shared_ptr<Texture> Solid(Color32 c, bool linear = false) {
  auto t = Texture::Create(1, 1, TextureFormat::RGBA8, false, linear);
  t->pixels32()[0] = c;
  t->Apply();
  return t;
}

}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height, TextureFormat format, bool mipmaps,
                                         bool linear) {
  std::shared_ptr<Texture> t(new Texture());
  // Must be set before Allocate, which picks the GL internal format from it.
  t->linear_ = linear;
  t->Allocate(width, height, format, mipmaps);
  return t;
}

void Texture::MarkChanged() {
  // One counter serves all textures, so a version also tells two textures apart. The first value
  // handed out is 1, leaving 0 for a texture never allocated.
  static uint64_t next = 0;
  version_ = ++next;
}

void Texture::Allocate(int width, int height, TextureFormat format, bool mipmaps, bool cpuCopy) {
  // Checked before anything is modified, so a bad size leaves an existing texture as it was.
  if (width <= 0 || height <= 0) throw std::invalid_argument("texture size must be positive");
  MarkChanged();
  width_ = width;
  height_ = height;
  format_ = format;
  mipmaps_ = mipmaps;
  // At most one of the two arrays is filled, chosen by format; the pixel accessors rely on that
  // same choice.
  if (!cpuCopy) {
    pixels8_ = {};
    pixelsF_ = {};
  } else if (format == TextureFormat::RGBA8) {
    pixels8_.assign(static_cast<size_t>(width) * height, Color32{});
    pixelsF_.clear();
  } else {
    pixelsF_.assign(static_cast<size_t>(width) * height * 4, 0.0f);
    pixels8_.clear();
  }
  // A resize keeps the existing GL name, so framebuffers or materials holding the id stay attached
  // to this texture.
  if (!id_) glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  // The null pointer reserves storage without filling it; the contents come from Apply or from
  // drawing.
  glTexImage2D(GL_TEXTURE_2D, 0, InternalFormat(format, linear_), width, height, 0, GL_RGBA,
               format == TextureFormat::RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT, nullptr);
  // GL's default minifying filter expects mipmaps, so a texture without them would be incomplete
  // and not sample properly until this is set.
  ApplySampler();
}

std::shared_ptr<Texture> Texture::FromImage(const Image& image, bool mipmaps) {
  auto t = Create(image.width, image.height, TextureFormat::RGBA8, mipmaps);
  for (int y = 0; y < image.height; ++y) {
    // Flips the rows: for a picture 3 high, texture row 0 comes from image row 2.
    const uint8_t* row = image.At(0, image.height - 1 - y);
    std::memcpy(&t->pixels8_[static_cast<size_t>(y) * image.width], row,
                static_cast<size_t>(image.width) * 4);
  }
  t->Apply();
  return t;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& path, bool mipmaps) {
  auto t = FromImage(Image::LoadFile(path), mipmaps);
  t->name = path;
  return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& name) {
  // Weak entries share a texture while someone holds it and let it be freed afterwards; an expired
  // entry is replaced by the next load. Misses are not stored, so an unknown name is searched for
  // each time.
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  if (auto it = cache.find(name); it != cache.end())
    if (auto t = it->second.lock()) return t;
  auto path = RenderAssets::Find("textures", name, {".png", ".jpg"});
  if (!path) path = RenderAssets::Find("sprites", name, {".png", ".jpg"});
  if (!path) return nullptr;
  auto t = LoadFile(*path, true);
  // Replaces the file path that LoadFile stored with the resource name.
  t->name = name;
  cache[name] = t;
  return t;
}

std::shared_ptr<Texture> Texture::White() {
  static std::weak_ptr<Texture> w;
  auto t = w.lock();
  // The local `t` keeps the new texture alive while the weak pointer records it; a caller must
  // hold the result for it to stay shared.
  if (!t) w = t = Solid({255, 255, 255, 255});
  return t;
}
std::shared_ptr<Texture> Texture::Black() {
  static std::weak_ptr<Texture> w;
  auto t = w.lock();
  if (!t) w = t = Solid({0, 0, 0, 255});
  return t;
}
std::shared_ptr<Texture> Texture::Transparent() {
  static std::weak_ptr<Texture> w;
  auto t = w.lock();
  if (!t) w = t = Solid({0, 0, 0, 0});
  return t;
}
std::shared_ptr<Texture> Texture::FlatNormal() {
  static std::weak_ptr<Texture> w;
  auto t = w.lock();
  // Bytes 128, 128, 255 unpack to about (0, 0, 1), a normal straight out of the surface. It is
  // linear because sRGB decoding would bend 128 well below one half.
  if (!t) w = t = Solid({128, 128, 255, 255}, true);
  return t;
}

Texture::~Texture() {
  if (id_ && RenderContextAlive()) glDeleteTextures(1, &id_);
}

void Texture::SetFilterMode(FilterMode mode) {
  filter_ = mode;
  ApplySampler();
}

void Texture::SetWrapMode(TextureWrapMode mode) {
  wrap_ = mode;
  ApplySampler();
}

void Texture::ApplySampler() {
  if (!id_) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  GLint mag = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  // Only minification can use smaller levels, so magnification keeps the plain filter. Bilinear
  // picks the nearest level; Trilinear blends two.
  if (mipmaps_) min = filter_ == FilterMode::Point ? GL_NEAREST_MIPMAP_NEAREST
                      : filter_ == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                        : GL_LINEAR_MIPMAP_LINEAR;
  GLint wrap = wrap_ == TextureWrapMode::Repeat   ? GL_REPEAT
               : wrap_ == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                  : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

Color Texture::GetPixel(int x, int y) const {
  // Reads outside the picture return the nearest edge pixel, whatever the wrap mode, whereas
  // SetPixel ignores such writes.
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  size_t i = static_cast<size_t>(y) * width_ + x;
  if (format_ == TextureFormat::RGBA8) {
    const Color32& c = pixels8_[i];
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
  }
  const float* f = &pixelsF_[i * 4];
  return {f[0], f[1], f[2], f[3]};
}

void Texture::SetPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = static_cast<size_t>(y) * width_ + x;
  if (format_ == TextureFormat::RGBA8) {
    pixels8_[i] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  } else {
    float* f = &pixelsF_[i * 4];
    f[0] = c.r, f[1] = c.g, f[2] = c.b, f[3] = c.a;
  }
}

void Texture::SetPixels(const std::vector<Color>& colors) {
  // Surplus colours are ignored, and a short list leaves the remaining pixels alone. Order is row
  // by row from the bottom left: at width 4, index 6 is x 2, y 1.
  size_t n = std::min(colors.size(), static_cast<size_t>(width_) * height_);
  for (size_t i = 0; i < n; ++i)
    SetPixel(static_cast<int>(i % width_), static_cast<int>(i / width_), colors[i]);
}

std::vector<Color> Texture::GetPixels() const {
  std::vector<Color> out(static_cast<size_t>(width_) * height_);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = GetPixel(static_cast<int>(i % width_), static_cast<int>(i / width_));
  return out;
}

void Texture::Apply() {
  MarkChanged();
  glBindTexture(GL_TEXTURE_2D, id_);
  // Rows in the CPU arrays follow one another without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (format_ == TextureFormat::RGBA8)
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels8_.data());
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_FLOAT, pixelsF_.data());
  // Smaller levels are not updated by the upload, so they are rebuilt from level 0 each time.
  if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

void Texture::LoadImageData(const std::vector<uint8_t>& bytes) {
  // Decoding comes first, so data that fails to decode throws before the old picture is touched.
  // On success the format becomes RGBA8, while the mipmap and linear settings stay.
  Image img = Image::LoadMemory(bytes.data(), bytes.size());
  Allocate(img.width, img.height, TextureFormat::RGBA8, mipmaps_);
  for (int y = 0; y < img.height; ++y)
    std::memcpy(&pixels8_[static_cast<size_t>(y) * img.width], img.At(0, img.height - 1 - y),
                static_cast<size_t>(img.width) * 4);
  Apply();
}

void Texture::Reinitialize(int width, int height) { Allocate(width, height, format_, mipmaps_); }

Image Texture::ToImage() const {
  Image img;
  img.width = width_;
  img.height = height_;
  img.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      Color c = GetPixel(x, y);
      uint8_t* p = img.At(x, height_ - 1 - y);
      // Float textures lose range here: values are clamped to 0..1 before becoming bytes.
      p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
    }
  return img;
}

// ---- RenderTexture

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits,
                                                     TextureFormat format, bool mipmaps, bool linear) {
  std::shared_ptr<RenderTexture> rt(new RenderTexture());
  rt->linear_ = linear;
  // The GPU holds the pixels; a CPU copy is made only by ReadPixelsInto. None is made and
  // cleared here either: at the size of a video frame that is tens of megabytes for nothing.
  rt->Allocate(width, height, format, mipmaps, false);
  rt->depthBits_ = depthBits;
  // The caller's framebuffer binding is saved and put back, so creating a target in the middle of
  // drawing does not redirect later draws.
  GLint prev = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &prev);
  glGenFramebuffers(1, &rt->fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, rt->fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, rt->id_, 0);
  // Any positive depthBits yields the same 24-bit depth with 8-bit stencil; the requested number
  // is only remembered.
  if (depthBits > 0) {
    glGenRenderbuffers(1, &rt->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, rt->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              rt->depth_);
  }
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Restored before the status test, so the throw also leaves the caller's binding intact.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(prev));
  if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("render texture is incomplete");
  return rt;
}

void RenderTexture::GenerateMips(int maxLevel) {
  if (!mipmaps_ || !id_) return;
  MarkChanged();
  glBindTexture(GL_TEXTURE_2D, id_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
  // Limits what glGenerateMipmap builds: a 1024-wide target with maxLevel 3 gets 512, 256 and 128.
  // The limit stays on the texture, so sampling goes no further than the levels just made.
  // Negative values count as 0.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, std::max(maxLevel, 0));
  glGenerateMipmap(GL_TEXTURE_2D);
}

RenderTexture::~RenderTexture() {
  if (!RenderContextAlive()) {
    // Clearing the id makes the base destructor skip its delete too. With a live context, that
    // destructor runs next and frees the colour texture.
    id_ = 0;
    return;
  }
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

Image RenderTexture::ReadPixels() const {
  Image img;
  ReadPixelsBottomUp(img);
  img.FlipVertically();
  return img;
}

void RenderTexture::ReadPixelsBottomUp(Image& into) const {
  into.width = width_;
  into.height = height_;
  into.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
  GLint prev = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, into.pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev));
}

void RenderTexture::ReadPixelsInto(Texture& target) const {
  // Reinitialize keeps the target's format, which then decides whether bytes or floats are read
  // below. Only the CPU copy receives the pixels; Apply is needed to show them.
  if (target.width() != width_ || target.height() != height_) target.Reinitialize(width_, height_);
  GLint prev = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (target.format() == TextureFormat::RGBA8)
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, target.pixels32().data());
  else
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_FLOAT, target.pixelsFloat().data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev));
}

// ---- AsyncReadback

AsyncReadback::~AsyncReadback() {
  if (!RenderContextAlive()) return;
  if (fence_) glDeleteSync(static_cast<GLsync>(fence_));
  if (pbo_) glDeleteBuffers(1, &pbo_);
}

void AsyncReadback::Start(const RenderTexture* source, int width, int height) {
  // A given source overrides the width and height arguments; they matter only for the window's
  // framebuffer.
  if (source) {
    width = source->width();
    height = source->height();
  }
  width_ = width;
  height_ = height;
  if (!pbo_) glGenBuffers(1, &pbo_);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_);
  // Fresh storage on each start, four bytes per pixel, so an earlier copy still in flight need not
  // be waited for.
  glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(width) * height * 4, nullptr,
               GL_STREAM_READ);
  GLint prev = 0;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prev);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source ? source->framebuffer() : Window::CurrentFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // With a pack buffer bound, the last argument is an offset into it, so null means its start and
  // the call can return before the copy is done.
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prev));
  // Must be unbound, or the synchronous reads above would treat their memory pointers as offsets
  // into this buffer.
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  // Starting again before Collect drops the earlier fence and picture; only the newest copy can be
  // collected.
  if (fence_) glDeleteSync(static_cast<GLsync>(fence_));
  fence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Sends the commands off, since Ready merely polls and an unsubmitted fence might never signal.
  glFlush();
  pending_ = true;
}

bool AsyncReadback::Ready() const {
  if (!pending_ || !fence_) return false;
  GLint status = 0;
  glGetSynciv(static_cast<GLsync>(fence_), GL_SYNC_STATUS, 1, nullptr, &status);
  return status == GL_SIGNALED;
}

DrawFence::~DrawFence() {
  if (sync_ && RenderContextAlive()) glDeleteSync(static_cast<GLsync>(sync_));
}

void DrawFence::Set() {
  // A new point replaces the earlier one, so Wait concerns only the latest Set.
  if (sync_) glDeleteSync(static_cast<GLsync>(sync_));
  sync_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
}

void DrawFence::Wait() {
  if (!sync_) return;
  // The timeout is in nanoseconds, so this blocks for at most five seconds.
  glClientWaitSync(static_cast<GLsync>(sync_), GL_SYNC_FLUSH_COMMANDS_BIT, 5'000'000'000ull);
  glDeleteSync(static_cast<GLsync>(sync_));
  // The fence is used up: another Wait returns at once until the next Set.
  sync_ = nullptr;
}

Image AsyncReadback::Collect(Image reuse) {
  Image img = std::move(reuse);
  // With nothing started, the result is an empty image and the storage passed in is given up.
  if (!pending_) return {};
  glClientWaitSync(static_cast<GLsync>(fence_), GL_SYNC_FLUSH_COMMANDS_BIT, 5'000'000'000ull);
  img.width = width_;
  img.height = height_;
  img.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pbo_);
  if (const void* p = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(img.pixels.size()),
                                       GL_MAP_READ_BIT)) {
    // GL's rows run bottom up: copied in reverse order, the picture needs no flip afterwards.
    const size_t row = static_cast<size_t>(width_) * 4;
    const auto* bottomUp = static_cast<const uint8_t*>(p);
    // For height 3, output row 0 is copied from buffer row 2.
    for (int y = 0; y < height_; ++y)
      std::memcpy(img.pixels.data() + y * row, bottomUp + static_cast<size_t>(height_ - 1 - y) * row, row);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  // Each Start can be collected once. The fence itself remains until the next Start or the
  // destructor deletes it.
  pending_ = false;
  return img;
}
