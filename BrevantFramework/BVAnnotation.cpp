/*
 * Draws a red outline round a rect and blue circles under touches, as shape layers on the key
 * window's layer. highlightRect places the outline, and the next touch or orientation notification
 * takes it off. After beginGestureAnnotations a newly seen touch gets a circle, kept in
 * m_touchLayers until the touch ends or is cancelled, or endGestureAnnotations clears them all.
 * The map has no lock, so touch notifications must arrive on the main thread, where the clearing
 * runs.
 */
#include "BVAnnotation.h"

#include "ClassBuilder.h"
#include "Dispatch.h"
#include "NSArray.h"
#include "NSDictionary.h"
#include "NSNotificationCenter.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIDevice.h"
#include "UIEvent.h"
#include "UITouch.h"
#include "UIWindow.h"

OBJC_IMPLEMENT_CLASS(BVAnnotation)

namespace {

UIWindow* keyWindow()
{
    UIApplication* application = UIApplication::sharedApplication();
    return application ? application->keyWindow() : nullptr;
}

bool isSublayerOf(const CALayer* layer, const CALayer* parent)
{
    return layer && parent && layer->superlayer() == parent;
}

}

BVAnnotation::BVAnnotation()
    : m_shapeLayer(CAShapeLayer::layer())
{
    m_shapeLayer->setStrokeColor(Ref<CGColor>(UIColor::redColor()->CGColor()));
    m_shapeLayer->setFillColor(Ref<CGColor>(UIColor::clearColor()->CGColor()));
    NSNotificationCenter* center = NSNotificationCenter::defaultCenter();
    center->addObserver(this, "touchesEventDetected:"_sel, touchesEventDetectedNotification, nullptr);
    center->addObserver(this, "orientationDidChange:"_sel, UIDeviceOrientationDidChangeNotification, nullptr);
}

BVAnnotation::~BVAnnotation() = default;

void BVAnnotation::dealloc()
{
    // Must come before the base dealloc, so that the centre no longer has this object as an
    // observer when it goes away.
    NSNotificationCenter::defaultCenter()->removeObserver(this);
    NSObject::dealloc();
}

void BVAnnotation::highlightRect(CGRect rect, UIView* view)
{
    Ref<UIView> target(view);
    // Locals are captured by reference, so the block has to finish before this method returns.
    dispatch_main_thread([&] {
        UIWindow* window = keyWindow();
        if (target) {
            // A null destination view means window coordinates, the space in which the path is
            // drawn.
            CGRect inWindow = target->convertRectToView(rect, nullptr);
            m_shapeLayer->setPath(CGPathCreateWithRect(inWindow, nullptr).get());
            // The layer is attached only when it is not on this window yet; a change of key window
            // therefore moves the one outline instead of leaving it behind.
            if (window && !isSublayerOf(m_shapeLayer.get(), window->layer())) {
                m_shapeLayer->removeFromSuperlayer();
                window->layer()->addSublayer(m_shapeLayer);
            }
        } else {
            removeOutline();
        }
        if (window)
            window->setNeedsDisplay();
    });
}

void BVAnnotation::annotateRect(CGRect, UIView*)
{
}

void BVAnnotation::beginGestureAnnotations()
{
    m_beginGestureAnnotationsEnabled.store(true);
}

void BVAnnotation::endGestureAnnotations()
{
    // Cleared before the circles are removed: a touch handled after the cleanup then finds the
    // flag off and cannot add a circle that nobody would remove.
    m_beginGestureAnnotationsEnabled.store(false);
    // The block uses members, so the object must outlive it even if the last outside reference is
    // dropped meanwhile.
    KeepAlive protect(this);
    dispatch_main_thread([&] {
        for (auto& [key, layer] : m_touchLayers)
            layer->removeFromSuperlayer();
        m_touchLayers.clear();
        if (UIWindow* window = keyWindow())
            window->setNeedsDisplay();
    });
}

void BVAnnotation::touchesEventDetected(NSNotification* notification)
{
    if (m_touchAnnotationsEnabled) {
        NSDictionary* userInfo = notification ? notification->userInfo() : nullptr;
        auto* event = userInfo ? objc_cast<UIEvent>(userInfo->objectForKey(touchesEventDetectedEventKey)) : nullptr;
        UIWindow* window = keyWindow();
        if (event && event->type() == UIEventTypeTouches) {
            // Outside a command no touch has a circle or gets one: a
            // person's touches, every one of them, only mark the window.
            if (!m_touchLayers.empty() || m_beginGestureAnnotationsEnabled.load()) {
                Ref<NSArray> touches = event->allTouches();
                for (const auto& entry : *touches) {
                    auto* touch = objc_cast<UITouch>(entry.get());
                    if (!touch)
                        continue;
                    // UIKit keeps one UITouch object for a finger from down to up, so its hash
                    // finds the same circle again on each move.
                    std::string key = std::to_string(static_cast<unsigned long>(touch->hash()));
                    auto found = m_touchLayers.find(key);
                    if (found != m_touchLayers.end()) {
                        if (touch->phase() != UITouchPhaseEnded && touch->phase() != UITouchPhaseCancelled) {
                            updateTouchLayer(found->second.get(), touch, window);
                        } else {
                            // The layer leaves the window before the entry is erased, as the map's
                            // reference is needed for the call.
                            found->second->removeFromSuperlayer();
                            m_touchLayers.erase(found);
                        }
                    } else if (m_beginGestureAnnotationsEnabled.load()) {
                        auto circle = CAShapeLayer::layer();
                        circle->setFillColor(Ref<CGColor>(UIColor::blueColor()->CGColor()));
                        circle->setStrokeColor(nullptr);
                        m_touchLayers.emplace(key, circle);
                        // Without a key window this returns at once; the circle stays in the map
                        // and is placed by a later event of the same touch.
                        updateTouchLayer(circle.get(), touch, window);
                    }
                }
            }
            if (window)
                window->setNeedsDisplay();
        }
    }
    // Runs for every touch notification, even with touch annotations disabled or no event in the
    // user info.
    removeOutline();
}

void BVAnnotation::orientationDidChange(NSNotification*)
{
    // The outline's path is fixed in window coordinates and would no longer match its view after a
    // rotation.
    removeOutline();
}

void BVAnnotation::updateTouchLayer(CAShapeLayer* layer, UITouch* touch, UIView* view)
{
    if (!layer || !touch || !view)
        return;
    CGPoint location = touch->locationInView(view);
    // Half the diameter centres the circle on the touch: a diameter of 40 at (100, 200) would give
    // a square from (80, 180) to (120, 220).
    CGFloat radius = touchCircleDiameter / 2;
    CGRect square = CGRectMake(location.x - radius, location.y - radius, touchCircleDiameter, touchCircleDiameter);
    CGRect inWindow = view->convertRectToView(square, nullptr);
    layer->setPath(CGPathCreateWithEllipseInRect(inWindow, nullptr).get());
    // Moves of the same touch only replace the path; the layer is added once per window.
    if (!isSublayerOf(layer, view->layer())) {
        layer->removeFromSuperlayer();
        view->layer()->addSublayer(Ref<CALayer>(layer));
    }
}

void BVAnnotation::removeOutline()
{
    m_shapeLayer->removeFromSuperlayer();
}

void BVAnnotation::describe(objc::ClassBuilder<BVAnnotation>& builder)
{
    // These names must match the selectors given to addObserver in the constructor, since the
    // centre calls back through them.
    builder.method<&BVAnnotation::touchesEventDetected>("touchesEventDetected:");
    builder.method<&BVAnnotation::orientationDidChange>("orientationDidChange:");
}
