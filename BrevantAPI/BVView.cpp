/*
 * Gives one view's properties, relatives and gestures to callers on any thread. A typical method
 * takes its own reference to the view, answers null, zero or false when there is none, then runs a
 * block through dispatch_main_thread that fills a local captured by reference, so the block must
 * have finished before the method returns. Typed getters build on valueForProperty and turn its
 * null into a default. Gestures pass through runGesture, and taps through runTap, which adds a
 * pause. Related views come back as queries from the shared query builder.
 */
#include "BVView.h"

#include "BVQueryBuilder.h"
#include "BVQueryFilter.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "MessageSend.h"
#include "NSException.h"
#include "NSThread.h"
#include "UIView+BVHierarchy.h"
#include "UIView+TactoAdditions.h"

OBJC_IMPLEMENT_CLASS(BVView)

BVView* BVView::initWithView(UIView* view)
{
    setView(view);
    return this;
}

Ref<BVView> BVView::viewWithView(UIView* view)
{
    auto wrapper = make<BVView>();
    wrapper->initWithView(view);
    return wrapper;
}

bool BVView::canWrapViewType(Class* receiver, Class* viewType)
{
    // BVViewFactory stops at the first class that says yes, so without this test a family that
    // merely inherits this method would claim every kind of view.
    if (!receiver || receiver->name() != "BVView")
        return false;
    return viewType && viewType->isSubclassOfClass(UIView::staticClass());
}

Ref<BVQueryFilter> BVView::qTag()
{
    return BVQueryFilter::queryFilterForQuery(this, "tag");
}

Ref<BVQuery> BVView::superview()
{
    Ref<BVQuery> result;
    Ref<UIView> wrapped = view();
    if (!wrapped)
        return nullptr;
    // The reference taken above keeps the view alive until the block has run. A view without a
    // parent leaves the result null, the same answer as no view.
    dispatch_main_thread([&] {
        if (UIView* parent = wrapped->superview())
            result = BVQueryBuilder::sharedBuilder()->buildQueryForView(parent);
    });
    return result;
}

Ref<NSArray> BVView::subviews()
{
    // Made before the check so that a wrapper without a view answers an empty array, not null as
    // superview() does.
    auto result = NSMutableArray::array();
    Ref<UIView> wrapped = view();
    if (!wrapped)
        return result;
    dispatch_main_thread([&] {
        Ref<NSArray> children = wrapped->subviews();
        // Skipped children leave no gap: if the builder answers nothing for the second of five,
        // the result has four entries and its index 1 is the third subview.
        for (const auto& child : *children) {
            if (Ref<BVQuery> query = BVQueryBuilder::sharedBuilder()->buildQueryForView(child.get()))
                result->addObject(query);
        }
    });
    return result;
}

bool BVView::isUserInteractionEnabled()
{
    return boolForProperty("userInteractionEnabled");
}

Ref<NSObject> BVView::valueForProperty(std::string_view key)
{
    Ref<NSObject> value;
    Ref<UIView> wrapped = view();
    if (!wrapped)
        return nullptr;
    dispatch_main_thread([&] {
        // Caught inside the block, so the exception never has to cross the dispatch. A null result
        // can therefore mean no view, an unknown key or a key that holds nil.
        try {
            value = wrapped->valueForKey(key);
        } catch (const NSException&) {
            value = nullptr;
        }
    });
    return value;
}

void BVView::setValueForProperty(NSObject* value, std::string_view key)
{
    Ref<UIView> wrapped = view();
    if (!wrapped)
        return;
    dispatch_main_thread([&] {
        // A refused write ends here and the caller is not told; reading the key back is the way to
        // find out.
        try {
            wrapped->setValue(value, key);
        } catch (const NSException&) {
        }
    });
}

bool BVView::isVisible()
{
    bool visible = false;
    Ref<UIView> wrapped = view();
    if (!wrapped)
        return false;
    dispatch_main_thread([&] { visible = BVHierarchy::bvIsVisible(wrapped.get()); });
    return visible;
}

bool BVView::isInteractive()
{
    bool interactive = false;
    Ref<UIView> wrapped = view();
    if (!wrapped)
        return false;
    dispatch_main_thread([&] { interactive = BVHierarchy::bvIsInteractive(wrapped.get()); });
    return interactive;
}

bool BVView::boolForProperty(std::string_view key)
{
    // The cast gives null for a value that is not a number, so a string under the key reads as
    // false, just like a missing value.
    Ref<NSNumber> number = objc_cast<NSNumber>(valueForProperty(key));
    return number && number->boolValue();
}

NSInteger BVView::integerForProperty(std::string_view key)
{
    Ref<NSNumber> number = objc_cast<NSNumber>(valueForProperty(key));
    // A stored 0 and an unreadable key look the same here; valueForProperty tells them apart.
    return number ? number->integerValue() : 0;
}

double BVView::doubleForProperty(std::string_view key)
{
    Ref<NSNumber> number = objc_cast<NSNumber>(valueForProperty(key));
    return number ? number->doubleValue() : 0;
}

