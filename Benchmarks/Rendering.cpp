// A phone-sized window (320 × 568 points at scale 2: 640 × 1136 pixels) with a
// few hundred views, rendered and PNG-encoded as a screenshot is; beside it
// the encode alone and Cairo's PNG encode of the same surface alone. Target:
// render and encode in at most half the time of Cairo's encode alone, at no
// more than 1.5 times its size.
#include "CAShapeLayer.h"
#include "CGContext.h"
#include "NSData.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UITextRendering.h"
#include "UIView.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// In points, and used for both the root view and the image context, so a screenshot covers the
// root exactly.
constexpr CGSize windowSize { 320, 568 };
constexpr CGFloat screenScale = 2;

// Draws a line of text the way a label does.
class TextView : public UIView {
public:
    TextView(CGRect frame, std::string text)
        : UIView(frame)
        , m_text(std::move(text))
    {
    }
    void drawRect(CGRect rect) override
    {
        UITextDrawInRect(m_text, rect, { .font = m_font.get(), .color = UIColor::darkGrayColor()->CGColor(), .numberOfLines = 1 });
    }

private:
    std::string m_text;
    // Made once with the view, so the cost of finding the font stays out of the measured drawing.
    Ref<UIFont> m_font = UIFont::systemFontOfSize(15);
};

Ref<UIView> box(CGRect frame, Ref<UIColor> color)
{
    auto view = make<UIView>(frame);
    view->setBackgroundColor(color.get());
    return view;
}

// A table-like screen of views: a bar, 24 rows of cells (label, accessory,
// switch-like knob), a translucent panel, a rotated photo frame of tiles and
// the overlay's shape layers.
struct Window {
    Ref<UIView> root = box({ {}, windowSize }, UIColor::whiteColor());
    // Starts at 1 for the root, which does not go through add(). With 2 views for the bar, 6 in
    // each of 24 rows, 2 for the panel and 61 for the photo, it ends at 210.
    size_t viewCount = 1;

    // Siblings added later are drawn over earlier ones, so the order here puts the panel over the
    // rows, the photo over the panel and the shape layers on top.
    Window()
    {
        auto* bar = add(root.get(), box(CGRectMake(0, 0, 320, 64), UIColor::colorWithWhite(0.97, 1)));
        add(bar, make<TextView>(CGRectMake(100, 30, 120, 24), "Controls"));
        for (int row = 0; row < 24; ++row) {
            // Row 11 starts at 64 + 11 * 44 = 548 and is cut by the window's lower edge at 568;
            // rows 12 to 23 lie below it but still count as views.
            CGFloat y = 64 + row * 44;
            auto* cell = add(root.get(), box(CGRectMake(0, y, 320, 44), row % 2 ? UIColor::whiteColor() : UIColor::colorWithWhite(0.98, 1)));
            cell->setClipsToBounds(true);
            add(cell, box(CGRectMake(15, 43, 305, 1), UIColor::lightGrayColor()));
            add(cell, make<TextView>(CGRectMake(15, 11, 200, 22), "Item " + std::to_string(row)));
            // Two rows in three are green with the thumb at the right: 21 + 29 = 50 leaves one
            // point of the knob's 51, the same margin as at the left. Each radius is half the
            // height, which makes the knob a pill and the thumb a circle.
            auto* knob = add(cell, box(CGRectMake(255, 7, 51, 31), row % 3 ? UIColor::greenColor() : UIColor::lightGrayColor()));
            knob->layer()->setCornerRadius(15.5);
            auto* thumb = add(knob, box(CGRectMake(row % 3 ? 21 : 1, 1, 29, 29), UIColor::whiteColor()));
            thumb->layer()->setCornerRadius(14.5);
            thumb->layer()->setBorderWidth(0.5);
            thumb->layer()->setBorderColor(UIColor::lightGrayColor()->CGColor());
            auto* chevron = add(cell, box(CGRectMake(230, 17, 8, 10), UIColor::colorWithHue(row / 24.0, 0.8, 0.9, 1)));
            // An eighth of a turn about the view's centre, so its edges cross pixels diagonally
            // and need blending.
            chevron->setTransform(CGAffineTransformMakeRotation(std::numbers::pi / 4));
        }
        auto* panel = add(root.get(), box(CGRectMake(20, 300, 280, 160), UIColor::blackColor()));
        // Applies to the label inside as well, and makes the renderer blend the panel with the
        // rows behind it.
        panel->setAlpha(0.6);
        panel->layer()->setCornerRadius(10);
        add(panel, make<TextView>(CGRectMake(20, 20, 240, 24), "Half-transparent panel"));
        auto* photo = add(root.get(), box(CGRectMake(110, 180, 100, 80), UIColor::orangeColor()));
        // Set after the frame, which is given in untransformed coordinates. The tiles added below
        // turn with the photo.
        photo->setTransform(CGAffineTransformMakeRotation(0.3));
        photo->layer()->setBorderWidth(3);
        photo->layer()->setBorderColor(UIColor::brownColor()->CGColor());
        // Ten columns by six rows: the last tile ends at 90 + 9 = 99 across and 65 + 12 = 77 down,
        // inside the 100 by 80 photo.
        for (int i = 0; i < 60; ++i)
            add(photo, box(CGRectMake((i % 10) * 10, (i / 10) * 13, 9, 12), UIColor::colorWithHue(i / 60.0, 0.6, 0.9, 1)));

        auto outline = CAShapeLayer::layer();
        outline->setStrokeColor(UIColor::redColor()->CGColor());
        outline->setFillColor(UIColor::clearColor()->CGColor());
        // Frames the left part of row 1, which starts at 64 + 44 = 108 and is 44 high.
        outline->setPath(CGPathCreateWithRect(CGRectMake(15, 108, 200, 44), nullptr).get());
        root->layer()->addSublayer(outline);
        auto touch = CAShapeLayer::layer();
        touch->setFillColor(UIColor::blueColor()->CGColor());
        touch->setPath(CGPathCreateWithEllipseInRect(CGRectMake(145, 115, 30, 30), nullptr).get());
        // Shape layers hang directly on the root's layer without a view, so viewCount leaves them
        // out.
        root->layer()->addSublayer(touch);
    }

