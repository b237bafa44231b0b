/*
 * Encodes Cairo surfaces as PNG and compares the result with the surface and with Cairo's own
 * encoder, after decoding both through Cairo. Test surfaces are filled with random pixels or a
 * drawn scene, encoded to bytes in memory, and read back through stream callbacks. Pixels are
 * compared rather than files, since two encoders may compress the same picture differently.
 * Formats left to Cairo must match it byte for byte, and inputs that are no usable image give no
 * result.
 */
#include "PNGEncoding.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Owns one reference to the surface and drops it at the end of the scope. Copying is disabled
// because two holders would release the same reference twice.
struct Surface {
    cairo_surface_t* surface;
    explicit Surface(cairo_surface_t* made)
        : surface(made)
    {
    }
    ~Surface() { cairo_surface_destroy(surface); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// A read position over bytes it only refers to, so they must outlive it.
struct Reader {
    const Bytes& bytes;
    size_t at = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* reader = static_cast<Reader*>(closure);
    // `at` never passes the size, so the subtraction cannot wrap. A request for more than is left
    // fails without copying, which is how a truncated PNG ends in an error.
    if (reader->bytes.size() - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<Bytes*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Decoded by Cairo (libpng underneath): what any viewer would show.
cairo_surface_t* decode(const Bytes& png)
{
    Reader reader { png };
    // The stream is read to its end before this returns, so a local reader is enough. The caller
    // owns the surface; bad input gives one in an error state, not null, so its status needs
    // checking.
    return cairo_image_surface_create_from_png_stream(readBytes, &reader);
}

Bytes cairoPNG(cairo_surface_t* surface)
{
    Bytes bytes;
    cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
    return bytes;
}

// Pixels as Cairo reads them, without the unused byte of RGB24.
std::vector<std::uint32_t> pixels(cairo_surface_t* surface)
{
    // Finishes pending drawing before the memory is read directly.
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    // The top byte of an RGB24 pixel is undefined. Setting it to 255 lets such a surface be
    // compared with an opaque ARGB32 one, as when a PNG without alpha is decoded.
    bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    std::vector<std::uint32_t> out;
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            out.push_back(opaque ? row[x] | 0xff000000u : row[x]);
    }
    return out;
}

std::uint8_t colorType(const Bytes& png)
{
    // Signature (8), IHDR length and type (8), width and height (8), depth (1).
    return png.at(25);
}

// Random premultiplied pixels: every alpha, every colour at most its alpha.
void fillRandomly(cairo_surface_t* surface, bool translucent, unsigned seed)
{
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    cairo_surface_flush(surface);
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface) + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Counts through the pixels: 129 × 83 = 10707 of them take each alpha from 0 to 255
            // about 41 times.
            std::uint32_t alpha = translucent ? (x + y * width) % 256 : 255;
            std::uint32_t color = 0;
            // A premultiplied colour may not exceed its alpha: at alpha 100 it is drawn from 0 to
            // 100, and at alpha 0 it stays 0.
            for (int c = 0; c < 3; ++c)
                color = color << 8 | (alpha ? random() % (alpha + 1) : 0);
            row[x] = alpha << 24 | color;
        }
    }
    // The pixels were written behind Cairo's back; this tells it to drop anything it cached.
    cairo_surface_mark_dirty(surface);
}

// Shapes as a screen has them: flat areas, soft edges, fine strokes.
void drawScene(cairo_surface_t* surface)
{
    // The opaque white ground comes first, so the translucent discs over it leave the surface
    // opaque. The scene's expected colour type without alpha relies on this.
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (int i = 0; i < 12; ++i) {
        cairo_set_source_rgba(cr, i / 12.0, 0.5, 1 - i / 12.0, 0.7);
        cairo_arc(cr, 10 + i * 9, 20 + (i % 4) * 12, 8, 0, 6.3);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_set_line_width(cr, 0.7);
    // The strokes span x from 5 to 124 and y from 62 to 75, inside the 129 × 83 surface.
    for (int i = 0; i < 40; ++i) {
        cairo_move_to(cr, 5 + i * 3, 62 + (i * 7) % 11);
        cairo_line_to(cr, 7 + i * 3, 75 - (i * 5) % 9);
    }
    cairo_stroke(cr);
    cairo_destroy(cr);
}

struct Case {
    const char* name;
    cairo_format_t format;
    // 0: random opaque, 1: random with every alpha, 2: drawn scene.
    int content;
    // The expected colour type in the PNG header: 2 is RGB, 6 is RGB with alpha. An ARGB32 surface
    // gets 6 only when some pixel is not opaque.
    std::uint8_t colorType;
};

TEST(PNGEncoding, DecodesToTheSamePixelsAsTheSurfaceAndAsCairosOwnPNG)
{
    const Case cases[] = {
        { "opaque ARGB32 is written as RGB", CAIRO_FORMAT_ARGB32, 0, 2 },
        { "every alpha", CAIRO_FORMAT_ARGB32, 1, 6 },
        { "a drawn scene", CAIRO_FORMAT_ARGB32, 2, 2 },
        { "RGB24", CAIRO_FORMAT_RGB24, 2, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An odd width, so rows are padded to the stride.
        Surface source(cairo_image_surface_create(c.format, 129, 83));
        if (c.content == 2)
            drawScene(source.surface);
        else
            fillRandomly(source.surface, c.content == 1, 7);

        auto png = coregraphics::encodePNG(source.surface);
        ASSERT_TRUE(png);
        EXPECT_EQ(colorType(*png), c.colorType);
        Surface decoded(decode(*png));
        ASSERT_EQ(cairo_surface_status(decoded.surface), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(decoded.surface), 129);
        EXPECT_EQ(cairo_image_surface_get_height(decoded.surface), 83);
        // PNG stores colours not multiplied by alpha, so this also checks the rounding both ways:
        // red 37 at alpha 100 is stored as 94, and 94 × 100 / 255 rounds back to 37.
        EXPECT_EQ(pixels(decoded.surface), pixels(source.surface));

        Surface cairoDecoded(decode(cairoPNG(source.surface)));
        EXPECT_EQ(pixels(decoded.surface), pixels(cairoDecoded.surface));
    }
}

TEST(PNGEncoding, OtherFormatsGoThroughCairoAndNonImagesGiveNothing)
{
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, 17, 9));
    auto png = coregraphics::encodePNG(mask.surface);
    ASSERT_TRUE(png);
    // Equal bytes, not just equal pixels, as Cairo's encoder does the work for this format.
    EXPECT_EQ(*png, cairoPNG(mask.surface));

    EXPECT_FALSE(coregraphics::encodePNG(nullptr));
    // A valid surface, but it records drawing commands and has no pixels to encode.
    Surface recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    EXPECT_FALSE(coregraphics::encodePNG(recording.surface));
    // A negative width gives a surface that is not null but in an error state, so testing the
    // pointer alone would not catch it.
    Surface failed(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, -1, 5));
    EXPECT_FALSE(coregraphics::encodePNG(failed.surface));
}

}
