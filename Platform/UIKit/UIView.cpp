/*
 * Keeps a tree of views in step with a matching tree of layers. Geometry, visibility and clipping
 * go to the layer, while touch and autoresizing settings stay in the view. A superview owns its
 * subviews through strong references and they point back with a raw pointer, so a change to the
 * tree must update both sides and the layers together. insertSubviewAtIndex and
 * removeFromSuperview make those changes and send the move notifications around them. Hit testing,
 * coordinate conversion and the responder chain then walk the same tree.
 */
#include "UIView.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIColor.h"
#include "UIEvent.h"
#include "UIGestureRecognizer.h"
#include "UIGraphics.h"
#include "UIViewController.h"
#include "UIViewEndEditing.h"
#include "UIWindow.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIView)

void UIView::setTransform(CGAffineTransform transform)
{
    m_layer->setAffineTransform(transform);
}

void UIView::setHidden(bool hidden)
{
    m_layer->setHidden(hidden);
}

void UIView::setContentScaleFactor(CGFloat scale)
{
    m_layer->setContentsScale(scale);
}

void UIView::setClearsContextBeforeDrawing(bool value)
{
    m_clearsContextBeforeDrawing = value;
}

void UIView::setTag(NSInteger tag)
{
    m_tag = tag;
}

void UIView::setClipsToBounds(bool clips)
{
    m_layer->setMasksToBounds(clips);
}

void UIView::setMultipleTouchEnabled(bool enabled)
{
    m_multipleTouchEnabled = enabled;
}

void UIView::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
}

void UIView::setContentStretch(CGRect stretch)
{
    m_contentStretch = stretch;
}

void UIView::setExclusiveTouch(bool exclusive)
{
    m_exclusiveTouch = exclusive;
}

void UIView::setAutoresizingMask(UIViewAutoresizing mask)
{
    m_autoresizingMask = mask;
}

void UIView::setOpaque(bool opaque)
{
    m_opaque = opaque;
}

void UIView::setCenter(CGPoint center)
{
    m_layer->setPosition(center);
}

void UIView::setAutoresizesSubviews(bool value)
{
    m_autoresizesSubviews = value;
}

UIView::UIView(CGRect frame, Ref<CALayer> layer)
    : m_layer(layer ? std::move(layer) : CALayer::layer())
{
    // As the layer's delegate, the view gets drawing and layout back through drawLayerInContext
    // and layoutSublayersOfLayer.
    m_layer->setDelegate(this);
    m_layer->setFrame(frame);
}

UIView::~UIView()
{
    // The layer, subviews and recognizers can outlive the view through other references, so their
    // pointers back to it are cleared.
    m_layer->setDelegate(nullptr);
    for (auto& subview : m_subviews)
        subview->m_superview = nullptr;
    for (auto& recognizer : m_gestureRecognizers)
        recognizer->setView(nullptr);
}

void UIView::setFrame(CGRect frame)
{
    // The layer works out the bounds from the frame, so the size is compared before and after.
    // Moving a view without resizing it leaves its subviews alone.
    CGSize oldSize = bounds().size;
    m_layer->setFrame(frame);
    if (oldSize != bounds().size)
        resizeSubviews(oldSize);
}

void UIView::setBounds(CGRect bounds)
{
    CGSize oldSize = this->bounds().size;
    m_layer->setBounds(bounds);
    // A new origin alone, as in scrolling, does not resize the subviews.
    if (oldSize != bounds.size)
        resizeSubviews(oldSize);
}

