#pragma once

#include "CGImage.h"
#include "NSData.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIView.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace uikit_test {

// A view tree rendered at scale 1, read back pixel by pixel (ARGB). With
// BV_TEST_SCREENSHOTS set to a folder, the picture is also written there.
class Picture {
public:
    Picture(UIView* root, const std::string& name)
    {
        root->layoutIfNeeded();
        UIGraphicsBeginImageContextWithOptions(root->bounds().size, true, 1);
        root->layer()->renderInContext(UIGraphicsGetCurrentContext());
        m_image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        if (const char* folder = std::getenv("BV_TEST_SCREENSHOTS")) {
            Ref<NSData> png = UIImagePNGRepresentation(m_image.get());
            std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png->bytes()), static_cast<std::streamsize>(png->length()));
        }
    }
    uint32_t at(CGPoint point) const { return m_image->CGImage()->pixelAt(static_cast<size_t>(point.x), static_cast<size_t>(point.y)); }
    // Points of `view`, read in the picture of `root`.
    uint32_t at(UIView* view, CGPoint point, UIView* root) const { return at(view->convertPointToView(point, root)); }

private:
    Ref<UIImage> m_image;
};

inline int red(uint32_t pixel) { return (pixel >> 16) & 0xff; }
inline int green(uint32_t pixel) { return (pixel >> 8) & 0xff; }
inline int blue(uint32_t pixel) { return pixel & 0xff; }
// The controls' tint: blue well above red.
inline bool isTint(uint32_t pixel) { return blue(pixel) > 180 && red(pixel) < 120; }
inline bool isWhite(uint32_t pixel) { return red(pixel) > 240 && green(pixel) > 240 && blue(pixel) > 240; }

}