double BVView::floatForProperty(std::string_view key)
{
    Ref<NSNumber> number = objc_cast<NSNumber>(valueForProperty(key));
    // Rounds to single precision before widening: a stored double 0.1 comes back as about
    // 0.100000001, where doubleForProperty gives 0.1.
    return number ? static_cast<double>(number->floatValue()) : 0;
}

Ref<BVQuery> BVView::queryForViewProperty(std::string_view key)
{
    Ref<UIView> wrapped = view();
    // The local reference outlives the call, which takes a bare pointer. A missing view is passed
    // on as null and answered with null.
    return builtQueryForViewUnderKey(wrapped.get(), key);
}

Ref<BVQuery> BVView::builtQueryForViewUnderKey(NSObject* owner, std::string_view key)
{
    Ref<BVQuery> result;
    if (!owner)
        return nullptr;
    dispatch_main_thread([&] {
        // Declared outside the try so the value stays alive while the builder works on it. The try
        // covers the key read alone, so an exception from the builder is not swallowed.
        Ref<NSObject> held;
        try {
            held = owner->valueForKey(key);
        } catch (const NSException&) {
            return;
        }
        if (auto* heldView = objc_cast<UIView>(held.get()))
            result = BVQueryBuilder::sharedBuilder()->buildQueryForView(heldView);
    });
    return result;
}

Ref<BVQuery> BVView::builtQueryForView(UIView* view)
{
    Ref<BVQuery> result;
    if (!view)
        return nullptr;
    dispatch_main_thread([&] { result = BVQueryBuilder::sharedBuilder()->buildQueryForView(view); });
    return result;
}

Ref<BVView> BVView::wrapperForQuery(BVQuery* query)
{
    if (!query)
        return nullptr;
    // A wrapper keeps its family class and is not asked for its view, so the result may be a
    // wrapper without one. Other queries are asked, and what they find gets a plain BVView.
    if (auto* wrapper = objc_cast<BVView>(query))
        return Ref<BVView>(wrapper);
    Ref<UIView> found = query->view();
    return found ? viewWithView(found.get()) : nullptr;
}

CGRect BVView::viewBounds()
{
    CGRect bounds = CGRectZero;
    onMainWithView([&](UIView* wrapped) { bounds = wrapped->bounds(); });
    return bounds;
}

void BVView::onMainWithView(const std::function<void(UIView*)>& gesture)
{
    Ref<UIView> wrapped = view();
    if (!wrapped)
        return;
    // The reference ends with this method, so the callback must not keep the bare pointer it
    // receives.
    dispatch_main_thread([&] { gesture(wrapped.get()); });
}

BVGestureResult BVView::runGesture(const std::function<bool(UIView*, std::string*)>& gesture)
{
    std::string reason;
    // Starts as true because onMainWithView skips the lambda when there is no view, and that case
    // counts as performed.
    bool performed = true;
    onMainWithView([&](UIView* v) { performed = gesture(v, &reason); });
    if (performed)
        return {};
    return BVGestureResult::refused(reason.empty() ? "The gesture was refused." : reason);
}

BVGestureResult BVView::runTap(const std::function<bool(UIView*, std::string*)>& tap)
{
    BVGestureResult result = runGesture(tap);
    // Waits only after the main-thread block has returned; sleeping inside the lambda would hold
    // up the main thread. A wrapper without a view was not refused, so it waits too.
    if (!result.wasRefused())
        waitAfterTap();
    return result;
}

void BVView::waitAfterTap()
{
    NSThread::sleepForTimeInterval(kTapWaitSeconds);
}

BVGestureResult BVView::tap()
{
    return runTap([](UIView* v, std::string* reason) { return TactoAdditions::tap(v, reason); });
}

BVGestureResult BVView::tapAtPoint(CGPoint point)
{
    return runTap([&](UIView* v, std::string* reason) { return TactoAdditions::tapAtPoint(v, point, reason); });
}

BVGestureResult BVView::tapAtPoint(CGPoint point, long tapCount, long tapDownDelay, long tapUpDelay)
{
    return runTap([&](UIView* v, std::string* reason) { return TactoAdditions::tapAtPoint(v, point, tapCount, tapDownDelay, tapUpDelay, reason); });
}

BVGestureResult BVView::tapCenterLeft()
{
    CGRect b = viewBounds();
    // Adding the origin matters where bounds do not start at zero, as in a scrolled view: bounds
    // (0, 300, 200, 40) give the point (50, 320).
    return tapAtPoint(CGPointMake(b.origin.x + b.size.width * 0.25, b.origin.y + b.size.height * 0.5));
}

BVGestureResult BVView::tapCenterRight()
{
    CGRect b = viewBounds();
    // A quarter in from the right edge: a width of 200 at origin 0 gives x = 150.
    return tapAtPoint(CGPointMake(b.origin.x + b.size.width - b.size.width * 0.25, b.origin.y + b.size.height * 0.5));
}

BVGestureResult BVView::longPressAtPoint(CGPoint point, double duration)
{
    // Goes through runTap, so a long press is followed by the same wait as a tap; drags and
    // pinches use runGesture and return at once.
    return runTap([&](UIView* v, std::string* reason) { return TactoAdditions::longPressAtPoint(v, point, duration, reason); });
}