void UIView::resizeSubviews(CGSize oldSize)
{
    // Asked for even when autoresizing is off, since layoutSubviews may depend on the size.
    setNeedsLayout();
    if (!m_autoresizesSubviews)
        return;
    CGSize newSize = bounds().size;
    // Spreads the change over the flexible parts of one axis in proportion
    // to their sizes, or evenly when they are all zero.
    auto resizeAxis = [](CGFloat& lead, CGFloat& size, CGFloat trail, bool flexLead, bool flexSize, bool flexTrail, CGFloat delta) {
        // With margins of 20 and 20 around a width of 60, all flexible, the total is 100. Growing
        // by 50 then adds 10 to the leading margin, 30 to the width and 10 to the trailing margin.
        // If just the width is flexible, it takes the whole 50.
        CGFloat total = (flexLead ? lead : 0) + (flexSize ? size : 0) + (flexTrail ? trail : 0);
        int count = flexLead + flexSize + flexTrail;
        if (!count)
            return;
        // Two flexible margins that are both 0 share a growth of 10 as 5 and 5. The test also
        // avoids dividing by zero, and a total made negative by overhanging edges is split evenly
        // too.
        auto share = [&](bool flex, CGFloat part) { return !flex ? 0 : total > 0 ? delta * part / total : delta / count; };
        CGFloat leadShare = share(flexLead, lead);
        CGFloat sizeShare = share(flexSize, size);
        // The trailing share is not stored anywhere: that margin is whatever the other two leave.
        lead += leadShare;
        size += sizeShare;
    };
    // Walks a copy, as a subview's setFrame may run code that changes the list.
    for (auto& subview : std::vector<Ref<UIView>>(m_subviews)) {
        UIViewAutoresizing mask = subview->m_autoresizingMask;
        if (mask == UIViewAutoresizingNone)
            continue;
        CGRect frame = subview->frame();
        // The frame still belongs to the old size, so the trailing margins are measured against
        // that.
        CGFloat right = oldSize.width - CGRectGetMaxX(frame);
        CGFloat bottom = oldSize.height - CGRectGetMaxY(frame);
        resizeAxis(frame.origin.x, frame.size.width, right, mask & UIViewAutoresizingFlexibleLeftMargin, mask & UIViewAutoresizingFlexibleWidth,
            mask & UIViewAutoresizingFlexibleRightMargin, newSize.width - oldSize.width);
        resizeAxis(frame.origin.y, frame.size.height, bottom, mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
            mask & UIViewAutoresizingFlexibleBottomMargin, newSize.height - oldSize.height);
        // A subview whose size changes here resizes its own subviews in turn.
        subview->setFrame(frame);
    }
}

void UIView::setAlpha(CGFloat alpha)
{
    m_alpha = std::clamp(alpha, CGFloat(0), CGFloat(1));
    m_layer->setOpacity(static_cast<float>(m_alpha));
}

void UIView::setBackgroundColor(UIColor* color)
{
    m_backgroundColor = color;
    m_layer->setBackgroundColor(color ? Ref<CGColor>(color->CGColor()) : nullptr);
}

Ref<NSArray> UIView::subviews() const
{
    // A snapshot, so callers can change the tree while walking the result.
    return make<NSArray>(std::vector<Ref<NSObject>>(m_subviews.begin(), m_subviews.end()));
}

UIWindow* UIView::window() const
{
    // Starts at the view itself, so a window is its own window.
    for (const UIView* view = this; view; view = view->m_superview) {
        if (auto* window = objc_cast<UIWindow>(const_cast<UIView*>(view)))
            return window;
    }
    return nullptr;
}

UIView* UIView::topView() const
{
    const UIView* view = this;
    while (view->m_superview)
        view = view->m_superview;
    return const_cast<UIView*>(view);
}

void UIView::addSubview(UIView* view)
{
    insertSubviewAtIndex(view, static_cast<NSInteger>(m_subviews.size()));
}

