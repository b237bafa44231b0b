/*
 * Keeps the layer tree and its geometry. The frame is not stored but computed from bounds,
 * position, anchor point and transform, and transformToSuperlayer is the one map that frame and
 * the conversions build on. The insert methods meet in insertSublayerAtIndex, which keeps
 * m_sublayers and m_superlayer in step, so a layer has one superlayer at a time. Layout runs from
 * a layer down to its sublayers, and layout and drawing are by default passed to the delegate, if
 * there is one.
 */
#include "CALayer.h"

#include "ClassBuilder.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(CALayer)

CALayer::~CALayer()
{
    // Sublayers may outlive this layer through other Refs, and their plain back pointer would then
    // dangle.
    for (auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
}

void CALayer::setBounds(CGRect bounds)
{
    // Only a new size calls for layout; moving the bounds origin, as scrolling does, leaves the
    // flag alone.
    if (bounds.size != m_bounds.size)
        m_needsLayout = true;
    m_bounds = bounds;
}

void CALayer::setPosition(CGPoint position)
{
    m_position = position;
}

void CALayer::setAnchorPoint(CGPoint anchorPoint)
{
    m_anchorPoint = anchorPoint;
}

void CALayer::setHidden(bool hidden)
{
    m_hidden = hidden;
}

void CALayer::setOpacity(float opacity)
{
    m_opacity = opacity;
}

void CALayer::setMasksToBounds(bool masks)
{
    m_masksToBounds = masks;
}

void CALayer::setBorderWidth(CGFloat width)
{
    m_borderWidth = width;
}

void CALayer::setCornerRadius(CGFloat radius)
{
    m_cornerRadius = radius;
}

void CALayer::setContentsScale(CGFloat scale)
{
    m_contentsScale = scale;
}

void CALayer::setAffineTransform(CGAffineTransform transform)
{
    m_transform = transform;
}

// Concat applies its first argument first. With bounds 100 by 50 at the origin, anchor point (0.5,
// 0.5), an identity transform and position (200, 100), bounds point (0, 0) goes to (-50, -25) and
// then to (150, 75).
CGAffineTransform CALayer::transformToSuperlayer() const
{
    // Bounds space → anchor-relative space → transform → superlayer space.
    CGFloat ax = m_bounds.origin.x + m_anchorPoint.x * m_bounds.size.width;
    CGFloat ay = m_bounds.origin.y + m_anchorPoint.y * m_bounds.size.height;
    CGAffineTransform t = CGAffineTransformMakeTranslation(-ax, -ay);
    t = CGAffineTransformConcat(t, m_transform);
    return CGAffineTransformConcat(t, CGAffineTransformMakeTranslation(m_position.x, m_position.y));
}

CGRect CALayer::frame() const
{
    return CGRectApplyAffineTransform(m_bounds, transformToSuperlayer());
}

void CALayer::setFrame(CGRect frame)
{
    frame = CGRectStandardize(frame);
    if (CGAffineTransformIsIdentity(m_transform)) {
        setBounds({ m_bounds.origin, frame.size });
    } else {
        // Keep the transform; size the bounds so the transformed box fits.
        CGRect box = CGRectApplyAffineTransform({ {}, { 1, 1 } }, { m_transform.a, m_transform.b, m_transform.c, m_transform.d, 0, 0 });
        // `box` is what a unit square becomes: at scale 2 it is 2 wide, so a frame 100 wide gives
        // bounds 50 wide. A transform that flattens the box would mean dividing by zero, so the
        // bounds then stay as they are.
        if (box.size.width > 0 && box.size.height > 0)
            setBounds({ m_bounds.origin, { frame.size.width / box.size.width, frame.size.height / box.size.height } });
    }
    // The anchor point is taken as a fraction of the frame: origin (10, 20), size 100 by 50 and
    // the default anchor give (60, 45).
    m_position = { frame.origin.x + m_anchorPoint.x * frame.size.width, frame.origin.y + m_anchorPoint.y * frame.size.height };
}

void CALayer::addSublayer(Ref<CALayer> layer)
{
    insertSublayerAtIndex(std::move(layer), m_sublayers.size());
}

void CALayer::insertSublayerAtIndex(Ref<CALayer> layer, size_t index)
{
    // Adding an ancestor would close a loop, and the walks up m_superlayer would not end.
    if (!layer || layer.get() == this || isDescendantOf(layer.get()))
        return;
    if (layer->m_superlayer == this) {
        auto it = std::find(m_sublayers.begin(), m_sublayers.end(), layer);
        size_t current = static_cast<size_t>(it - m_sublayers.begin());
        m_sublayers.erase(it);
        // The index counts places before the removal: moving A to 2 in [A, B, C] erases A, lowers
        // the index to 1 and gives [B, A, C].
        if (index > current)
            --index;
    } else {
        layer->removeFromSuperlayer();
    }
    index = std::min(index, m_sublayers.size());
    // Set before the insert, which moves `layer` away.
    layer->m_superlayer = this;
    m_sublayers.insert(m_sublayers.begin() + static_cast<long>(index), std::move(layer));
}

void CALayer::insertSublayerAbove(Ref<CALayer> layer, CALayer* sibling)
{
    auto it = std::find(m_sublayers.begin(), m_sublayers.end(), sibling);
    // Later in the list is nearer the front; an unknown sibling puts the layer at the end.
    insertSublayerAtIndex(std::move(layer), it == m_sublayers.end() ? m_sublayers.size() : static_cast<size_t>(it - m_sublayers.begin()) + 1);
}

void CALayer::insertSublayerBelow(Ref<CALayer> layer, CALayer* sibling)
{
    auto it = std::find(m_sublayers.begin(), m_sublayers.end(), sibling);
    insertSublayerAtIndex(std::move(layer), it == m_sublayers.end() ? 0 : static_cast<size_t>(it - m_sublayers.begin()));
}

void CALayer::removeFromSuperlayer()
{
    CALayer* superlayer = m_superlayer;
    if (!superlayer)
        return;
    // The superlayer's Ref may be the last one, and erasing it would destroy this layer in the
    // middle of the call.
    KeepAlive keepAlive(this);
    m_superlayer = nullptr;
    std::erase_if(superlayer->m_sublayers, [this](const Ref<CALayer>& l) { return l.get() == this; });
}

bool CALayer::isDescendantOf(const CALayer* ancestor) const
{
    // Starts at the layer itself, so a layer counts as its own descendant; a null ancestor gives
    // false.
    for (const CALayer* layer = this; layer; layer = layer->m_superlayer) {
        if (layer == ancestor)
            return true;
    }
    return false;
}

void CALayer::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared first, so that a setNeedsLayout made during layout is not lost.
        m_needsLayout = false;
        layoutSublayers();
    }
    // Works on a copy, as layout may add or remove sublayers, and its Refs keep them alive. The
    // parent goes first, so a sublayer it resizes is laid out in the same pass.
    for (auto& sublayer : std::vector<Ref<CALayer>>(m_sublayers))
        sublayer->layoutIfNeeded();
}