    // Takes boxes and TextViews alike. The returned pointer does not own the view: the parent
    // keeps it alive once the caller's temporary Ref is gone.
    template<typename T>
    UIView* add(UIView* parent, const Ref<T>& view)
    {
        parent->addSubview(view.get());
        ++viewCount;
        return view.get();
    }
};

Ref<UIImage> screenshot(Window& window)
{
    // Passing false for opaque keeps an alpha channel in the image. The context becomes the
    // current one, and the calls below rely on that until it is ended.
    UIGraphicsBeginImageContextWithOptions(windowSize, false, screenScale);
    window.root->layer()->renderInContext(UIGraphicsGetCurrentContext());
    // Has to come before the context is ended, as it reads from the current context.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

void RenderWindow(benchmark::State& state)
{
    // The tree is built once, outside the loop, so the time covers drawing it and not making its
    // views.
    Window window;
    for (auto _ : state)
        benchmark::DoNotOptimize(screenshot(window));
    state.counters["views"] = static_cast<double>(window.viewCount);
}
BENCHMARK(RenderWindow)->Unit(benchmark::kMillisecond);

void RenderAndEncodePNG(benchmark::State& state)
{
    Window window;
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = UIImagePNGRepresentation(screenshot(window).get());
        // Holds the size from the latest pass; a failed encode shows up as 0 in the counter.
        bytes = png ? png->length() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["views"] = static_cast<double>(window.viewCount);
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(RenderAndEncodePNG)->Unit(benchmark::kMillisecond);

void PNGEncodeOnly(benchmark::State& state)
{
    Window window;
    // Rendered once up front, so the loop times the encoder alone on the same pixels.
    auto image = screenshot(window);
    size_t bytes = 0;
    for (auto _ : state) {
        auto png = UIImagePNGRepresentation(image.get());
        bytes = png ? png->length() : 0;
        benchmark::DoNotOptimize(png);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(PNGEncodeOnly)->Unit(benchmark::kMillisecond);

// Adds up the lengths of the chunks Cairo hands over and drops their bytes, so no storing or file
// writing is timed. Any status but success would make Cairo stop.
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
        // discard() adds to this total, so without the reset the counter would report the sum over
        // all passes instead of the size of one PNG.
        bytes = 0;
        cairo_surface_write_to_png_stream(image->CGImage()->surface(), discard, &bytes);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(CairoPNGEncodeOnly)->Unit(benchmark::kMillisecond);

}