void UIView::insertSubviewAtIndex(UIView* view, NSInteger index)
{
    // Inserting an ancestor into its own descendant would close a loop, and the walks up the
    // superviews would not end.
    if (!view || view == this || isDescendantOfView(view))
        return;
    // Taking the view out of a subview list may drop the last other reference to it.
    Ref<UIView> keep(view);
    UIView* oldSuperview = view->m_superview;
    if (oldSuperview == this) {
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        NSInteger current = it - m_subviews.begin();
        m_subviews.erase(it);
        // Removing the view shifts later siblings down by one. In [A, B, C], moving A to index 3
        // becomes index 2 and gives [B, C, A].
        if (index > current)
            --index;
        index = std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(m_subviews.size()));
        m_subviews.insert(m_subviews.begin() + index, keep);
        placeLayer(view, static_cast<size_t>(index));
        // Reordering under the same parent is not a move, so no notifications are sent.
        return;
    }
    // Both windows are read up front, because they are found through the superview links that
    // change below.
    UIWindow* oldWindow = view->window();
    UIWindow* newWindow = window();
    view->willMoveToSuperview(this);
    // Sent while the view still hangs in its old tree. Going from one window straight to another
    // gives willMoveToWindow with null, then with the new window, and one didMoveToWindow at the
    // end.
    if (oldWindow != newWindow)
        view->notifyWindowChange(oldWindow, nullptr);
    if (oldSuperview) {
        oldSuperview->willRemoveSubview(view);
        std::erase(oldSuperview->m_subviews, keep);
    }
    // Clamped after the callbacks, which may have changed the number of subviews.
    index = std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(m_subviews.size()));
    m_subviews.insert(m_subviews.begin() + index, keep);
    // Has to be set before the second notification, so that window() gives the new window inside
    // the callbacks.
    view->m_superview = this;
    placeLayer(view, static_cast<size_t>(index));
    if (oldWindow != newWindow)
        view->notifyWindowChange(nullptr, newWindow);
    view->didMoveToSuperview();
    didAddSubview(view);
}

void UIView::placeLayer(UIView* view, size_t index)
{
    // Layers of subviews sit in subview order; extra layers keep their places.
    CALayer* above = index + 1 < m_subviews.size() ? m_subviews[index + 1]->layer() : nullptr;
    // The view must already be in m_subviews at this index, as the next sibling's layer is the
    // anchor. If there is no such sibling, or its layer sits elsewhere, the layer goes on top.
    if (above && above->superlayer() == m_layer.get())
        m_layer->insertSublayerBelow(Ref<CALayer>(view->layer()), above);
    else
        m_layer->addSublayer(Ref<CALayer>(view->layer()));
}

void UIView::notifyWindowChange(UIWindow* oldWindow, UIWindow* newWindow)
{
    // Resigns before the links are cut, so the responder chain is still whole and a detached view
    // does not remain first responder.
    if (!newWindow && oldWindow && isFirstResponder())
        resignFirstResponder();
    willMoveToWindow(newWindow);
    // A parent hears willMoveToWindow before its subviews but didMoveToWindow after them.
    for (auto& subview : std::vector<Ref<UIView>>(m_subviews))
        subview->notifyWindowChange(oldWindow, newWindow);
    // On leaving a window nothing is sent here; removeFromSuperview sends it for the removed view
    // once that is detached.
    if (newWindow)
        didMoveToWindow();
}

void UIView::insertSubviewAboveSubview(UIView* view, UIView* sibling)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    // An unknown sibling puts the view in front; the method for inserting below puts it at the
    // back instead. The index counts the view's own old place, which insertSubviewAtIndex corrects
    // for.
    insertSubviewAtIndex(view, it == m_subviews.end() ? static_cast<NSInteger>(m_subviews.size()) : it - m_subviews.begin() + 1);
}

void UIView::insertSubviewBelowSubview(UIView* view, UIView* sibling)
{
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    insertSubviewAtIndex(view, it == m_subviews.end() ? 0 : it - m_subviews.begin());
}

void UIView::removeFromSuperview()
{
    UIView* superview = m_superview;
    if (!superview)
        return;
    // The superview's list may hold the last reference, and callbacks still follow after it is
    // erased there.
    Ref<UIView> keep(this);
    UIWindow* oldWindow = window();
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWindowChange(oldWindow, nullptr);
    superview->willRemoveSubview(this);
    std::erase(superview->m_subviews, keep);
    m_superview = nullptr;
    m_layer->removeFromSuperlayer();
    didMoveToSuperview();
    // Goes by the saved window, since window() can no longer find it once the view is detached.
    if (oldWindow)
        didMoveToWindow();
}

void UIView::bringSubviewToFront(UIView* view)
{
    // Without this check, insertSubviewAtIndex would take over a view that belongs to another
    // parent.
    if (view && view->m_superview == this)
        insertSubviewAtIndex(view, static_cast<NSInteger>(m_subviews.size()));
}

