#pragma once

#include "CGImage.h"

#include <algorithm>
#include <cstdint>

namespace uikit_test {

// The box around every pixel `isInk` accepts, in pixels; null when there is none.
template<typename IsInk>
CGRect inkBox(const CGImage* image, IsInk isInk)
{
    size_t minX = SIZE_MAX, minY = SIZE_MAX, maxX = 0, maxY = 0;
    for (size_t y = 0; y < image->height(); ++y) {
        for (size_t x = 0; x < image->width(); ++x) {
            if (isInk(image->pixelAt(x, y))) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (minX == SIZE_MAX)
        return CGRectNull;
    return CGRectMake(static_cast<CGFloat>(minX), static_cast<CGFloat>(minY), static_cast<CGFloat>(maxX - minX + 1), static_cast<CGFloat>(maxY - minY + 1));
}

// How many pixels two images of one size differ in.
inline size_t differingPixels(const CGImage* a, const CGImage* b)
{
    size_t differing = 0;
    for (size_t y = 0; y < a->height(); ++y)
        for (size_t x = 0; x < a->width(); ++x)
            differing += a->pixelAt(x, y) != b->pixelAt(x, y);
    return differing;
}

}