BVGestureResult BVView::dragFromPoint(CGPoint from, CGPoint to)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::dragFromPoint(v, from, to, reason); });
}

BVGestureResult BVView::dragFromPointToPoint(CGPoint from, CGPoint to, unsigned long steps)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::dragFromPointToPoint(v, from, to, steps, reason); });
}

BVGestureResult BVView::dragFromPointDisplacement(CGPoint from, CGPoint displacement, unsigned long steps)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::dragFromPointDisplacement(v, from, displacement, steps, reason); });
}

BVGestureResult BVView::pinchAtPoint(CGPoint point, double distance, unsigned long steps)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::pinchAtPoint(v, point, distance, steps, reason); });
}

BVGestureResult BVView::pinchAtPoint(CGPoint point, CGPoint finger1Start, CGPoint finger2Start, unsigned long steps)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::pinchAtPoint(v, point, finger1Start, finger2Start, steps, reason); });
}

BVGestureResult BVView::pinchOutAtPoint(CGPoint point, double distance, unsigned long steps)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::pinchOutAtPoint(v, point, distance, steps, reason); });
}

BVGestureResult BVView::pinchOutAtPoint(CGPoint point, CGPoint finger1End, CGPoint finger2End, unsigned long steps)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::pinchOutAtPoint(v, point, finger1End, finger2End, steps, reason); });
}

CGPoint BVView::swipeStartPoint(CGRect bounds)
{
    return CGPointMake(bounds.origin.x + bounds.size.width * 0.5, bounds.origin.y + bounds.size.height * 0.5);
}

CGPoint BVView::swipeDisplacement(unsigned long direction)
{
    // 1 is left, 2 up, 3 down and any other number right, with y growing downwards. These are not
    // UIKit's swipe direction bits, where 1 means right. The distance is fixed and not scaled to
    // the view, so a swipe in a small view ends outside it.
    switch (direction) {
    case 1:
        return CGPointMake(-200, 5);
    case 2:
        return CGPointMake(5, -200);
    case 3:
        return CGPointMake(5, 200);
    default:
        return CGPointMake(200, 5);
    }
}

BVGestureResult BVView::swipe(unsigned long direction)
{
    // In bounds of 320 by 480 at origin zero the start is (160, 240), and direction 2 drags to
    // (165, 40).
    CGPoint start = swipeStartPoint(viewBounds());
    return dragFromPointDisplacement(start, swipeDisplacement(direction), kSwipeSteps);
}

BVGestureResult BVView::twoFingerRotateAtPoint(CGPoint point, double angle)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::twoFingerRotateAtPoint(v, point, angle, reason); });
}

BVGestureResult BVView::playTouchEvents(NSArray* events)
{
    return runGesture([&](UIView* v, std::string* reason) { return TactoAdditions::playTouchEvents(v, events, reason); });
}

void BVView::becomeFirstResponder()
{
    onMainWithView([](UIView* v) { v->becomeFirstResponder(); });
}

void BVView::resignFirstResponder()
{
    onMainWithView([](UIView* v) { v->resignFirstResponder(); });
}

bool BVView::bvScrollIntoView()
{
    bool scrolled = false;
    // The superview is read on the main thread too, unlike the first check
    // being outside: the hierarchy belongs to the main thread.
    onMainWithView([&](UIView* wrapped) {
        // The parent is needed twice: the ancestor searches start from it, and the view's frame is
        // in its coordinates, so it does the conversion.
        UIView* parent = wrapped->superview();
        if (!parent)
            return;
        // Must come before the scroll view search, because UITableView is itself a UIScrollView
        // and would be found there. A table further up also rules out a nearer scroll view.
        if (Class* table = NSClassFromString("UITableView"); table && BVHierarchy::bvSuperviewOfType(parent, table))
            return;
        Class* scrollClass = NSClassFromString("UIScrollView");
        UIView* scrollView = scrollClass ? BVHierarchy::bvSuperviewOfType(parent, scrollClass) : nullptr;
        if (!scrollView)
            return;
        // The frame is taken into the scroll view's own space, so views
        // nested below a content view compare against the visible bounds.
        CGRect frame = parent->convertRectToView(wrapped->frame(), scrollView);
        // Any overlap is enough. With visible bounds (0, 0, 320, 480), a frame at y 470 and 40
        // high stays put, while one at y 500 is scrolled to.
        if (CGRectIntersectsRect(scrollView->bounds(), frame))
            return;
        // The scroll is animated, so it may still be under way when this method answers true.
        msgSend<void>(scrollView, "scrollRectToVisible:animated:"_sel, frame, true);
        scrolled = true;
    });
    return scrolled;
}

void BVView::describe(objc::ClassBuilder<BVView>& builder)
{
    builder.adopts<BVGestureAutomation>();
    builder.adopts<BVResponderAutomation>();
    // BVViewFactory::canWrap looks this selector up before sending it, so the registered name must
    // match exactly.
    builder.classMethod<&BVView::canWrapViewType>("canWrapViewType:");
    builder.getter<&BVView::isUserInteractionEnabled>("userInteractionEnabled");
}