void UIView::sendSubviewToBack(UIView* view)
{
    if (view && view->m_superview == this)
        insertSubviewAtIndex(view, 0);
}

bool UIView::isDescendantOfView(const UIView* view) const
{
    if (!view)
        return false;
    // The walk starts at the view itself, so a view counts as its own descendant.
    for (const UIView* current = this; current; current = current->m_superview) {
        if (current == view)
            return true;
    }
    return false;
}

UIView* UIView::viewWithTag(NSInteger tag)
{
    // Searches depth first, beginning with this view. When a tag occurs twice, the first match in
    // subview order wins.
    if (m_tag == tag)
        return this;
    for (auto& subview : m_subviews) {
        if (UIView* found = subview->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

bool UIView::pointInside(CGPoint point, UIEvent*)
{
    return CGRectContainsPoint(bounds(), point);
}

UIView* UIView::hitTest(CGPoint point, UIEvent* event)
{
    // Any of these rules out the whole subtree. A subview that sticks out of its parent's bounds
    // therefore cannot be hit on the part outside.
    if (isHidden() || !m_userInteractionEnabled || m_alpha < 0.01 || !pointInside(point, event))
        return nullptr;
    // Later subviews lie on top, so they are asked first.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        UIView* subview = it->get();
        if (UIView* hit = subview->hitTest(subview->convertPointFromView(point, this), event))
            return hit;
    }
    return this;
}

CGAffineTransform UIView::transformToScreen() const
{
    // A window's own transform places it on the screen; a loose tree's top
    // counts as the screen.
    CGAffineTransform t = CGAffineTransformIdentity;
    for (const UIView* view = this; view; view = view->m_superview) {
        if (!view->m_superview && !objc_cast<UIWindow>(const_cast<UIView*>(view)))
            break;
        // Joined from the inside out: a point passes through this view's transform first and then
        // through those of its ancestors.
        t = CGAffineTransformConcat(t, view->m_layer->transformToSuperlayer());
    }
    return t;
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const
{
    // Null stands for the window, or for the topmost view when the tree is in no window.
    const UIView* target = view ? view : window() ? static_cast<const UIView*>(window()) : topView();
    // Goes up to the screen and back down by the target's inverse, which also works between
    // windows. From an unscaled view at (10, 20) to a sibling at (4, 5), both with zero bounds
    // origins, point (1, 1) becomes (11, 21) in the parent and (7, 16) in the sibling.
    CGAffineTransform t = CGAffineTransformConcat(transformToScreen(), CGAffineTransformInvert(target->transformToScreen()));
    return CGPointApplyAffineTransform(point, t);
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const
{
    const UIView* source = view ? view : window() ? static_cast<const UIView*>(window()) : topView();
    return source->convertPointToView(point, this);
}

CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const
{
    const UIView* target = view ? view : window() ? static_cast<const UIView*>(window()) : topView();
    CGAffineTransform t = CGAffineTransformConcat(transformToScreen(), CGAffineTransformInvert(target->transformToScreen()));
    // If a rotation is involved, the result is the upright rectangle that encloses the turned one.
    return CGRectApplyAffineTransform(rect, t);
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* view) const
{
    const UIView* source = view ? view : window() ? static_cast<const UIView*>(window()) : topView();
    return source->convertRectToView(rect, this);
}

void UIView::sizeToFit()
{
    CGSize size = sizeThatFits(bounds().size);
    CGRect frame = this->frame();
    // The origin is kept, so the view grows or shrinks at its right and bottom edges.
    frame.size = size;
    setFrame(frame);
}

void UIView::addGestureRecognizer(UIGestureRecognizer* recognizer)
{
    if (!recognizer)
        return;
    // The previous view may hold the sole reference, which its removal drops. Adding a recognizer
    // to its current view again moves it to the end of the list.
    Ref<UIGestureRecognizer> keep(recognizer);
    if (UIView* previous = recognizer->view())
        previous->removeGestureRecognizer(recognizer);
    m_gestureRecognizers.push_back(keep);
    recognizer->setView(this);
}

void UIView::removeGestureRecognizer(UIGestureRecognizer* recognizer)
{
    auto it = std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer);
    if (it == m_gestureRecognizers.end())
        return;
    // Keeps the recognizer alive for setView after it has left the list.
    Ref<UIGestureRecognizer> keep = *it;
    m_gestureRecognizers.erase(it);
    recognizer->setView(nullptr);
}

Ref<NSArray> UIView::gestureRecognizers() const
{
    return make<NSArray>(std::vector<Ref<NSObject>>(m_gestureRecognizers.begin(), m_gestureRecognizers.end()));
}

UIViewController* UIView::viewController() const
{
    return static_cast<UIViewController*>(m_viewController.lock().get());
}

void UIView::setViewController(UIViewController* controller)
{
    m_viewController = controller;
}

UIResponder* UIView::nextResponder() const
{
    // A view with a controller passes events to it instead of straight to the superview.
    if (UIViewController* controller = viewController())
        return controller;
    return m_superview;
}

void UIView::drawLayerInContext(CALayer*, CGContext* context)
{
    // Makes this context the current one for drawing code that does not take a context; each push
    // needs its pop.
    UIGraphicsPushContext(context);
    drawRect(bounds());
    UIGraphicsPopContext();
}

void UIView::layoutSublayersOfLayer(CALayer*)
{
    // layoutSubviews may remove this view from its superview and with that drop the last
    // reference.
    KeepAlive keep(this);
    layoutSubviews();
}

std::string UIView::description() const
{
    return objc::format("<%s: %p; frame = %s; tag = %ld>", isa()->name().c_str(), this, NSStringFromCGRect(frame()).c_str(), m_tag);
}

namespace {

Ref<NSObject> hitTestOf(NSObject* self, SEL, CGPoint point, NSObject* event)
{
    return Ref<NSObject>(static_cast<UIView*>(self)->hitTest(point, objc_cast<UIEvent>(event)));
}
bool pointInsideOf(NSObject* self, SEL, CGPoint point, NSObject* event)
{
    return static_cast<UIView*>(self)->pointInside(point, objc_cast<UIEvent>(event));
}
// An argument that is not a view is cast to null, which the conversions take as the window or the
// top of the tree.
CGPoint convertPointFrom(NSObject* self, SEL, CGPoint point, NSObject* view) { return static_cast<UIView*>(self)->convertPointFromView(point, objc_cast<UIView>(view)); }
CGPoint convertPointTo(NSObject* self, SEL, CGPoint point, NSObject* view) { return static_cast<UIView*>(self)->convertPointToView(point, objc_cast<UIView>(view)); }
CGRect convertRectFrom(NSObject* self, SEL, CGRect rect, NSObject* view) { return static_cast<UIView*>(self)->convertRectFromView(rect, objc_cast<UIView>(view)); }
CGRect convertRectTo(NSObject* self, SEL, CGRect rect, NSObject* view) { return static_cast<UIView*>(self)->convertRectToView(rect, objc_cast<UIView>(view)); }
bool isDescendantOf(NSObject* self, SEL, NSObject* view) { return static_cast<UIView*>(self)->isDescendantOfView(objc_cast<UIView>(view)); }
bool endEditingOf(NSObject* self, SEL, bool force) { return UIViewEndEditing(static_cast<UIView*>(self), force); }
Ref<NSObject> viewWithTagOf(NSObject* self, SEL, long tag) { return Ref<NSObject>(static_cast<UIView*>(self)->viewWithTag(tag)); }
// layoutSubviews is virtual, so a message sent by selector also reaches overrides in subclasses
// such as UIToolbarButton.
void layoutSubviewsOf(NSObject* self, SEL) { static_cast<UIView*>(self)->layoutSubviews(); }
void drawRectOf(NSObject* self, SEL, CGRect rect) { static_cast<UIView*>(self)->drawRect(rect); }
bool shouldBeginOf(NSObject* self, SEL, NSObject* recognizer)
{
    return static_cast<UIView*>(self)->gestureRecognizerShouldBegin(objc_cast<UIGestureRecognizer>(recognizer));
}

}

void UIView::describe(objc::ClassBuilder<UIView>& b)
{
    b.property<&UIView::frame, &UIView::setFrame>("frame");
    b.property<&UIView::bounds, &UIView::setBounds>("bounds");
    b.property<&UIView::center, &UIView::setCenter>("center");
    b.property<&UIView::transform, &UIView::setTransform>("transform");
    // The getter's selector differs from the property name here, so it is given explicitly.
    b.property<&UIView::isHidden, &UIView::setHidden>("hidden", { .getter = "isHidden" });
    b.property<&UIView::alpha, &UIView::setAlpha>("alpha");
    b.property<&UIView::isOpaque, &UIView::setOpaque>("opaque", { .getter = "isOpaque" });
    b.property<&UIView::clipsToBounds, &UIView::setClipsToBounds>("clipsToBounds");
    b.property<&UIView::clearsContextBeforeDrawing, &UIView::setClearsContextBeforeDrawing>("clearsContextBeforeDrawing");
    b.property<&UIView::backgroundColor, &UIView::setBackgroundColor>("backgroundColor", { .copy = true });
    b.property<&UIView::isUserInteractionEnabled, &UIView::setUserInteractionEnabled>("userInteractionEnabled", { .getter = "isUserInteractionEnabled" });
    b.property<&UIView::isMultipleTouchEnabled, &UIView::setMultipleTouchEnabled>("multipleTouchEnabled", { .getter = "isMultipleTouchEnabled" });
    b.property<&UIView::isExclusiveTouch, &UIView::setExclusiveTouch>("exclusiveTouch", { .getter = "isExclusiveTouch" });
    b.property<&UIView::tag, &UIView::setTag>("tag");
    b.property<&UIView::contentScaleFactor, &UIView::setContentScaleFactor>("contentScaleFactor");
    b.property<&UIView::contentStretch, &UIView::setContentStretch>("contentStretch");
    b.property<&UIView::autoresizesSubviews, &UIView::setAutoresizesSubviews>("autoresizesSubviews");
    b.property<&UIView::autoresizingMask, &UIView::setAutoresizingMask>("autoresizingMask");
    b.getter<&UIView::superview>("superview");
    b.getter<&UIView::subviews>("subviews");
    b.getter<&UIView::window>("window");
    b.getter<&UIView::layer>("layer");
    b.getter<&UIView::gestureRecognizers>("gestureRecognizers");
    b.method<&UIView::addSubview>("addSubview:");
    b.method<&UIView::removeFromSuperview>("removeFromSuperview");
    b.method<&UIView::addGestureRecognizer>("addGestureRecognizer:");
    b.method<&UIView::removeGestureRecognizer>("removeGestureRecognizer:");
    // These selectors go through the free functions above, which turn plain object arguments into
    // the types the methods take.
    b.method("hitTest:withEvent:", objc::imp(&hitTestOf));
    b.method("pointInside:withEvent:", objc::imp(&pointInsideOf));
    b.method("convertPoint:fromView:", objc::imp(&convertPointFrom));
    b.method("convertPoint:toView:", objc::imp(&convertPointTo));
    b.method("convertRect:fromView:", objc::imp(&convertRectFrom));
    b.method("convertRect:toView:", objc::imp(&convertRectTo));
    b.method("isDescendantOfView:", objc::imp(&isDescendantOf));
    b.method("endEditing:", objc::imp(&endEditingOf));
    b.method("viewWithTag:", objc::imp(&viewWithTagOf));
    b.method("layoutSubviews", objc::imp(&layoutSubviewsOf));
    b.method("drawRect:", objc::imp(&drawRectOf));
    b.method("gestureRecognizerShouldBegin:", objc::imp(&shouldBeginOf));
    b.method<&UIView::setNeedsLayout>("setNeedsLayout");
    b.method<&UIView::layoutIfNeeded>("layoutIfNeeded");
    b.method<&UIView::setNeedsDisplay>("setNeedsDisplay");
}
