#pragma once
// Decoded pictures in memory: 8-bit RGBA rows, top row first. Loading uses stb_image; saving
// writes PNG or JPG through stb_image_write.

#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes, RGBA, row 0 at the top

  bool Empty() const { return width <= 0 || height <= 0; }
  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  void FlipVertically();

  // Throw std::runtime_error with the decoder's reason when the data is not a picture.
  static Image LoadFile(const std::string& path);
  static Image LoadMemory(const void* data, size_t size);

  // Write atomically (temporary file in the same folder, then renamed). Throw on failure.
  void SavePNG(const std::string& path) const;
  void SaveJPG(const std::string& path, int quality = 90) const;
  std::vector<uint8_t> EncodePNG() const;
  std::vector<uint8_t> EncodeJPG(int quality = 90) const;
};
