#pragma once

#include "CALayer.h"
#include "UIColor.h"
#include "UIKitTypes.h"
#include "UIGestureRecognizer.h"
#include "UIResponder.h"

#include <vector>

class UIGestureRecognizer;
class UIWindow;
class UIViewController;

// A rectangle of the view tree, backed by its own CALayer (the view is the
// layer's delegate). Geometry, visibility and clipping are the layer's; the
// view's layer has the subviews' layers as sublayers in the same order.
class UIView : public UIResponder, public CALayerDelegate {
    OBJC_CLASS(UIView, UIResponder)
public:
    explicit UIView(CGRect frame = CGRectZero, Ref<CALayer> layer = nullptr);
    ~UIView() override;

    CALayer* layer() const { return m_layer.get(); }

    // Geometry.
    CGRect frame() const { return m_layer->frame(); }
    void setFrame(CGRect frame);
    CGRect bounds() const { return m_layer->bounds(); }
    void setBounds(CGRect bounds);
    CGPoint center() const { return m_layer->position(); }
    void setCenter(CGPoint center);
    CGAffineTransform transform() const { return m_layer->affineTransform(); }
    void setTransform(CGAffineTransform transform);
    CGFloat contentScaleFactor() const { return m_layer->contentsScale(); }
    void setContentScaleFactor(CGFloat scale);
    CGRect contentStretch() const { return m_contentStretch; }
    void setContentStretch(CGRect stretch);
    UIViewAutoresizing autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(UIViewAutoresizing mask);
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool value);

    // Appearance and interaction.
    bool isHidden() const { return m_layer->isHidden(); }
    void setHidden(bool hidden);
    CGFloat alpha() const { return m_alpha; }
    void setAlpha(CGFloat alpha);
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque);
    bool clipsToBounds() const { return m_layer->masksToBounds(); }
    void setClipsToBounds(bool clips);
    bool clearsContextBeforeDrawing() const { return m_clearsContextBeforeDrawing; }
    void setClearsContextBeforeDrawing(bool value);
    UIColor* backgroundColor() const { return m_backgroundColor.get(); }
    void setBackgroundColor(UIColor* color);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled);
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool exclusive);
    NSInteger tag() const { return m_tag; }
    void setTag(NSInteger tag);

    // Hierarchy. Subviews are back to front.
    UIView* superview() const { return m_superview; }
    Ref<NSArray> subviews() const;
    const std::vector<Ref<UIView>>& subviewList() const { return m_subviews; }
    // The window at the top of the view's superview chain, or null.
    UIWindow* window() const;
    void addSubview(UIView* view);
    void insertSubviewAtIndex(UIView* view, NSInteger index);
    void insertSubviewAboveSubview(UIView* view, UIView* sibling);
    void insertSubviewBelowSubview(UIView* view, UIView* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(UIView* view);
    void sendSubviewToBack(UIView* view);
    bool isDescendantOfView(const UIView* view) const;
    UIView* viewWithTag(NSInteger tag);

    // Hit testing in the receiver's own coordinates; hidden views, views with
    // interaction off and views with alpha below 0.01 are never hit.
    virtual UIView* hitTest(CGPoint point, UIEvent* event);
    virtual bool pointInside(CGPoint point, UIEvent* event);

    // Conversion between views; a null view means the receiver's window (or
    // the top of its tree when it is in none). Views in different windows
    // convert through screen coordinates.
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(CGRect rect, const UIView* view) const;
    CGRect convertRectFromView(CGRect rect, const UIView* view) const;

    // Layout and drawing.
    virtual void layoutSubviews() { }
    void setNeedsLayout() { m_layer->setNeedsLayout(); }
    void layoutIfNeeded() { m_layer->layoutIfNeeded(); }
    void setNeedsDisplay() { m_layer->setNeedsDisplay(); }
    void setNeedsDisplayInRect(CGRect) { m_layer->setNeedsDisplay(); }
    virtual void drawRect(CGRect rect) { (void)rect; }
    virtual CGSize sizeThatFits(CGSize size) const { (void)size; return bounds().size; }
    void sizeToFit();

    // Hierarchy notifications for subclasses.
    virtual void didAddSubview(UIView*) { }
    virtual void willRemoveSubview(UIView*) { }
    virtual void willMoveToSuperview(UIView*) { }
    virtual void didMoveToSuperview() { }
    virtual void willMoveToWindow(UIWindow*) { }
    virtual void didMoveToWindow() { }

    // Gesture recognizers attached to this view, in the order added.
    void addGestureRecognizer(UIGestureRecognizer* recognizer);
    void removeGestureRecognizer(UIGestureRecognizer* recognizer);
    Ref<NSArray> gestureRecognizers() const;
    const std::vector<Ref<UIGestureRecognizer>>& gestureRecognizerList() const { return m_gestureRecognizers; }
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer*) { return true; }

    // The controller whose view this is; set by UIViewController.
    UIViewController* viewController() const;
    void setViewController(UIViewController* controller);

    UIResponder* nextResponder() const override;

    void drawLayerInContext(CALayer* layer, CGContext* context) override;
    void layoutSublayersOfLayer(CALayer* layer) override;

    std::string description() const override;

    static void describe(objc::ClassBuilder<UIView>& builder);

private:
    void notifyWindowChange(UIWindow* oldWindow, UIWindow* newWindow);
    void resizeSubviews(CGSize oldSize);
    void placeLayer(UIView* view, size_t index);
    CGAffineTransform transformToScreen() const;
    UIView* topView() const;

    Ref<CALayer> m_layer;
    UIView* m_superview { nullptr };
    std::vector<Ref<UIView>> m_subviews;
    std::vector<Ref<UIGestureRecognizer>> m_gestureRecognizers;
    WeakPtr<UIResponder> m_viewController;
    Ref<UIColor> m_backgroundColor;
    CGFloat m_alpha { 1 };
    CGRect m_contentStretch { { 0, 0 }, { 1, 1 } };
    UIViewAutoresizing m_autoresizingMask { UIViewAutoresizingNone };
    NSInteger m_tag { 0 };
    bool m_opaque { true };
    bool m_clearsContextBeforeDrawing { true };
    bool m_userInteractionEnabled { true };
    bool m_multipleTouchEnabled { false };
    bool m_exclusiveTouch { false };
    bool m_autoresizesSubviews { true };
};
