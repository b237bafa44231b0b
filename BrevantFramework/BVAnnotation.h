#pragma once

#include "CAShapeLayer.h"
#include "CGGeometry.h"
#include "NSNotification.h"

#include <atomic>
#include <map>
#include <string>

class UITouch;
class UIView;

// The overlay for a person watching a test: one red outline around an element
// ("ctrl.highlightElement") and blue circles under the touches a command
// synthesizes. Everything is drawn with shape layers on the key window's
// layer, on the main thread.
class BVAnnotation : public NSObject {
    OBJC_CLASS(BVAnnotation, NSObject)
public:
    // Posted for every touches event before UIKit handles it; the event is
    // under touchesEventDetectedEventKey.
    static constexpr const char* touchesEventDetectedNotification = "Brevant_BVNotificationTouchesEventDetected";
    static constexpr const char* touchesEventDetectedEventKey = "Brevant_BVNotificationTouchesEventDetected_event";
    static constexpr CGFloat touchCircleDiameter = 30;

    // Observes the touches-event and orientation notifications of any sender.
    BVAnnotation();
    ~BVAnnotation() override;

    CAShapeLayer* shapeLayer() const { return m_shapeLayer.get(); }
    // Touch hash as unsigned decimal text to its circle. Main thread only.
    const std::map<std::string, Ref<CAShapeLayer>>& touchLayers() const { return m_touchLayers; }
    bool isTouchAnnotationsEnabled() const { return m_touchAnnotationsEnabled; }
    bool isBeginGestureAnnotationsEnabled() const { return m_beginGestureAnnotationsEnabled.load(); }

    // Outlines `rect` (in the view's coordinates) over the key window; a null
    // view removes the outline.
    void highlightRect(CGRect rect, UIView* view);
    // The element pipeline reports its target here; nothing is drawn.
    virtual void annotateRect(CGRect rect, UIView* view);
    // Safe from any thread: only sets the flag.
    void beginGestureAnnotations();
    // Clears the flag, then removes every circle on the main thread.
    void endGestureAnnotations();

    void touchesEventDetected(NSNotification* notification);
    void orientationDidChange(NSNotification* notification);
    // Places `layer` as the circle of `touch` in `view` (the key window).
    void updateTouchLayer(CAShapeLayer* layer, UITouch* touch, UIView* view);

    static void describe(objc::ClassBuilder<BVAnnotation>& builder);

protected:
    void dealloc() override;

private:
    void removeOutline();

    Ref<CAShapeLayer> m_shapeLayer;
    std::map<std::string, Ref<CAShapeLayer>> m_touchLayers;
    bool m_touchAnnotationsEnabled { true };
    // Set on the command thread, read on the main thread.
    std::atomic<bool> m_beginGestureAnnotationsEnabled { false };
};
