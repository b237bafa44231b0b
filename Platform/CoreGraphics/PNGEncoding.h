#pragma once

#include <cstdint>
#include <optional>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace coregraphics {

// A lossless PNG of an image surface, written for speed: rows unfiltered and
// a fast deflate level, about a third of Cairo's own writer's time at a
// slightly larger size. A surface without a single translucent pixel is
// written as RGB. Formats other than ARGB32 and RGB24 go through Cairo's
// writer. Nothing for a surface that is no readable image.
std::optional<std::vector<std::uint8_t>> encodePNG(cairo_surface_t* surface);

}
