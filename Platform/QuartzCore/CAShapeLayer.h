#pragma once

#include "CALayer.h"
#include "CGPath.h"

#include <string>
#include <vector>

// A layer that fills and strokes a path given in its bounds space. The path
// is not cut at the bounds.
class CAShapeLayer : public CALayer {
    OBJC_CLASS(CAShapeLayer, CALayer)
public:
    CAShapeLayer();
    static Ref<CAShapeLayer> layer() { return make<CAShapeLayer>(); }

    CGPath* path() const { return m_path.get(); }
    // Keeps a copy: later changes to the caller's path do not show.
    void setPath(CGPath* path);
    // Opaque black unless set; null fills nothing.
    CGColor* fillColor() const { return m_fillColor.get(); }
    void setFillColor(Ref<CGColor> color) { m_fillColor = std::move(color); }
    // Null (no stroke) unless set.
    CGColor* strokeColor() const { return m_strokeColor.get(); }
    void setStrokeColor(Ref<CGColor> color) { m_strokeColor = std::move(color); }
    CGFloat lineWidth() const { return m_lineWidth; }
    void setLineWidth(CGFloat width);
    // "non-zero" or "even-odd".
    const std::string& fillRule() const { return m_fillRule; }
    void setFillRule(std::string rule) { m_fillRule = std::move(rule); }
    // Dash lengths, empty for a solid line.
    const std::vector<CGFloat>& lineDashPattern() const { return m_lineDashPattern; }
    void setLineDashPattern(std::vector<CGFloat> pattern) { m_lineDashPattern = std::move(pattern); }

    void drawInContext(CGContext* context) override;

    static void describe(objc::ClassBuilder<CAShapeLayer>& builder);

protected:
    bool clipsOwnContentToBounds() const override { return false; }

private:
    Ref<CGPath> m_path;
    Ref<CGColor> m_fillColor;
    Ref<CGColor> m_strokeColor;
    CGFloat m_lineWidth { 1 };
    std::string m_fillRule { "non-zero" };
    std::vector<CGFloat> m_lineDashPattern;
};
