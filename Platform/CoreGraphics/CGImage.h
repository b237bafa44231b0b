#pragma once

#include "CGGeometry.h"
#include "NSObject.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

// An immutable bitmap: a Cairo ARGB32 image surface (premultiplied, native
// endian), sized in pixels.
class CGImage : public NSObject {
    OBJC_CLASS(CGImage, NSObject)
public:
    // Takes over one reference to an image surface.
    explicit CGImage(cairo_surface_t* surface = nullptr);
    ~CGImage() override;
    // A copy of the pixels of any image surface; null when it is not one.
    static Ref<CGImage> createCopyOfSurface(cairo_surface_t* surface);

    size_t width() const;
    size_t height() const;
    cairo_surface_t* surface() const { return m_surface; }
    // The colour of pixel (x, y) as unpremultiplied 0xAARRGGBB; 0 outside.
    uint32_t pixelAt(size_t x, size_t y) const;

private:
    cairo_surface_t* m_surface;
};

using CGImageRef = CGImage*;

size_t CGImageGetWidth(const CGImage* image);
size_t CGImageGetHeight(const CGImage* image);
