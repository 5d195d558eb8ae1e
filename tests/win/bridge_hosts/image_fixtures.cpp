/*
 * Builds whole image files in memory by appending fields to a byte vector in the order a decoder
 * reads them. The small writers fix the byte order: PNG fields go out high byte first, BMP, ICO
 * and GIF fields low byte first. Pixel data is stored plainly instead of being compressed, which
 * leaves checksums, row padding and code packing as the only computed parts. Input sizes are not
 * checked, so callers must pass buffers that match the dimensions they give. An empty pixel buffer
 * makes the PNG and BMP builders write headers alone.
 */
#include "image_fixtures.h"

#include <array>

namespace quivo::test {
namespace {

void put32_be(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void put16_le(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put32_le(Bytes& out, std::uint32_t value) {
    put16_le(out, value & 0xFFFF);
    put16_le(out, value >> 16);
}

// Bitwise CRC-32 as PNG uses it, over the bytes from `from` to the end. For an empty IEND chunk,
// whose four type letters are the only input, it gives 0xAE426082.
std::uint32_t crc32(const Bytes& bytes, std::size_t from) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::size_t index = from; index < bytes.size(); ++index) {
        crc ^= bytes[index];
        for (int bit = 0; bit < 8; ++bit) {
            // `0 - (crc & 1)` is all ones when the low bit is set and zero otherwise, so the
            // polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
        }
    }
    return ~crc;
}

void png_chunk(Bytes& out, const char* type, const Bytes& data) {
    put32_be(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const std::uint32_t crc = crc32(out, start);
    put32_be(out, crc);
}

}  // namespace

Bytes png_file(std::uint32_t width, std::uint32_t height, const Bytes& rgba) {
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    put32_be(header, width);
    put32_be(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    png_chunk(out, "IHDR", header);
    // Without pixels the file is signature, IHDR and IEND, 45 bytes, whatever size the header
    // claims.
    if (!rgba.empty()) {
        Bytes raw;
        for (std::uint32_t row = 0; row < height; ++row) {
            raw.push_back(0);  // no filter
            raw.insert(raw.end(), rgba.begin() + row * width * 4,
                       rgba.begin() + (row + 1) * width * 4);
        }
        // zlib with one stored deflate block.
        Bytes zlib = {0x78, 0x01, 0x01};
        // A stored block has a 16-bit length, so the filtered rows must fit in 65535 bytes. A 2 x
        // 2 image has 2 * (1 + 8) = 18; the length is 0x0012 and its complement 0xFFED.
        put16_le(zlib, static_cast<std::uint32_t>(raw.size()));
        put16_le(zlib, static_cast<std::uint32_t>(~raw.size() & 0xFFFF));
        zlib.insert(zlib.end(), raw.begin(), raw.end());
        // Adler-32 of the uncompressed rows, filter bytes included, which closes the zlib stream.
        std::uint32_t a = 1;
        std::uint32_t b = 0;
        for (std::uint8_t byte : raw) {
            a = (a + byte) % 65521;
            b = (b + a) % 65521;
        }
        put32_be(zlib, (b << 16) | a);
        png_chunk(out, "IDAT", zlib);
    }
    png_chunk(out, "IEND", {});
    return out;
}

Bytes bmp_file(std::int32_t width, std::int32_t height, const Bytes& rgba) {
    // Rows are padded to a multiple of four bytes: width 2 gives (6 + 3) & ~3 = 8.
    const std::uint32_t stride = (static_cast<std::uint32_t>(width) * 3 + 3) & ~3u;
    const std::uint32_t pixels = rgba.empty() ? 0 : stride * static_cast<std::uint32_t>(height);
    Bytes out = {'B', 'M'};
    // 54 is the 14-byte file header plus the 40-byte info header; the pixels follow directly.
    put32_le(out, 54 + pixels);
    put32_le(out, 0);
    put32_le(out, 54);
    put32_le(out, 40);
    put32_le(out, static_cast<std::uint32_t>(width));
    put32_le(out, static_cast<std::uint32_t>(height));
    put16_le(out, 1);
    put16_le(out, 24);
    put32_le(out, 0);  // BI_RGB
    put32_le(out, pixels);
    put32_le(out, 2835);
    put32_le(out, 2835);
    put32_le(out, 0);
    put32_le(out, 0);
    if (rgba.empty()) {
        return out;
    }
    for (std::int32_t row = height - 1; row >= 0; --row) {
        for (std::int32_t column = 0; column < width; ++column) {
            const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(row) * width + column) * 4];
            out.insert(out.end(), {pixel[2], pixel[1], pixel[0]});
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(width) * 3; pad < stride; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

Bytes ico_file(std::uint32_t width, std::uint32_t height, const Bytes& png) {
    Bytes out;
    put16_le(out, 0);
    put16_le(out, 1);  // icon
    put16_le(out, 1);  // one image
    out.push_back(static_cast<std::uint8_t>(width));
    out.push_back(static_cast<std::uint8_t>(height));
    out.push_back(0);
    out.push_back(0);
    put16_le(out, 1);
    put16_le(out, 32);
    put32_le(out, static_cast<std::uint32_t>(png.size()));
    // The image starts after the 6-byte header and one 16-byte directory entry.
    put32_le(out, 22);
    out.insert(out.end(), png.begin(), png.end());
    return out;
}

namespace {

// LZW for a 4-colour GIF without compression: codes stay 3 bits wide because the table is
// cleared before it grows.
Bytes gif_image_data(const Bytes& indices) {
    Bytes codes;
    std::uint32_t bits = 0;
    int count = 0;
    // Packs codes from the low bit up. Indices 0, 1, 2, 3 become codes 4 0 1 4 2 3 5, 21 bits,
    // stored as 44 A8 15 in hex.
    auto emit = [&](std::uint32_t code) {
        bits |= code << count;
        count += 3;
        while (count >= 8) {
            codes.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    };
    constexpr std::uint32_t kClear = 4;
    constexpr std::uint32_t kEnd = 5;
    // Indices must be 0 to 3, since 4 and 5 are the control codes.
    for (std::size_t index = 0; index < indices.size(); ++index) {
        if (index % 2 == 0) {
            emit(kClear);
        }
        emit(indices[index]);
    }
    emit(kEnd);
    if (count > 0) {
        codes.push_back(static_cast<std::uint8_t>(bits));
    }
    Bytes out = {2};  // minimum code size
    // GIF data travels in sub-blocks of at most 255 bytes, each led by its size; a zero size ends
    // them.
    for (std::size_t start = 0; start < codes.size(); start += 255) {
        const std::size_t size = std::min<std::size_t>(255, codes.size() - start);
        out.push_back(static_cast<std::uint8_t>(size));
        out.insert(out.end(), codes.begin() + start, codes.begin() + start + size);
    }
    out.push_back(0);
    return out;
}

void gif_frame(Bytes& out, std::uint16_t width, std::uint16_t height, const Bytes& indices) {
    // Graphic control: colour 3 is transparent.
    out.insert(out.end(), {0x21, 0xF9, 4, 0x01, 0, 0, 3, 0});
    out.push_back(0x2C);
    put16_le(out, 0);
    put16_le(out, 0);
    put16_le(out, width);
    put16_le(out, height);
    out.push_back(0);  // no local colour table
    const Bytes data = gif_image_data(indices);
    out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

Bytes gif_file(std::uint16_t width, std::uint16_t height, const Bytes& palette_rgb,
               const Bytes& first_frame, const Bytes& second_frame) {
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    put16_le(out, width);
    put16_le(out, height);
    out.push_back(0x81);  // global colour table of 4 entries
    out.push_back(0);
    out.push_back(0);
    // Must be exactly 12 bytes, because the flags above promise four RGB entries.
    out.insert(out.end(), palette_rgb.begin(), palette_rgb.end());
    gif_frame(out, width, height, first_frame);
    gif_frame(out, width, height, second_frame);
    out.push_back(0x3B);
    return out;
}

}  // namespace quivo::test
