/*
 * Declares the optional callbacks through which a scroll view reports to its delegate. Each
 * virtual has a harmless default body, and the Methods list pairs it with the selector under which
 * the runtime knows it. The two must stay in step: a callback added to the struct needs its own
 * entry, with one colon in the selector for each argument.
 */
#pragma once

#include "CGGeometry.h"
#include "ProtocolTable.h"

// Forward declarations are enough, as both classes appear here only as pointers.
class UIScrollView;
class UIView;

// What a scroll view tells of its scrolling, dragging and zooming; every
// method optional. The zooming view answered is any object: one that is not
// a subview of the scroll view zooms nothing.
struct UIScrollViewDelegate {
    OBJC_PROTOCOL(UIScrollViewDelegate)
    virtual ~UIScrollViewDelegate() = default;

    virtual void scrollViewDidScroll(UIScrollView*) { }
    virtual void scrollViewWillBeginDragging(UIScrollView*) { }
    // The bool fills willDecelerate:, telling whether motion goes on after the finger lifts.
    virtual void scrollViewDidEndDragging(UIScrollView*, bool) { }
    virtual void scrollViewWillBeginDecelerating(UIScrollView*) { }
    virtual void scrollViewDidEndDecelerating(UIScrollView*) { }
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView*) { }
    // Returned as a Ref to a plain NSObject, so the caller must check its type; null names no view
    // to zoom.
    virtual Ref<NSObject> viewForZoomingInScrollView(UIScrollView*) { return nullptr; }
    virtual void scrollViewWillBeginZooming(UIScrollView*, UIView*) { }
    virtual void scrollViewDidZoom(UIScrollView*) { }
    virtual void scrollViewDidEndZooming(UIScrollView*, UIView*, CGFloat) { }

    using Self = UIScrollViewDelegate;
    using Methods = objc::ProtocolMethods<
        objc::Optional<&Self::scrollViewDidScroll, "scrollViewDidScroll:">,
        objc::Optional<&Self::scrollViewWillBeginDragging, "scrollViewWillBeginDragging:">,
        objc::Optional<&Self::scrollViewDidEndDragging, "scrollViewDidEndDragging:willDecelerate:">,
        objc::Optional<&Self::scrollViewWillBeginDecelerating, "scrollViewWillBeginDecelerating:">,
        objc::Optional<&Self::scrollViewDidEndDecelerating, "scrollViewDidEndDecelerating:">,
        objc::Optional<&Self::scrollViewDidEndScrollingAnimation, "scrollViewDidEndScrollingAnimation:">,
        objc::Optional<&Self::viewForZoomingInScrollView, "viewForZoomingInScrollView:">,
        objc::Optional<&Self::scrollViewWillBeginZooming, "scrollViewWillBeginZooming:withView:">,
        objc::Optional<&Self::scrollViewDidZoom, "scrollViewDidZoom:">,
        objc::Optional<&Self::scrollViewDidEndZooming, "scrollViewDidEndZooming:withView:atScale:">>;
};
