/*
 * Encodes pictures to PNG and JPG, decodes them again from files and memory, and checks that
 * unusable input ends in a std::runtime_error. Good pictures come from Checker or a flat fill,
 * with four bytes per pixel in the order red, green, blue, alpha. The damaged ones are built as
 * bytes in memory, and most of their tests compare the message, which begins with "Could not
 * decode image: ". Tests that succeed in writing to the temporary directory remove their files at
 * the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/core/image.h"

namespace fs = std::filesystem;

namespace {
// Each channel tells something different about the position, so swapped axes, swapped channels or
// lost alpha show up in a comparison. Pixel (2, 1) is 80, 40, 255, 102. The factor 40 keeps
// columns and rows distinct up to index 6 (240); at 7 the value 280 wraps to 24.
Image Checker(int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  // Casting the width first makes the whole product size_t arithmetic instead of int.
  img.pixels.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = static_cast<uint8_t>(x * 40);
      p[1] = static_cast<uint8_t>(y * 40);
      p[2] = (x + y) % 2 ? 255 : 0;
      p[3] = static_cast<uint8_t>(100 + x);
    }
  return img;
}
}  // namespace

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
  fs::path dir = fs::temp_directory_path() / "tonelume_image_test";
  fs::create_directories(dir);
  Image a = Checker(5, 3);
  a.SavePNG((dir / "a.png").string());
  // A completed save must leave no temporary file next to the picture.
  EXPECT_FALSE(fs::exists(dir / "a.png.tmp"));
  Image b = Image::LoadFile((dir / "a.png").string());
  EXPECT_EQ(b.width, 5);
  EXPECT_EQ(b.height, 3);
  // PNG is lossless, so the bytes must match exactly, alpha included.
  EXPECT_EQ(a.pixels, b.pixels);
  fs::remove_all(dir);
}

TEST(ImageCodec, JpgDecodesToTheSameSizeAndCloseColours) {
  Image a;
  a.width = 16;
  a.height = 8;
  // One flat colour over 16 x 8 pixels: without edges the lossy compression can shift the values
  // only a little, which allows the tolerance of 4 below.
  a.pixels.assign(16 * 8 * 4, 0);
  for (size_t i = 0; i < a.pixels.size(); i += 4) {
    a.pixels[i] = 200;
    a.pixels[i + 1] = 50;
    a.pixels[i + 2] = 10;
    a.pixels[i + 3] = 255;
  }
  std::vector<uint8_t> jpg = a.EncodeJPG(95);
  // Must hold before the first two bytes are indexed; they are the marker that opens a JPEG
  // stream.
  ASSERT_GT(jpg.size(), 2u);
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  Image b = Image::LoadMemory(jpg.data(), jpg.size());
  // A smaller picture would put pixel (8, 4) outside the buffer, so the test stops here if the
  // width is wrong.
  ASSERT_EQ(b.width, 16);
  EXPECT_NEAR(b.At(8, 4)[0], 200, 4);
  EXPECT_NEAR(b.At(8, 4)[1], 50, 4);
  // JPEG carries no alpha, so the decoded picture has to be filled in as opaque.
  EXPECT_EQ(b.At(8, 4)[3], 255);
}

TEST(ImageCodec, BadInputsThrowInsteadOfReturningEmpty) {
  const char junk[] = "not a picture";
  // sizeof counts the closing zero too, so 14 bytes are passed.
  EXPECT_THROW(Image::LoadMemory(junk, sizeof junk), std::runtime_error);
  EXPECT_THROW(Image::LoadFile("/nonexistent/x.png"), std::runtime_error);
  Image empty;
  EXPECT_THROW(empty.EncodePNG(), std::runtime_error);
  // The pixels are fine here; the missing directory alone makes the save fail, as saving does not
  // create it.
  EXPECT_THROW(Checker(2, 2).SavePNG("/nonexistent-dir/x.png"), std::runtime_error);
}

TEST(ImageCodec, FlipVerticallySwapsRows) {
  Image a = Checker(3, 3);
  Image b = a;
  b.FlipVertically();
  // The second channel marks the row: after the flip row 0 holds the 80 of row 2, while the middle
  // row of three keeps its 40.
  EXPECT_EQ(b.At(1, 0)[1], a.At(1, 2)[1]);
  EXPECT_EQ(b.At(1, 1)[1], a.At(1, 1)[1]);
}

TEST(ImageCodec, APictureClaimingAHugeSizeIsRefusedBeforeDecoding) {
    // 60 bytes of a run-length TGA that claims 24832 x 2176 pixels, as a damaged file may.
    const unsigned char tga[] = {0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x61,
                                 0x80, 0x00, 0x08, 0xbf, 0x08, 0x10, 0x00, 0x0c, 0x00, 0x18, 0x20, 0x79,
                                 0x00, 0x00, 0x00, 0x81, 0x00, 0x00, 0xff, 0x01, 0x00, 0xff, 0x00, 0xff,
                                 0x00, 0xff, 0x81, 0xff, 0x00, 0x00, 0x81, 0x00, 0xff, 0xff, 0x81, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x81, 0xff, 0x10};
    // ADD_FAILURE records the failure without leaving the test, so the check through a file below
    // still runs.
    try {
        Image::LoadMemory(tga, sizeof tga);
        ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
        // rfind with position 0 can match only at the start, which makes this a prefix test. The
        // reason after the prefix is left open here.
        EXPECT_EQ(std::string(e.what()).rfind("Could not decode image: ", 0), 0u) << e.what();
    }
    // The process id keeps test runs going on at the same time from writing and deleting one
    // another's file.
    const auto path = std::filesystem::temp_directory_path() / ("tonelume-huge-" + std::to_string(::getpid()) + ".tga");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(tga), sizeof tga);
    EXPECT_THROW(Image::LoadFile(path.string()), std::runtime_error);
    std::filesystem::remove(path);

    // 35 bytes that claim 3072 x 6208 run-length pixels, which the decoder would make up from nothing.
    const unsigned char cut[] = {0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00, 0x10,
                                 0x00, 0x0c, 0x40, 0x18, 0x20, 0x81, 0x00, 0x00, 0x00, 0x00, 0xdc, 0x81,
                                 0x00, 0x00, 0xff, 0x01, 0x00, 0xff, 0x00, 0xff, 0x00, 0x00, 0xff};
    // 3072 x 6208 is 19,070,976 pixels. A run-length packet covers at most 128 of them, so at
    // least 148,992 packets would be needed, far more than 35 bytes can hold. The size of the data
    // is therefore enough to refuse it.
    try {
        Image::LoadMemory(cut, sizeof cut);
        ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Could not decode image: Corrupt TGA, too short for its size");
    }
    // A whole TGA of the same kind still reads.
    Image small = Checker(3, 2);
    // An 18-byte header, zero except for the fields set next: width 3, height 2 and 32 bits per
    // pixel. Each value fits the low byte of its field. With 6 pixels of 4 bytes the file comes to
    // 42 bytes.
    std::string whole(18, '\0');
    whole[2] = 2, whole[12] = 3, whole[14] = 2, whole[16] = 32, whole[17] = 0x28;  // raw, top row first
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            const uint8_t* p = small.At(x, y);
            // TGA stores blue first, hence the order 2, 1, 0, 3. The braces build a string of
            // exactly four characters, so zero bytes are kept.
            whole += std::string{char(p[2]), char(p[1]), char(p[0]), char(p[3])};
        }
    const Image read = Image::LoadMemory(whole.data(), whole.size());
    EXPECT_EQ(read.pixels, small.pixels);
}

TEST(ImageCodec, AJpegWhoseHuffmanTableClaimsTooManyCodesIsRefused) {
    // A table of 16 x 255 codes, where a JPEG table holds 256 at most: decoded, it would be written
    // past its room.
    // The decoder reads a table of 17 bytes even where the segment's length says 1 byte is left,
    // after fill bytes before the start marker, and with a file cut inside the table's counts.
    for (int form = 0; form < 4; ++form) {
        // Form 0 is the plain table, form 1 understates the segment length, form 2 puts fill bytes
        // in front and form 3 ends inside the counts. The trace names the form when a check fails.
        SCOPED_TRACE(form);
        // The length counts its own two bytes: 0x13 is 19, for 2 of length, 1 table byte and 16
        // counts. Form 1 says 3, which leaves 1 byte.
        std::vector<unsigned char> jpeg = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, static_cast<unsigned char>(form == 1 ? 0x03 : 0x13), 0x00};
        if (form == 2) jpeg.insert(jpeg.begin(), 5, 0xFF);
        // These are the counts per code length, each 255. Form 3 gets 12 of the 16 and then the
        // data ends.
        jpeg.insert(jpeg.end(), form == 3 ? 12 : 16, 0xFF);
        if (form != 3) {
            jpeg.insert(jpeg.end(), 300, 0x01);  // the codes' values
            jpeg.insert(jpeg.end(), {0xFF, 0xD9});
        }
        try {
            Image::LoadMemory(jpeg.data(), jpeg.size());
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Could not decode image: Corrupt JPEG");
        }
    }
}

TEST(ImageCodec, ADamagedPngTheDecoderGivesNoReasonForFailsInWords) {
    // 106 bytes of a PNG whose image data is cut: the decoder refuses it without saying why.
    const unsigned char png[] = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
        0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x0c,
        0x08, 0x06, 0x00, 0x00, 0x00, 0x6b, 0xe7, 0x3d, 0x81, 0x00, 0x00, 0x00,
        0x09, 0x70, 0x48, 0x59, 0x73, 0x00, 0x00, 0x00, 0x01, 0x00, 0x31, 0x00,
        0x01, 0x00, 0x4f, 0x25, 0xc4, 0x21, 0xff, 0xff, 0xff, 0x6e, 0x49, 0x44,
        0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0xd7, 0x60, 0xf8, 0x0f, 0xc2, 0xff,
        0xa1, 0x18, 0x04, 0x62, 0x23, 0xb8, 0xff, 0xc1, 0x9c, 0xff, 0x31, 0x0c,
        0x48, 0x10, 0x22, 0x02, 0xc8, 0x46, 0x65, 0x1b, 0xf7, 0x40, 0x00, 0x00,
        0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
    };
    try {
        Image::LoadMemory(png, sizeof png);
        ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
        // When the decoder gives no reason, these words take its place, so the message still says
        // something after the colon.
        EXPECT_EQ(std::string(e.what()), "Could not decode image: damaged picture");
    }
}

TEST(ImageCodec, AHeaderClaimingMoreThan64MillionPixelsIsRefused) {
    // 41 bytes of a GIF that claims 12816 x 14848 pixels: gigabytes before the decoder finds it damaged.
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x10, 0x32, 0x00, 0x3a, 0x00, 0x00, 0x00, 0x00,
                                 0x00, 0x0c, 0x1f, 0x53, 0x80, 0xf6, 0x34, 0x00, 0x3c, 0xf7, 0x00, 0x00, 0x0b, 0x00,
                                 0x00, 0x00, 0x48, 0x00, 0x00, 0x6c, 0x4c, 0x00, 0x00, 0xb4, 0x00, 0x00, 0x00};
    try {
        Image::LoadMemory(gif, sizeof gif);
        ADD_FAILURE() << "decoded";
    } catch (const std::runtime_error& e) {
        // 12816 x 14848 is 190,291,968 pixels, about three times the limit in the test's name. The
        // message quotes both sides as the header gives them.
        EXPECT_EQ(std::string(e.what()), "Could not decode image: 12816 x 14848 pixels is too large a picture");
    }
}

TEST(ImageCodec, ABmpWhoseHeaderSaysNoWidthOrHeightIsRefused) {
    // A 70-byte BMP: file header, 40-byte info header of the given size at 24 bits, 16 bytes of rows.
    auto bmp = [](int32_t width, int32_t height) {
        // 14 bytes of file header, 40 of info header and 16 of rows make 70. Bytes not set below
        // stay zero.
        std::vector<uint8_t> b(70, 0);
        auto put32 = [&](size_t at, uint32_t v) {
            // Writes the lowest byte first, as BMP requires: 70 becomes 46 00 00 00 in
            // hexadecimal.
            for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(2, 70);
        // The rows start at 54, right after the two headers (14 + 40).
        put32(10, 54);
        put32(14, 40);
        put32(18, static_cast<uint32_t>(width));
        put32(22, static_cast<uint32_t>(height));
        b[26] = 1;
        b[28] = 24;
        put32(34, 16);
        return b;
    };
    // Width and height are zeroed separately and together, so a check of just one of them would
    // not pass.
    for (auto [width, height] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::vector<uint8_t> file = bmp(width, height);
        try {
            // The result is kept so that a wrongly accepted file is reported with its size and
            // byte count.
            const Image img = Image::LoadMemory(file.data(), file.size());
            ADD_FAILURE() << "decoded " << img.width << " x " << img.height << " with " << img.pixels.size()
                          << " bytes";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Could not decode image: the picture has no pixels");
        }
    }
}
