/*
 * Keeps a stack of drawing contexts per thread; its top entry is what the fill, frame and clip
 * helpers draw into. Beginning an image context pushes a new bitmap, which can be read back as an
 * image while it stays on top. Pushes and pops, or begins and ends, must pair up in reverse order
 * on the same thread. Only the provider of the main screen's scale is shared between threads, so
 * it sits behind a lock.
 */
#include "UIGraphics.h"

#include "CGContext.h"
#include "UIImage.h"

#include <cmath>
#include <mutex>
#include <vector>

namespace {

struct StackEntry {
    Ref<CGContext> context;
    bool isImageContext { false };
};

std::vector<StackEntry>& stack()
{
    thread_local std::vector<StackEntry> entries;
    return entries;
}

std::mutex providerLock;
std::function<CGFloat()>& scaleProvider()
{
    static std::function<CGFloat()> provider;
    return provider;
}

}

void UIGraphicsPushContext(CGContext* context)
{
    stack().push_back({ Ref<CGContext>(context), false });
}

void UIGraphicsPopContext()
{
    if (!stack().empty())
        stack().pop_back();
}

CGContext* UIGraphicsGetCurrentContext()
{
    return stack().empty() ? nullptr : stack().back().context.get();
}

void UIGraphicsBeginImageContext(CGSize size)
{
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale)
{
    if (scale == 0)
        scale = UIGraphicsMainScreenScale();
    Ref<CGContext> context;
    if (size.width > 0 && size.height > 0 && scale > 0 && std::isfinite(size.width * scale) && std::isfinite(size.height * scale)) {
        // A partial pixel rounds up: 10.5 points at scale 1 need 11 pixels. The small subtraction
        // absorbs floating-point noise, so a product of 20.0000000001 stays 20 instead of becoming
        // 21.
        double w = std::ceil(size.width * scale - 1e-9), h = std::ceil(size.height * scale - 1e-9);
        if (w <= 1e6 && h <= 1e6)
            context = CGContext::createBitmap(static_cast<size_t>(w), static_cast<size_t>(h), scale);
    }
    if (context && opaque) {
        // An opaque bitmap has no alpha: what is not drawn stays black.
        CGContextFillRect(context.get(), { {}, size });
    }
    // Pushed even when no bitmap was made, so that the matching end call removes this entry and
    // not an outer image context.
    stack().push_back({ context, true });
}

Ref<UIImage> UIGraphicsGetImageFromCurrentImageContext()
{
    if (stack().empty() || !stack().back().isImageContext || !stack().back().context)
        return nullptr;
    CGContext* context = stack().back().context.get();
    auto image = CGBitmapContextCreateImage(context);
    return image ? make<UIImage>(image, context->scale()) : nullptr;
}

void UIGraphicsEndImageContext()
{
    if (!stack().empty() && stack().back().isImageContext)
        stack().pop_back();
}

void UIGraphicsSetMainScreenScaleProvider(std::function<CGFloat()> provider)
{
    std::lock_guard lock(providerLock);
    scaleProvider() = std::move(provider);
}

CGFloat UIGraphicsMainScreenScale()
{
    // The provider is copied under the lock but called after it is released; a provider that calls
    // back into these scale functions would otherwise block on the non-recursive mutex.
    std::function<CGFloat()> provider;
    {
        std::lock_guard lock(providerLock);
        provider = scaleProvider();
    }
    CGFloat scale = provider ? provider() : 2;
    // A NaN fails the first comparison, so it ends up at 2 like zero, negative and infinite
    // answers.
    return scale > 0 && std::isfinite(scale) ? scale : 2;
}

void UIRectFill(CGRect rect)
{
    CGContextFillRect(UIGraphicsGetCurrentContext(), rect);
}

void UIRectFrame(CGRect rect)
{
    // The frame lies inside the rectangle, one point wide.
    CGContextStrokeRectWithWidth(UIGraphicsGetCurrentContext(), CGRectInset(CGRectStandardize(rect), 0.5, 0.5), 1);
}

void UIRectClip(CGRect rect)
{
    CGContextClipToRect(UIGraphicsGetCurrentContext(), rect);
}
