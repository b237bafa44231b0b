// A phone-sized window (320 × 568 points at scale 2: 640 × 1136 pixels) with a
// few hundred layers, rendered and PNG-encoded as a screenshot is; beside it
// Cairo's PNG encode of the same surface alone. Target: under 50 ms.
#include "CAShapeLayer.h"
#include "CGContext.h"
#include "NSData.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UITextRendering.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr CGSize windowSize { 320, 568 };
constexpr CGFloat screenScale = 2;

// Draws a line of text the way a label does.
struct TextDelegate : CALayerDelegate {
    std::string text;
    Ref<UIFont> font = UIFont::systemFontOfSize(15);
    void drawLayerInContext(CALayer* layer, CGContext* context) override
    {
        UITextDrawInRect(text, layer->bounds(), { .font = font.get(), .color = UIColor::darkGrayColor()->CGColor(), .numberOfLines = 1 }, context);
    }
};

Ref<CALayer> box(CGRect frame, Ref<UIColor> color)
{
    auto layer = CALayer::layer();
    layer->setFrame(frame);
    if (color)
        layer->setBackgroundColor(Ref<CGColor>(color->CGColor()));
    return layer;
}

// A table-like screen: a bar, 24 rows of cells (label, accessory, switch-like
// knob), a translucent panel, a rotated photo frame and the overlay shapes.
struct Window {
    Ref<CALayer> root = box({ {}, windowSize }, UIColor::whiteColor());
    std::vector<std::unique_ptr<TextDelegate>> delegates;
    size_t layerCount = 1;

    Window()
    {
        auto bar = add(root.get(), box(CGRectMake(0, 0, 320, 64), UIColor::colorWithWhite(0.97, 1)));
        addText(bar, CGRectMake(100, 30, 120, 24), "Controls");
        for (int row = 0; row < 24; ++row) {
            CGFloat y = 64 + row * 44;
            auto cell = add(root.get(), box(CGRectMake(0, y, 320, 44), row % 2 ? UIColor::whiteColor() : UIColor::colorWithWhite(0.98, 1)));
            cell->setMasksToBounds(true);
            auto separator = add(cell, box(CGRectMake(15, 43, 305, 1), UIColor::lightGrayColor()));
            (void)separator;
            addText(cell, CGRectMake(15, 11, 200, 22), "Item " + std::to_string(row));
            auto knob = add(cell, box(CGRectMake(255, 7, 51, 31), row % 3 ? UIColor::greenColor() : UIColor::lightGrayColor()));
            knob->setCornerRadius(15.5);
            auto thumb = add(knob, box(CGRectMake(row % 3 ? 21 : 1, 1, 29, 29), UIColor::whiteColor()));
            thumb->setCornerRadius(14.5);
            thumb->setBorderWidth(0.5);
            thumb->setBorderColor(Ref<CGColor>(UIColor::lightGrayColor()->CGColor()));
            auto chevron = add(cell, box(CGRectMake(230, 17, 8, 10), UIColor::colorWithHue(row / 24.0, 0.8, 0.9, 1)));
            chevron->setAffineTransform(CGAffineTransformMakeRotation(std::numbers::pi / 4));
        }
        auto panel = add(root.get(), box(CGRectMake(20, 300, 280, 160), UIColor::blackColor()));
        panel->setOpacity(0.6);
        panel->setCornerRadius(10);
        addText(panel, CGRectMake(20, 20, 240, 24), "Half-transparent panel");
        auto photo = add(root.get(), box(CGRectMake(110, 180, 100, 80), UIColor::orangeColor()));
        photo->setAffineTransform(CGAffineTransformMakeRotation(0.3));
        photo->setBorderWidth(3);
        photo->setBorderColor(Ref<CGColor>(UIColor::brownColor()->CGColor()));
        for (int i = 0; i < 60; ++i)
            add(photo, box(CGRectMake((i % 10) * 10, (i / 10) * 13, 9, 12), UIColor::colorWithHue(i / 60.0, 0.6, 0.9, 1)));

        auto outline = CAShapeLayer::layer();
        outline->setStrokeColor(Ref<CGColor>(UIColor::redColor()->CGColor()));
        outline->setFillColor(Ref<CGColor>(UIColor::clearColor()->CGColor()));
        outline->setPath(CGPathCreateWithRect(CGRectMake(15, 108, 200, 44), nullptr).get());
        add(root.get(), outline);
        auto touch = CAShapeLayer::layer();
        touch->setFillColor(Ref<CGColor>(UIColor::blueColor()->CGColor()));
        touch->setPath(CGPathCreateWithEllipseInRect(CGRectMake(145, 115, 30, 30), nullptr).get());
        add(root.get(), touch);
    }

    CALayer* add(CALayer* parent, Ref<CALayer> layer)
    {
        parent->addSublayer(layer);
        ++layerCount;
        return layer.get();
    }
    void addText(CALayer* parent, CGRect frame, std::string text)
    {
        auto delegate = std::make_unique<TextDelegate>();
        delegate->text = std::move(text);
        auto layer = box(frame, nullptr);
        layer->setDelegate(delegate.get());
        add(parent, layer);
        delegates.push_back(std::move(delegate));
    }
    ~Window()
    {
        // The delegates go first; the layers must not call them afterwards.
        std::vector<CALayer*> stack { root.get() };
        while (!stack.empty()) {
            CALayer* layer = stack.back();
            stack.pop_back();
            layer->setDelegate(nullptr);
            for (const auto& sublayer : layer->sublayers())
                stack.push_back(sublayer.get());
        }
    }
};

Ref<UIImage> screenshot(Window& window)
{
    UIGraphicsBeginImageContextWithOptions(windowSize, false, screenScale);
    window.root->renderInContext(UIGraphicsGetCurrentContext());
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

void RenderWindow(benchmark::State& state)
{
    Window window;
    for (auto _ : state)
        benchmark::DoNotOptimize(screenshot(window));
    state.counters["layers"] = static_cast<double>(window.layerCount);
}
BENCHMARK(RenderWindow)->Unit(benchmark::kMillisecond);

void RenderAndEncodePNG(benchmark::State& state)
{
    Window window;
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = UIImagePNGRepresentation(screenshot(window).get());
        bytes = png ? png->length() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["layers"] = static_cast<double>(window.layerCount);
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RenderAndEncodePNG)->Unit(benchmark::kMillisecond);

cairo_status_t discard(void* closure, const unsigned char*, unsigned int length)
{
    *static_cast<size_t*>(closure) += length;
    return CAIRO_STATUS_SUCCESS;
}

void CairoPNGEncodeOnly(benchmark::State& state)
{
    Window window;
    auto image = screenshot(window);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        cairo_surface_write_to_png_stream(image->CGImage()->surface(), discard, &bytes);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(CairoPNGEncodeOnly)->Unit(benchmark::kMillisecond);

}
