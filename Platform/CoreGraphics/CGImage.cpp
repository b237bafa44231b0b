/*
 * Wraps a Cairo image surface as a bitmap object that owns one reference and drops it when
 * destroyed. Copies are made into fresh ARGB32 storage, so later drawing on the source does not
 * show in them. A null surface counts as zero-sized, which makes pixelAt return before it touches
 * the surface.
 */
#include "CGImage.h"

#include "ClassBuilder.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>

OBJC_IMPLEMENT_CLASS(CGImage)

CGImage::CGImage(cairo_surface_t* surface)
    : m_surface(surface)
{
}

CGImage::~CGImage()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

Ref<CGImage> CGImage::createCopyOfSurface(cairo_surface_t* source)
{
    if (!source || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE || cairo_surface_status(source) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    int width = cairo_image_surface_get_width(source);
    int height = cairo_image_surface_get_height(source);
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    cairo_surface_flush(source);
    // Equal format and stride mean the same byte layout, so one block copy is enough. Cairo has to
    // be told about writes that bypass it, hence the flush before and mark_dirty after.
    if (cairo_image_surface_get_format(source) == CAIRO_FORMAT_ARGB32 && cairo_image_surface_get_stride(source) == cairo_image_surface_get_stride(copy)) {
        cairo_surface_flush(copy);
        std::memcpy(cairo_image_surface_get_data(copy), cairo_image_surface_get_data(source), static_cast<size_t>(cairo_image_surface_get_stride(copy)) * static_cast<size_t>(height));
        cairo_surface_mark_dirty(copy);
    } else {
        cairo_t* cr = cairo_create(copy);
        cairo_set_source_surface(cr, source, 0, 0);
        // SOURCE replaces the destination, alpha included, instead of blending over it.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    // The new object takes over the copy's only reference.
    return make<CGImage>(copy);
}

size_t CGImage::width() const
{
    return m_surface ? static_cast<size_t>(cairo_image_surface_get_width(m_surface)) : 0;
}

size_t CGImage::height() const
{
    return m_surface ? static_cast<size_t>(cairo_image_surface_get_height(m_surface)) : 0;
}

uint32_t CGImage::pixelAt(size_t x, size_t y) const
{
    if (x >= width() || y >= height())
        return 0;
    cairo_surface_flush(m_surface);
    const unsigned char* row = cairo_image_surface_get_data(m_surface) + y * static_cast<size_t>(cairo_image_surface_get_stride(m_surface));
    uint32_t argb;
    std::memcpy(&argb, row + x * 4, 4);
    uint32_t a = argb >> 24;
    if (a == 0)
        return 0;
    // Rounds to nearest: with alpha 128, a stored 64 gives (64 * 255 + 64) / 128 = 128. The cap
    // covers a channel larger than its alpha.
    auto unpremultiply = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | unpremultiply(argb >> 16 & 0xff) << 16 | unpremultiply(argb >> 8 & 0xff) << 8 | unpremultiply(argb & 0xff);
}

size_t CGImageGetWidth(const CGImage* image)
{
    return image ? image->width() : 0;
}

size_t CGImageGetHeight(const CGImage* image)
{
    return image ? image->height() : 0;
}
