/*
 * Turns encoded bytes or files into images with a scale, draws them, and encodes them back to PNG
 * or JPEG. Loading runs through a chain: a name is resolved to a file, the file name gives the
 * scale, and the bytes are checked for a proper ending, decoded by gdk-pixbuf and converted to a
 * premultiplied Cairo surface. The cache of named images and the directory list are shared by all
 * threads under one lock. Drawing goes to the calling thread's current UIGraphics context.
 */
#include "UIImage.h"

#include "CGContext.h"
#include "ClassBuilder.h"
#include "NSData.h"
#include "PNGEncoding.h"
#include "UIGraphics.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <unistd.h>

OBJC_IMPLEMENT_CLASS(UIImage)

UIImage::UIImage(Ref<::CGImage> image, CGFloat scale)
    : m_image(std::move(image))
    , m_scale(scale > 0 && std::isfinite(scale) ? scale : 1)
{
}

Ref<UIImage> UIImage::imageWithCGImage(::CGImage* image, CGFloat scale)
{
    return image ? make<UIImage>(Ref<::CGImage>(image), scale) : nullptr;
}

namespace {

// Pictures beyond this many pixels a side are refused before they are decoded.
constexpr int maxSide = 16384;

// Carries the verdict of the size callback back to imageWithBytes, which keeps it on its own stack
// until the loader is closed.
struct LoadState {
    bool tooLarge { false };
};

// Runs once the loader knows the picture's dimensions. The callback has no return value to stop
// the load with, so it asks for a 1×1 result and sets the flag that makes imageWithBytes drop the
// outcome.
void onSizePrepared(GdkPixbufLoader* loader, int width, int height, gpointer data)
{
    if (width > maxSide || height > maxSide || width <= 0 || height <= 0) {
        static_cast<LoadState*>(data)->tooLarge = true;
        gdk_pixbuf_loader_set_size(loader, 1, 1);
    }
}

// Straight RGB(A) bytes → premultiplied native-endian ARGB32.
Ref<CGImage> imageFromPixbuf(GdkPixbuf* pixbuf)
{
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    // The loop below reads whole bytes in the order red, green, blue and optionally alpha, so any
    // other layout is refused here.
    if (gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(pixbuf) != 8 || (channels != 3 && channels != 4))
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are touched directly and a mark-dirty call
    // afterwards, or it may work with stale contents.
    cairo_surface_flush(surface);
    const guchar* source = gdk_pixbuf_read_pixels(pixbuf);
    int sourceStride = gdk_pixbuf_get_rowstride(pixbuf);
    unsigned char* target = cairo_image_surface_get_data(surface);
    int targetStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        // Rows can be padded, so each one is found through its stride and not through width times
        // channels. Multiplying as size_t keeps the offset from overflowing an int.
        const guchar* in = source + static_cast<size_t>(y) * static_cast<size_t>(sourceStride);
        auto* out = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * static_cast<size_t>(targetStride));
        for (int x = 0; x < width; ++x, in += channels) {
            uint32_t a = channels == 4 ? in[3] : 255;
            // Adding 127 rounds to the nearest value: c = 3 with a = 128 gives (384 + 127) / 255 =
            // 2, where plain division would give 1. With a = 255 the colour is unchanged.
            auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
            out[x] = a << 24 | premultiply(in[0]) << 16 | premultiply(in[1]) << 8 | premultiply(in[2]);
        }
    }
    cairo_surface_mark_dirty(surface);
    return make<CGImage>(surface);
}

// Premultiplied ARGB32 → straight RGBA for encoders that want it.
GdkPixbuf* pixbufFromImage(const CGImage* image)
{
    int width = static_cast<int>(image->width()), height = static_cast<int>(image->height());
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    if (!pixbuf)
        return nullptr;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y) {
        guchar* out = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x, out += 4) {
            uint32_t argb = image->pixelAt(static_cast<size_t>(x), static_cast<size_t>(y));
            // A pixbuf stores bytes as red, green, blue, alpha whatever the machine's byte order,
            // so the pixel 0x80402010 is written as 40 20 10 80 in hexadecimal.
            out[0] = argb >> 16 & 0xff;
            out[1] = argb >> 8 & 0xff;
            out[2] = argb & 0xff;
            out[3] = argb >> 24;
        }
    }
    return pixbuf;
}