void CALayer::layoutSublayers()
{
    if (m_delegate)
        m_delegate->layoutSublayersOfLayer(this);
}

void CALayer::drawInContext(CGContext* context)
{
    if (m_delegate)
        m_delegate->drawLayerInContext(this, context);
}

CGPoint CALayer::convertPointToSuperlayer(CGPoint point) const
{
    return CGPointApplyAffineTransform(point, transformToSuperlayer());
}

CGPoint CALayer::convertPointFromSuperlayer(CGPoint point) const
{
    return CGPointApplyAffineTransform(point, CGAffineTransformInvert(transformToSuperlayer()));
}

namespace {

// This layer's bounds space → the root's bounds space.
CGAffineTransform toRoot(const CALayer* layer)
{
    CGAffineTransform t = CGAffineTransformIdentity;
    // Stops below the root, whose own position and transform are not part of its bounds space; a
    // null layer or the root itself gives identity.
    for (; layer && layer->superlayer(); layer = layer->superlayer())
        t = CGAffineTransformConcat(t, layer->transformToSuperlayer());
    return t;
}

}

CGPoint CALayer::convertPointToLayer(CGPoint point, const CALayer* layer) const
{
    CGPoint inRoot = CGPointApplyAffineTransform(point, toRoot(this));
    return layer ? CGPointApplyAffineTransform(inRoot, CGAffineTransformInvert(toRoot(layer))) : inRoot;
}

CGPoint CALayer::convertPointFromLayer(CGPoint point, const CALayer* layer) const
{
    CGPoint inRoot = layer ? CGPointApplyAffineTransform(point, toRoot(layer)) : point;
    return CGPointApplyAffineTransform(inRoot, CGAffineTransformInvert(toRoot(this)));
}

CGRect CALayer::convertRectToLayer(CGRect rect, const CALayer* layer) const
{
    // The maps are joined before the rect is touched. Converting in two steps would take a
    // bounding box twice, and the rect could grow under rotation.
    CGAffineTransform t = toRoot(this);
    if (layer)
        t = CGAffineTransformConcat(t, CGAffineTransformInvert(toRoot(layer)));
    return CGRectApplyAffineTransform(rect, t);
}

CGRect CALayer::convertRectFromLayer(CGRect rect, const CALayer* layer) const
{
    CGAffineTransform t = layer ? toRoot(layer) : CGAffineTransformIdentity;
    t = CGAffineTransformConcat(t, CGAffineTransformInvert(toRoot(this)));
    return CGRectApplyAffineTransform(rect, t);
}

void CALayer::describe(objc::ClassBuilder<CALayer>& b)
{
    b.property<&CALayer::bounds, &CALayer::setBounds>("bounds");
    b.property<&CALayer::position, &CALayer::setPosition>("position");
    b.property<&CALayer::anchorPoint, &CALayer::setAnchorPoint>("anchorPoint");
    b.property<&CALayer::frame, &CALayer::setFrame>("frame");
    // The getter's name differs from the property's, so it is given explicitly.
    b.property<&CALayer::isHidden, &CALayer::setHidden>("hidden", { .getter = "isHidden" });
    b.property<&CALayer::opacity, &CALayer::setOpacity>("opacity");
    b.property<&CALayer::masksToBounds, &CALayer::setMasksToBounds>("masksToBounds");
    b.property<&CALayer::borderWidth, &CALayer::setBorderWidth>("borderWidth");
    b.property<&CALayer::cornerRadius, &CALayer::setCornerRadius>("cornerRadius");
    b.property<&CALayer::contentsScale, &CALayer::setContentsScale>("contentsScale");
}
