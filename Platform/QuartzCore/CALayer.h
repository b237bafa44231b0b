#pragma once

#include "CGColor.h"
#include "CGGeometry.h"
#include "CGImage.h"
#include "NSObject.h"

#include <vector>

class CALayer;
class CGContext;

// What a layer asks of the object that owns its content (a view).
class CALayerDelegate {
public:
    virtual ~CALayerDelegate() = default;
    virtual void drawLayerInContext(CALayer* layer, CGContext* context) = 0;
    virtual void layoutSublayersOfLayer(CALayer*) { }
};

// A node of the layer tree: geometry (bounds, position, anchor point, affine
// transform), appearance and sublayers in back-to-front order. A superlayer
// owns its sublayers; a sublayer refers to its superlayer without owning it.
class CALayer : public NSObject {
    OBJC_CLASS(CALayer, NSObject)
public:
    CALayer() = default;
    ~CALayer() override;
    static Ref<CALayer> layer() { return make<CALayer>(); }

    CGRect bounds() const { return m_bounds; }
    void setBounds(CGRect bounds);
    CGPoint position() const { return m_position; }
    void setPosition(CGPoint position);
    CGPoint anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(CGPoint anchorPoint);
    CGAffineTransform affineTransform() const { return m_transform; }
    void setAffineTransform(CGAffineTransform transform);
    // The bounding box of the transformed bounds in the superlayer's space.
    CGRect frame() const;
    // Sets position and bounds size; under a non-identity transform the
    // result keeps the transform and fits its bounding box, as on the platform.
    void setFrame(CGRect frame);

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    float opacity() const { return m_opacity; }
    void setOpacity(float opacity);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    CGColor* backgroundColor() const { return m_backgroundColor.get(); }
    void setBackgroundColor(Ref<CGColor> color) { m_backgroundColor = std::move(color); }
    CGFloat borderWidth() const { return m_borderWidth; }
    void setBorderWidth(CGFloat width);
    CGColor* borderColor() const { return m_borderColor.get(); }
    void setBorderColor(Ref<CGColor> color) { m_borderColor = std::move(color); }
    CGFloat cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(CGFloat radius);
    CGFloat contentsScale() const { return m_contentsScale; }
    void setContentsScale(CGFloat scale);
    CGFloat zPosition() const { return m_zPosition; }
    void setZPosition(CGFloat z) { m_zPosition = z; }

    CALayer* superlayer() const { return m_superlayer; }
    const std::vector<Ref<CALayer>>& sublayers() const { return m_sublayers; }
    void addSublayer(Ref<CALayer> layer);
    void insertSublayerAtIndex(Ref<CALayer> layer, size_t index);
    void insertSublayerAbove(Ref<CALayer> layer, CALayer* sibling);
    void insertSublayerBelow(Ref<CALayer> layer, CALayer* sibling);
    void removeFromSuperlayer();
    bool isDescendantOf(const CALayer* ancestor) const;

    CALayerDelegate* delegate() const { return m_delegate; }
    // Not owned: the delegate (a view) owns its layer.
    void setDelegate(CALayerDelegate* delegate) { m_delegate = delegate; }
    void setNeedsDisplay() { m_needsDisplay = true; }
    bool needsDisplay() const { return m_needsDisplay; }
    void setNeedsLayout() { m_needsLayout = true; }
    bool needsLayout() const { return m_needsLayout; }
    void layoutIfNeeded();
    virtual void layoutSublayers();

    // An image stretched over the bounds, drawn above the background.
    CGImage* contents() const { return m_contents.get(); }
    void setContents(Ref<CGImage> contents) { m_contents = std::move(contents); }

    // Own content, drawn after the background and before sublayers, in the
    // layer's bounds space. The default asks the delegate.
    virtual void drawInContext(CGContext* context);

    // Draws this layer and its visible sublayers into the context, in this
    // layer's bounds space: the receiver's own position and transform are
    // not applied. Sublayers come back to front (stable by zPosition) with
    // their transforms; hidden ones and fully transparent ones are skipped;
    // opacity applies to a layer together with its sublayers.
    void renderInContext(CGContext* context);

    // Coordinate conversion between layers of one tree; a null layer means the
    // root of this layer's tree.
    CGPoint convertPointToSuperlayer(CGPoint point) const;
    CGPoint convertPointFromSuperlayer(CGPoint point) const;
    CGPoint convertPointToLayer(CGPoint point, const CALayer* layer) const;
    CGPoint convertPointFromLayer(CGPoint point, const CALayer* layer) const;
    CGRect convertRectToLayer(CGRect rect, const CALayer* layer) const;
    CGRect convertRectFromLayer(CGRect rect, const CALayer* layer) const;
    // The affine map from this layer's bounds space to its superlayer's.
    CGAffineTransform transformToSuperlayer() const;

    static void describe(objc::ClassBuilder<CALayer>& builder);

protected:
    // Whether drawInContext's output is cut at the bounds (the layer's backing
    // store is bounds-sized); shape layers draw their path wherever it goes.
    virtual bool clipsOwnContentToBounds() const { return true; }

private:
    void renderContent(CGContext* context);
    CGRect m_bounds {};
    CGPoint m_position {};
    CGPoint m_anchorPoint { 0.5, 0.5 };
    CGAffineTransform m_transform {};
    bool m_hidden { false };
    float m_opacity { 1 };
    bool m_masksToBounds { false };
    Ref<CGColor> m_backgroundColor;
    CGFloat m_borderWidth { 0 };
    Ref<CGColor> m_borderColor;
    Ref<CGImage> m_contents;
    CGFloat m_cornerRadius { 0 };
    CGFloat m_contentsScale { 1 };
    CGFloat m_zPosition { 0 };
    bool m_needsDisplay { false };
    bool m_needsLayout { false };
    CALayer* m_superlayer { nullptr };
    std::vector<Ref<CALayer>> m_sublayers;
    CALayerDelegate* m_delegate { nullptr };
};