// The decoder shows a cut-off PNG or JPEG as a partly grey picture; a clear
// failure is better than a picture with lost data.
bool looksComplete(const unsigned char* bytes, size_t length)
{
    static const unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    static const unsigned char pngEnd[] = { 0, 0, 0, 0, 'I', 'E', 'N', 'D' };
    // Looks for the closing chunk, a zero length followed by its type, anywhere after the
    // signature; extra bytes behind it do no harm.
    if (length >= sizeof pngSignature && std::memcmp(bytes, pngSignature, sizeof pngSignature) == 0)
        return std::search(bytes + sizeof pngSignature, bytes + length, std::begin(pngEnd), std::end(pngEnd)) != bytes + length;
    if (length >= 2 && bytes[0] == 0xff && bytes[1] == 0xd8) {
        // The end-of-image marker, allowing for padding after it.
        size_t from = length > 64 ? length - 64 : 2;
        // Only the last 64 bytes are searched: a 1000-byte file is scanned from offset 936. A
        // marker further forward, such as that of an embedded thumbnail, therefore does not pass
        // for the end of the picture.
        for (size_t i = from; i + 1 < length; ++i) {
            if (bytes[i] == 0xff && bytes[i + 1] == 0xd9)
                return true;
        }
        return false;
    }
    // Other formats are not examined here; the decoder decides about them.
    return true;
}

CGFloat scaleFromFileName(const std::string& path)
{
    std::string stem = std::filesystem::path(path).stem().string();
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@3x") == 0)
        return 3;
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "@2x") == 0)
        return 2;
    return 1;
}

// Guards the directory list, its flag and the image cache below. The accessors do not lock, so
// callers must hold this mutex while they use the returned references.
std::mutex resourceLock;
std::vector<std::string>& configuredDirectories()
{
    static std::vector<std::string> directories;
    return directories;
}
// Kept apart from the list itself, so that an empty list set on purpose is not mistaken for one
// that was never set.
bool& directoriesConfigured()
{
    static bool configured = false;
    return configured;
}
std::map<std::string, Ref<UIImage>>& namedCache()
{
    static std::map<std::string, Ref<UIImage>> cache;
    return cache;
}

std::vector<std::string> defaultDirectories()
{
    std::vector<std::string> directories { "." };
    char buffer[PATH_MAX];
    // readlink does not terminate the string, which is why the path is built from the returned
    // length. If the link cannot be read, only the working directory remains.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0) {
        std::filesystem::path program(std::string(buffer, static_cast<size_t>(length)));
        directories.push_back(program.parent_path().string());
        directories.push_back((program.parent_path() / "Resources").string());
    }
    return directories;
}

}

Ref<UIImage> UIImage::imageWithBytes(const void* bytes, size_t length, CGFloat scale)
{
    if (!bytes || !length || !looksComplete(static_cast<const unsigned char*>(bytes), length))
        return nullptr;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    LoadState state;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(onSizePrepared), &state);
    bool ok = gdk_pixbuf_loader_write(loader, static_cast<const guchar*>(bytes), length, nullptr);
    // Closing stands first in the expression so that it happens even after a failed write: a
    // loader must be closed before its last reference goes.
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    Ref<::CGImage> image;
    // The loader owns this pixbuf, so the conversion below has to finish before the loader is
    // released.
    GdkPixbuf* pixbuf = ok && !state.tooLarge ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
    if (pixbuf) {
        // Photos may be stored sideways with a tag that tells how to turn them. The result is a
        // reference of its own and is released separately; if none comes back, the picture is used
        // as stored.
        GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(pixbuf);
        image = imageFromPixbuf(upright ? upright : pixbuf);
        if (upright)
            g_object_unref(upright);
    }
    g_object_unref(loader);
    return image ? make<UIImage>(image, scale) : nullptr;
}

Ref<UIImage> UIImage::imageWithData(const NSData* data, CGFloat scale)
{
    return data ? imageWithBytes(data->bytes(), data->length(), scale) : nullptr;
}

Ref<UIImage> UIImage::imageWithContentsOfFile(const std::string& path)
{
    auto data = NSData::dataWithContentsOfFile(path);
    return data ? imageWithData(data.get(), scaleFromFileName(path)) : nullptr;
}

void UIImage::setResourceDirectories(std::vector<std::string> directories)
{
    std::lock_guard lock(resourceLock);
    configuredDirectories() = std::move(directories);
    directoriesConfigured() = true;
    // The same name may lead to a different file in the new directories, so earlier results must
    // not survive.
    namedCache().clear();
}

std::vector<std::string> UIImage::resourceDirectories()
{
    std::lock_guard lock(resourceLock);
    return directoriesConfigured() ? configuredDirectories() : defaultDirectories();
}

