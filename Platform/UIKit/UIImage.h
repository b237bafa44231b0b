#pragma once

#include "CGGeometry.h"
#include "CGImage.h"
#include "NSObject.h"

#include <cstdint>
#include <string>
#include <vector>

class CGContext;
class NSData;

// A bitmap with a scale: `size` is in points, the pixels are `size × scale`.
class UIImage : public NSObject {
    OBJC_CLASS(UIImage, NSObject)
public:
    explicit UIImage(Ref<::CGImage> image = nullptr, CGFloat scale = 1);
    static Ref<UIImage> imageWithCGImage(::CGImage* image, CGFloat scale = 1);
    // PNG, JPEG and the other formats gdk-pixbuf reads; null for data that
    // does not decode or a picture too large to hold.
    static Ref<UIImage> imageWithData(const NSData* data, CGFloat scale = 1);
    static Ref<UIImage> imageWithBytes(const void* bytes, size_t length, CGFloat scale = 1);
    // A name ending in "@2x"/"@3x" (before the extension) sets the scale.
    static Ref<UIImage> imageWithContentsOfFile(const std::string& path);
    // Looks in the resource directories, preferring "name@2x.ext" at scale
    // 2; a name without an extension is taken as PNG. Images are cached.
    static Ref<UIImage> imageNamed(const std::string& name);
    // Where imageNamed looks, in order. By default: the working directory,
    // the program's directory and its "Resources" folder.
    static void setResourceDirectories(std::vector<std::string> directories);
    static std::vector<std::string> resourceDirectories();

    ::CGImage* CGImage() const { return m_image.get(); }
    CGSize size() const;
    CGFloat scale() const { return m_scale; }

    // Draws into the current context (UIGraphicsGetCurrentContext).
    void drawInRect(CGRect rect) const;
    void drawInRect(CGRect rect, CGFloat alpha) const;
    void drawAtPoint(CGPoint point) const;

    std::string description() const override;
    static void describe(objc::ClassBuilder<UIImage>& builder);

private:
    static Ref<UIImage> imageNamedUncached(const std::string& name);
    Ref<::CGImage> m_image;
    CGFloat m_scale;
};

// PNG bytes through Cairo's writer; null for an image without pixels.
Ref<NSData> UIImagePNGRepresentation(const UIImage* image);
// JPEG bytes at a quality from 0 to 1; null for an image without pixels.
Ref<NSData> UIImageJPEGRepresentation(const UIImage* image, CGFloat compressionQuality);
