/*
 * Encodes a Cairo image surface as PNG bytes in memory. ARGB32 and RGB24 surfaces take the direct
 * route: pixels become unfiltered rows, libdeflate compresses them in one call, and the header,
 * image and end chunks are built in a single buffer. Other formats, or a failure to get a
 * compressor or to compress, go to Cairo's own PNG writer. An image whose pixels are all opaque is
 * stored without an alpha channel.
 */
#include "PNGEncoding.h"

#include <cairo.h>
#include <libdeflate.h>

#include <array>
#include <cstring>
#include <memory>
#include <string_view>

namespace coregraphics {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
constexpr std::uint8_t kColorTypeRGB = 2;
constexpr std::uint8_t kColorTypeRGBA = 6;
constexpr std::uint8_t kFilterNone = 0;
// libdeflate's fastest level: the output still compresses a screen well.
constexpr int kCompressionLevel = 1;

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 24));
    out.push_back(static_cast<std::uint8_t>(value >> 16));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// Length, type, data and the CRC of type and data; `data` may already stand
// at the end of `out`, written in place.
void finishChunk(std::vector<std::uint8_t>& out, size_t typeAt)
{
    // The CRC is taken before it is appended and leaves out the length field. For the header chunk
    // 17 bytes stand from typeAt on, 4 of type and 13 of data, so the length written back is 13.
    std::uint32_t crc = libdeflate_crc32(0, out.data() + typeAt, out.size() - typeAt);
    std::uint32_t length = static_cast<std::uint32_t>(out.size() - typeAt - 4);
    for (int i = 0; i < 4; ++i)
        out[typeAt - 4 + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    putBigEndian(out, crc);
}

size_t startChunk(std::vector<std::uint8_t>& out, std::string_view type)
{
    // Reserves a zero length that finishChunk overwrites at typeAt - 4. The position is returned
    // as an offset because the vector may reallocate while data is added.
    putBigEndian(out, 0);
    size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    return typeAt;
}

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

// Compressors are costly to set up and not safe to share across threads.
libdeflate_compressor* compressor()
{
    // Made on a thread's first call and freed when that thread ends, so callers must not free it.
    // A failed allocation stays null for the thread.
    thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> made(libdeflate_alloc_compressor(kCompressionLevel));
    return made.get();
}

bool isOpaque(const std::uint8_t* data, int width, int height, int stride)
{
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        // ANDing the row keeps the top byte at 0xff only if every pixel has full alpha; a single
        // 0xfe clears a bit. Checking once per row keeps the inner loop free of branches.
        std::uint32_t all = 0xff000000u;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if (all != 0xff000000u)
            return false;
    }
    return true;
}

// Cairo's premultiplied native-endian pixels as PNG rows, each after its
// filter byte; colour is unpremultiplied with Cairo's own rounding, so
// Cairo reads back exactly what its writer would give.
std::unique_ptr<std::uint8_t[]> rows(const std::uint8_t* data, int width, int height, int stride, bool withAlpha, size_t& outSize)
{
    size_t channels = withAlpha ? 4 : 3;
    // A row three pixels wide takes 1 + 3 * 3 = 10 bytes without alpha and 13 with it.
    size_t rowBytes = 1 + channels * static_cast<size_t>(width);
    outSize = rowBytes * static_cast<size_t>(height);
    // Every byte is written below.
    auto out = std::make_unique_for_overwrite<std::uint8_t[]>(outSize);
    for (int y = 0; y < height; ++y) {
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + static_cast<size_t>(y) * stride);
        std::uint8_t* to = out.get() + rowBytes * static_cast<size_t>(y);
        *to++ = kFilterNone;
        // Serves RGB24, whose top byte is unused, and opaque ARGB32, where premultiplied and plain
        // colours are the same, so no division is needed.
        if (!withAlpha) {
            for (int x = 0; x < width; ++x, to += 3) {
                std::uint32_t argb = pixel[x];
                to[0] = static_cast<std::uint8_t>(argb >> 16);
                to[1] = static_cast<std::uint8_t>(argb >> 8);
                to[2] = static_cast<std::uint8_t>(argb);
            }
            continue;
        }
        for (int x = 0; x < width; ++x, to += 4) {
            std::uint32_t argb = pixel[x];
            std::uint32_t alpha = argb >> 24;
            // Avoids dividing by zero. The zeros must still be written, as the buffer starts
            // uninitialised.
            if (alpha == 0) {
                std::memset(to, 0, 4);
                continue;
            }
            std::uint32_t channel[3] = { argb >> 16 & 0xff, argb >> 8 & 0xff, argb & 0xff };
            // Adding half the alpha rounds to nearest: a stored 50 at alpha 200 gives (50 * 255 +
            // 100) / 200 = 64. The result fits a byte because a premultiplied channel does not
            // exceed its alpha.
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<std::uint8_t>(alpha == 0xff ? channel[c] : (channel[c] * 0xff + alpha / 2) / alpha);
            to[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return out;
}

// Cairo hands over the file in pieces, in order, and closure is the vector that collects them.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::optional<std::vector<std::uint8_t>> encodeWithCairo(cairo_surface_t* surface)
{
    std::vector<std::uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(surface, appendBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return bytes;
}

}

std::optional<std::vector<std::uint8_t>> encodePNG(cairo_surface_t* surface)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
        return std::nullopt;
    cairo_format_t format = cairo_image_surface_get_format(surface);
    if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)
        return encodeWithCairo(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    libdeflate_compressor* deflate = compressor();
    if (!deflate)
        return encodeWithCairo(surface);
    // Pending drawing has to reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    const std::uint8_t* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    if (!data)
        return std::nullopt;
    bool withAlpha = format == CAIRO_FORMAT_ARGB32 && !isOpaque(data, width, height, stride);
    size_t rawSize = 0;
    std::unique_ptr<std::uint8_t[]> raw = rows(data, width, height, stride, withAlpha, rawSize);

    std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
    size_t bound = libdeflate_zlib_compress_bound(deflate, rawSize);
    // The header chunk takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of CRC. Each 12 is
    // the same framing without data, once around the image and once for the empty end chunk.
    out.reserve(out.size() + 25 + 12 + bound + 12);

    size_t header = startChunk(out, "IHDR");
    putBigEndian(out, static_cast<std::uint32_t>(width));
    putBigEndian(out, static_cast<std::uint32_t>(height));
    // Eight bits per channel, deflate, no filtering beyond per-row bytes, no interlace.
    out.insert(out.end(), { 8, withAlpha ? kColorTypeRGBA : kColorTypeRGB, 0, 0, 0 });
    finishChunk(out, header);

    size_t image = startChunk(out, "IDAT");
    size_t at = out.size();
    // Makes room for the worst case so that libdeflate can write straight into the buffer. The
    // excess must be cut off before finishChunk, which takes the chunk to end where the vector
    // ends.
    out.resize(at + bound);
    size_t written = libdeflate_zlib_compress(deflate, raw.get(), rawSize, out.data() + at, bound);
    // Zero means the output did not fit; the half-built buffer is then dropped and Cairo starts
    // afresh.
    if (written == 0)
        return encodeWithCairo(surface);
    out.resize(at + written);
    finishChunk(out, image);

    finishChunk(out, startChunk(out, "IEND"));
    return out;
}

}