Ref<UIImage> UIImage::imageNamed(const std::string& name)
{
    // The system's file calls stop at a NUL, so a name containing one would open a different path
    // from the one asked for.
    if (name.empty() || name.find('\0') != std::string::npos)
        return nullptr;
    {
        std::lock_guard lock(resourceLock);
        auto it = namedCache().find(name);
        if (it != namedCache().end())
            return it->second;
    }
    // Loading happens without the lock, because imageNamedUncached calls resourceDirectories,
    // which takes the same non-recursive mutex. Two threads may therefore load the same name at
    // once; emplace keeps the first image, and the other caller still gets its own. Failures are
    // not cached, so a file that appears later is found.
    auto image = imageNamedUncached(name);
    if (image) {
        std::lock_guard lock(resourceLock);
        namedCache().emplace(name, image);
    }
    return image;
}

Ref<UIImage> UIImage::imageNamedUncached(const std::string& name)
{
    std::filesystem::path file(name);
    std::string extension = file.has_extension() ? file.extension().string() : ".png";
    std::string stem = (file.parent_path() / file.stem()).string();
    std::vector<std::string> candidates { stem + "@2x" + extension, stem + extension };
    for (const auto& directory : resourceDirectories()) {
        for (const auto& candidate : candidates) {
            std::filesystem::path path = std::filesystem::path(directory) / candidate;
            // With an error code, an unreadable path counts as no file instead of throwing. A file
            // that exists but does not decode also just leads on to the next candidate.
            std::error_code error;
            if (std::filesystem::is_regular_file(path, error)) {
                if (auto image = imageWithContentsOfFile(path.string()))
                    return image;
            }
        }
    }
    return nullptr;
}

CGSize UIImage::size() const
{
    if (!m_image)
        return CGSizeZero;
    // 200 pixels at scale 2 are 100 points. The constructor replaces a scale that is zero,
    // negative or not finite by 1, so the divisor is never zero.
    return { static_cast<CGFloat>(m_image->width()) / m_scale, static_cast<CGFloat>(m_image->height()) / m_scale };
}

void UIImage::drawInRect(CGRect rect) const
{
    drawInRect(rect, 1);
}

void UIImage::drawInRect(CGRect rect, CGFloat alpha) const
{
    CGContext* context = UIGraphicsGetCurrentContext();
    if (!context || !m_image)
        return;
    CGContextSaveGState(context);
    // Multiplied into the alpha already in force: 0.5 inside a context at 0.5 draws at 0.25. The
    // save and restore around it keep the change from reaching later drawing.
    CGContextSetAlpha(context, context->gstate().alpha * alpha);
    CGContextDrawImage(context, rect, m_image.get());
    CGContextRestoreGState(context);
}

void UIImage::drawAtPoint(CGPoint point) const
{
    drawInRect({ point, size() });
}

std::string UIImage::description() const
{
    CGSize s = size();
    return objc::format("<UIImage: %p>, {%g, %g}", this, s.width, s.height);
}

Ref<NSData> UIImagePNGRepresentation(const UIImage* image)
{
    if (!image || !image->CGImage() || !image->CGImage()->surface())
        return nullptr;
    auto bytes = coregraphics::encodePNG(image->CGImage()->surface());
    return bytes ? NSData::dataWithVector(std::move(*bytes)) : nullptr;
}

Ref<NSData> UIImageJPEGRepresentation(const UIImage* image, CGFloat compressionQuality)
{
    if (!image || !image->CGImage() || !image->CGImage()->surface())
        return nullptr;
    GdkPixbuf* pixbuf = pixbufFromImage(image->CGImage());
    if (!pixbuf)
        return nullptr;
    // JPEG has no alpha: flatten onto white.
    GdkPixbuf* flat = gdk_pixbuf_composite_color_simple(pixbuf, gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf), GDK_INTERP_NEAREST, 255, 256, 0xffffffff, 0xffffffff);
    g_object_unref(pixbuf);
    if (!flat)
        return nullptr;
    // 0.8 becomes 80. Values outside 0 to 1 are clamped, NaN counts as full quality, and a result
    // of 0 is raised to 1 on the next line.
    int quality = static_cast<int>(std::lround(std::clamp(std::isnan(compressionQuality) ? 1.0 : compressionQuality, 0.0, 1.0) * 100));
    std::string qualityText = std::to_string(std::max(quality, 1));
    gchar* buffer = nullptr;
    gsize length = 0;
    bool ok = gdk_pixbuf_save_to_buffer(flat, &buffer, &length, "jpeg", nullptr, "quality", qualityText.c_str(), nullptr);
    g_object_unref(flat);
    Ref<NSData> data = ok ? NSData::dataWithBytes(buffer, length) : nullptr;
    // The buffer is still null when saving failed, which g_free accepts.
    g_free(buffer);
    return data;
}

void UIImage::describe(objc::ClassBuilder<UIImage>& b)
{
    b.property<&UIImage::size>("size");
    b.property<&UIImage::scale>("scale");
}
