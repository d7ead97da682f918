#include "platform/core/image.h"

#include "platform/core/atomic_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

// The stb headers trip our warning set; they are not ours to fix.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
// A few bytes can claim a picture of gigabytes (a run-length TGA of 60 bytes, 25000 pixels wide);
// no texture goes past 16384 on a side.
#define STBI_MAX_DIMENSIONS 16384
// A damaged JPEG can leave parts of the decoder's buffers unwritten; zeroed, they read the same on
// every load instead of showing what the memory held before.
#define STBI_MALLOC(size) std::calloc(1, size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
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
  if (!data) {
    // Some of the decoder's refusals leave no reason.
    const char* reason = stbi_failure_reason();
    throw std::runtime_error(std::string("Could not decode image: ") + (reason ? reason : "damaged picture"));
  }
  if (w <= 0 || h <= 0) {
    // The decoder takes a header of no width or height at its word and hands back no rows.
    stbi_image_free(data);
    throw std::runtime_error("Could not decode image: the picture has no pixels");
  }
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

// The decoder builds each JPEG Huffman table into room for 256 codes without checking the table's
// own count, so a damaged table writes past it. Such a file is refused before it is decoded.
bool JpegTablesFit(const uint8_t* data, size_t size) {
  // The start marker may follow any number of fill bytes, as every marker may.
  size_t pos = 0;
  while (pos < size && data[pos] == 0xFF) ++pos;
  if (pos == 0 || pos >= size || data[pos] != 0xD8) return true;  // not a JPEG
  ++pos;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) {
      ++pos;  // entropy-coded data between markers
      continue;
    }
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF || marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      pos += marker == 0xFF ? 1 : 2;  // fill byte, stuffed zero, or a marker without a length
      continue;
    }
    if (marker == 0xD9) return true;
    const size_t length = static_cast<size_t>(data[pos + 2]) << 8 | data[pos + 3];
    if (marker == 0xC4) {
      // As the decoder reads it: table after table while the segment's count lasts, each of 17
      // bytes and its codes, even past the segment's end; it goes on where the last one ended.
      long left = static_cast<long>(length) - 2;
      size_t table = pos + 4;
      while (left > 0) {
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i) codes += table + i < size ? data[table + i] : 0;  // zeros past the end
        if (codes > 256) return false;
        table += 17 + codes;
        left -= static_cast<long>(17 + codes);
      }
      if (left != 0) return true;  // the decoder refuses the segment
      pos = table;
      continue;
    }
    pos = pos + 2 + length;
  }
  return true;
}

// A TGA has no signature and is the format the decoder tries last. Its header alone can claim
// millions of pixels, which the decoder fills in from nothing past a cut file (a 35-byte file that
// takes a second and 76 MB): a file too short for its pixels even when fully run-length coded is
// refused.
bool TgaLongEnough(const uint8_t* data, size_t size) {
  auto starts = [&](const char* signature, size_t n) { return size >= n && std::memcmp(data, signature, n) == 0; };
  if (size < 3 || starts("\x89PNG", 4) || starts("\xFF\xD8", 2) || starts("BM", 2) || starts("GIF", 3) ||
      starts("8BPS", 4) || starts("#?", 2) || starts("\x53\x80\xF6\x34", 4) || (data[0] == 'P' && data[1] >= '1' && data[1] <= '6'))
    return true;
  // The decoder reads a cut header's missing bytes as zeros.
  auto byte = [&](size_t i) -> unsigned { return i < size ? data[i] : 0u; };
  const int type = data[2], bits = static_cast<int>(byte(16));
  const bool rle = type >= 9 && type <= 11;
  if (!((type >= 1 && type <= 3) || rle) || (bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32))
    return true;  // no TGA either: the decoder says so
  const uint64_t pixels = uint64_t(byte(12) | byte(13) << 8) * uint64_t(byte(14) | byte(15) << 8);
  const uint64_t least = rle ? (pixels + 127) / 128 * 2 : pixels * ((bits + 7) / 8);
  return (size > 18 ? size - 18 : 0) >= least;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not open image " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Could not read image " + path);
  return bytes;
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
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return LoadMemory(bytes.data(), bytes.size());
}

Image Image::LoadMemory(const void* data, size_t size) {
  int w = 0, h = 0, n = 0;
  if (size > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("Image data too large");
  if (!JpegTablesFit(static_cast<const uint8_t*>(data), size))
    throw std::runtime_error("Could not decode image: Corrupt JPEG");
  if (!TgaLongEnough(static_cast<const uint8_t*>(data), size))
    throw std::runtime_error("Could not decode image: Corrupt TGA, too short for its size");
  // Within the side limit a header can still claim gigabytes (a 41-byte GIF of 12816 x 14848):
  // where the size can be read first, more than 64 million pixels are refused.
  if (stbi_info_from_memory(static_cast<const stbi_uc*>(data), static_cast<int>(size), &w, &h, &n) &&
      static_cast<long long>(w) * h > 64LL * 1024 * 1024)
    throw std::runtime_error("Could not decode image: " + std::to_string(w) + " x " + std::to_string(h) +
                             " pixels is too large a picture");
  stbi__g_failure_reason = nullptr;  // a reason left by an earlier load is not this one's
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
