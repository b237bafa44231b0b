// Draws the app's logo and writes it as a JPEG: the bundle's
// "quorbel_logo.jpg", made at build time rather than kept as a binary.
#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

// Exits with 0 when the file is written, 1 when the picture cannot be made or saved, and 2 on
// wrong usage, so a build step can stop on failure.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeLogo OUTPUT.jpg\n");
        return 2;
    }
    constexpr int width = 400, height = 300;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);

    // The gradient runs from top to bottom only, since both its ends have x = 0.
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.11, 0.30, 0.55);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.55, 0.80, 0.95);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // A ring with a tail: the letter Q as a mark.
    cairo_set_line_width(cr, 22);
    cairo_set_source_rgb(cr, 1, 0.78, 0.2);
    cairo_arc(cr, 200, 125, 70, 0, 2 * M_PI);
    cairo_stroke(cr);
    // The stroke above cleared the path, so the tail starts afresh. It begins about 49 from the
    // centre, inside the ring, and ends about 120 away, so it crosses the band.
    cairo_move_to(cr, 235, 160);
    cairo_line_to(cr, 285, 210);
    cairo_stroke(cr);

    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Bold 30");
    pango_layout_set_font_description(layout, font);
    // A length of -1 means the text ends at its null byte.
    pango_layout_set_text(layout, "Quorbel", -1);
    int textWidth = 0, textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // Centred across, 14 pixels above the bottom edge: text 150 wide starts at (400 - 150) / 2 =
    // 125.
    cairo_move_to(cr, (width - textWidth) / 2.0, height - textHeight - 14);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);

    // Cairo's native-endian xRGB words to the pixbuf's RGB bytes.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    // A failed allocation leaves pixbuf null, and the loop is skipped.
    for (int y = 0; pixbuf && y < height; ++y) {
        // Rows are found by each image's own stride, since a pixbuf row may be longer than its 400
        // * 3 bytes.
        guchar* row = gdk_pixbuf_get_pixels(pixbuf) + y * gdk_pixbuf_get_rowstride(pixbuf);
        for (int x = 0; x < width; ++x) {
            uint32_t word;
            std::memcpy(&word, data + y * stride + x * 4, sizeof word);
            // The casts keep the low eight bits: 0x00112233 gives 0x11, 0x22, 0x33.
            row[x * 3] = static_cast<guchar>(word >> 16);
            row[x * 3 + 1] = static_cast<guchar>(word >> 8);
            row[x * 3 + 2] = static_cast<guchar>(word);
        }
    }
    GError* error = nullptr;
    bool saved = pixbuf && gdk_pixbuf_save(pixbuf, argv[1], "jpeg", &error, "quality", "90", nullptr);
    // Without a pixbuf no save is tried and error stays null, hence the fixed text.
    if (!saved)
        std::fprintf(stderr, "MakeLogo: %s\n", error ? error->message : "no picture");
    if (error)
        g_error_free(error);
    if (pixbuf)
        g_object_unref(pixbuf);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return saved ? 0 : 1;
}
