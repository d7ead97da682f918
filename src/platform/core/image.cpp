#include "platform/core/image.h"

#include "platform/core/atomic_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

// The stb headers trip our warning set; they are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  auto* bytes = static_cast<uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

Image FromStb(unsigned char* data, int w, int h) {
  if (!data) throw std::runtime_error(std::string("Could not decode image: ") + stbi_failure_reason());
  Image img;
  img.width = w;
  img.height = h;
  img.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return img;
}

void WriteAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void CheckSize(const Image& img) {
  if (img.Empty() || img.pixels.size() < static_cast<size_t>(img.width) * img.height * 4)
    throw std::runtime_error("Image has no pixels to encode");
}

}  // namespace

void Image::FlipVertically() {
  // Whole rows through a row buffer: an element-wise swap takes several times as long on a frame.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> spare(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* top = pixels.data() + y * row;
    uint8_t* bottom = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(spare.data(), top, row);
    std::memcpy(top, bottom, row);
    std::memcpy(bottom, spare.data(), row);
  }
}

Image Image::LoadFile(const std::string& path) {
  int w = 0, h = 0, n = 0;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("Could not open image " + path);
  unsigned char* data = stbi_load_from_file(f, &w, &h, &n, 4);
  std::fclose(f);
  return FromStb(data, w, h);
}

Image Image::LoadMemory(const void* data, size_t size) {
  int w = 0, h = 0, n = 0;
  if (size > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("Image data too large");
  unsigned char* px = stbi_load_from_memory(static_cast<const stbi_uc*>(data),
                                            static_cast<int>(size), &w, &h, &n, 4);
  return FromStb(px, w, h);
}

std::vector<uint8_t> Image::EncodePNG() const {
  CheckSize(*this);
  std::vector<uint8_t> out;
  if (!stbi_write_png_to_func(AppendBytes, &out, width, height, 4, pixels.data(), width * 4))
    throw std::runtime_error("PNG encoding failed");
  return out;
}

std::vector<uint8_t> Image::EncodeJPG(int quality) const {
  CheckSize(*this);
  std::vector<uint8_t> out;
  if (!stbi_write_jpg_to_func(AppendBytes, &out, width, height, 4, pixels.data(),
                              std::clamp(quality, 1, 100)))
    throw std::runtime_error("JPG encoding failed");
  return out;
}

void Image::SavePNG(const std::string& path) const { WriteAtomically(path, EncodePNG()); }
void Image::SaveJPG(const std::string& path, int quality) const {
  WriteAtomically(path, EncodeJPG(quality));
}
