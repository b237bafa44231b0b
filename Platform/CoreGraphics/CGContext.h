#pragma once

#include "CGColor.h"
#include "CGGeometry.h"
#include "CGImage.h"
#include "CGPath.h"
#include "NSObject.h"

#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

enum class CGLineCap { Butt, Round, Square };
enum class CGLineJoin { Miter, Round, Bevel };
enum class CGPathDrawingMode { Fill, EOFill, Stroke, FillStroke, EOFillStroke };
enum class CGBlendMode { Normal, Clear, Copy, Multiply };

// A drawing destination over a Cairo context. User space is the platform's
// UIKit space: origin top left, y down. A bitmap context at a scale maps one
// point to `scale` pixels.
class CGContext : public NSObject {
    OBJC_CLASS(CGContext, NSObject)
public:
    // Draws through an existing Cairo context; takes its own reference.
    explicit CGContext(cairo_t* cr = nullptr);
    ~CGContext() override;

    // A transparent ARGB32 bitmap of `pixelWidth` × `pixelHeight` pixels,
    // scaled so that user space is in points. Null for an empty or oversized one.
    static Ref<CGContext> createBitmap(size_t pixelWidth, size_t pixelHeight, CGFloat scale = 1);

    cairo_t* cairo() const { return m_cr; }
    // The bitmap behind a bitmap context; null otherwise.
    cairo_surface_t* bitmapSurface() const { return m_bitmap; }
    CGFloat scale() const { return m_scale; }

    struct GState {
        Ref<CGColor> fillColor;
        Ref<CGColor> strokeColor;
        CGFloat alpha { 1 };
    };
    const GState& gstate() const { return m_states.back(); }
    GState& gstate() { return m_states.back(); }
    void saveGState();
    void restoreGState();
    // Lets a caller undo saves that foreign drawing code left unbalanced.
    size_t gstateDepth() const { return m_states.size(); }
    void restoreGStateToDepth(size_t depth);

    // Sets the Cairo source to a colour, with the context's alpha applied.
    void setSourceColor(const CGColor* color) const;

private:
    cairo_t* m_cr { nullptr };
    cairo_surface_t* m_bitmap { nullptr };
    CGFloat m_scale { 1 };
    std::vector<GState> m_states;
};

using CGContextRef = CGContext*;

void CGContextSaveGState(CGContext* c);
void CGContextRestoreGState(CGContext* c);
void CGContextTranslateCTM(CGContext* c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContext* c, CGFloat sx, CGFloat sy);
void CGContextRotateCTM(CGContext* c, CGFloat angle);
void CGContextConcatCTM(CGContext* c, CGAffineTransform transform);
CGAffineTransform CGContextGetCTM(CGContext* c);

void CGContextSetFillColorWithColor(CGContext* c, CGColor* color);
void CGContextSetStrokeColorWithColor(CGContext* c, CGColor* color);
void CGContextSetRGBFillColor(CGContext* c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetRGBStrokeColor(CGContext* c, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
void CGContextSetGrayFillColor(CGContext* c, CGFloat gray, CGFloat alpha);
void CGContextSetGrayStrokeColor(CGContext* c, CGFloat gray, CGFloat alpha);
void CGContextSetAlpha(CGContext* c, CGFloat alpha);
void CGContextSetLineWidth(CGContext* c, CGFloat width);
void CGContextSetLineCap(CGContext* c, CGLineCap cap);
void CGContextSetLineJoin(CGContext* c, CGLineJoin join);
void CGContextSetLineDash(CGContext* c, CGFloat phase, const CGFloat* lengths, size_t count);
void CGContextSetShouldAntialias(CGContext* c, bool antialias);
void CGContextSetBlendMode(CGContext* c, CGBlendMode mode);

void CGContextBeginPath(CGContext* c);
void CGContextMoveToPoint(CGContext* c, CGFloat x, CGFloat y);
void CGContextAddLineToPoint(CGContext* c, CGFloat x, CGFloat y);
void CGContextAddCurveToPoint(CGContext* c, CGFloat cp1x, CGFloat cp1y, CGFloat cp2x, CGFloat cp2y, CGFloat x, CGFloat y);
void CGContextAddQuadCurveToPoint(CGContext* c, CGFloat cpx, CGFloat cpy, CGFloat x, CGFloat y);
void CGContextAddArc(CGContext* c, CGFloat x, CGFloat y, CGFloat radius, CGFloat startAngle, CGFloat endAngle, int clockwise);
void CGContextAddRect(CGContext* c, CGRect rect);
void CGContextAddEllipseInRect(CGContext* c, CGRect rect);
void CGContextAddPath(CGContext* c, const CGPath* path);
void CGContextClosePath(CGContext* c);
bool CGContextIsPathEmpty(CGContext* c);

void CGContextFillPath(CGContext* c);
void CGContextEOFillPath(CGContext* c);
void CGContextStrokePath(CGContext* c);
void CGContextDrawPath(CGContext* c, CGPathDrawingMode mode);
void CGContextFillRect(CGContext* c, CGRect rect);
void CGContextFillRects(CGContext* c, const CGRect* rects, size_t count);
void CGContextStrokeRect(CGContext* c, CGRect rect);
void CGContextStrokeRectWithWidth(CGContext* c, CGRect rect, CGFloat width);
void CGContextClearRect(CGContext* c, CGRect rect);
void CGContextFillEllipseInRect(CGContext* c, CGRect rect);
void CGContextStrokeEllipseInRect(CGContext* c, CGRect rect);
void CGContextStrokeLineSegments(CGContext* c, const CGPoint* points, size_t count);

void CGContextClip(CGContext* c);
void CGContextEOClip(CGContext* c);
void CGContextClipToRect(CGContext* c, CGRect rect);
CGRect CGContextGetClipBoundingBox(CGContext* c);

// Draws the whole image scaled into `rect`, upright in the y-down space.
void CGContextDrawImage(CGContext* c, CGRect rect, CGImage* image);

// Bitmap contexts, sized in pixels.
Ref<CGContext> CGBitmapContextCreate(size_t width, size_t height);
size_t CGBitmapContextGetWidth(CGContext* c);
size_t CGBitmapContextGetHeight(CGContext* c);
size_t CGBitmapContextGetBytesPerRow(CGContext* c);
unsigned char* CGBitmapContextGetData(CGContext* c);
// A snapshot of the bitmap; null for a context without one.
Ref<CGImage> CGBitmapContextCreateImage(CGContext* c);
