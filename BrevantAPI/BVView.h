#pragma once

#include "BVGestureAutomation.h"
#include "BVQuery.h"
#include "BVResponderAutomation.h"
#include "NSValue.h"

#include <string>

class BVButton;
class BVCollectionView;
class BVCollectionViewCell;
class BVControl;
class BVDatePicker;
class BVLabel;
class BVNavigationBar;
class BVPageControl;
class BVPickerView;
class BVQueryFilter;
class BVScrollView;
class BVSegmentedControl;
class BVSlider;
class BVStepper;
class BVSwitch;
class BVTabBar;
class BVTableView;
class BVTableViewCell;
class BVTableViewCellDeleteConfirmationControl;
class BVTableViewCellEditControl;
class BVTextField;
class BVTextView;
class BVToolbar;

// The wrapper of one found view: a query step whose selected view is the
// wrapped view (not owned). Every read or write of the view runs on the main
// thread; gestures go to the gesture engine there, and the waits after taps
// sleep the calling thread. Nothing read from the view is cached.
class BVView : public BVQuery, public BVGestureAutomation, public BVResponderAutomation {
    OBJC_CLASS(BVView, BVQuery)
public:
    // The wait on the calling thread after a tap or long press.
    static constexpr double kTapWaitSeconds = 0.6;
    static constexpr unsigned long kSwipeSteps = 20;

    BVView() = default;
    BVView* initWithView(UIView* view);
    static Ref<BVView> viewWithView(UIView* view);

    // Yes only when sent to BVView itself and `viewType` is UIView or a
    // subclass: a family that does not answer for itself wraps nothing.
    static bool canWrapViewType(Class* receiver, Class* viewType);

    std::string friendlyDescription() const override { return "UIView"; }
    // The typed view of the wrapper. Each family adds its own cast (defined
    // with the family), which answers null when the wrapper is not of that
    // family.
    BVView* asView() { return this; }
    BVButton* asButton();
    BVControl* asControl();
    BVDatePicker* asDatePicker();
    BVLabel* asLabel();
    BVNavigationBar* asNavigationBar();
    BVPageControl* asPageControl();
    BVPickerView* asPickerView();
    BVScrollView* asScrollView();
    BVSegmentedControl* asSegmentedControl();
    BVSlider* asSlider();
    BVSwitch* asSwitch();
    BVTabBar* asTabBar();
    BVTableView* asTableView();
    BVTableViewCell* asTableViewCell();
    BVTextField* asTextField();
    BVTextView* asTextView();
    BVToolbar* asToolbar();
    BVTableViewCellEditControl* asTableViewCellEditControl();
    BVTableViewCellDeleteConfirmationControl* asTableViewCellDeleteConfirmationControl();
    BVStepper* asStepper();
    BVCollectionView* asCollectionView();
    BVCollectionViewCell* asCollectionViewCell();
    Ref<BVQueryFilter> qTag();
    // The query builder's queries for the superview and for each direct
    // subview, in subviews order (subviews it answers nothing for are left out).
    Ref<BVQuery> superview();
    Ref<NSArray> subviews();
    bool isUserInteractionEnabled();

    // Key-value coding on the view, on the main thread. An unknown key reads
    // as null and writes nothing.
    Ref<NSObject> valueForProperty(std::string_view key);
    void setValueForProperty(NSObject* value, std::string_view key);
    bool isVisible();
    bool isInteractive();

    BVGestureResult tap() override;
    BVGestureResult tapAtPoint(CGPoint point) override;
    BVGestureResult tapAtPoint(CGPoint point, long tapCount, long tapDownDelay, long tapUpDelay) override;
    BVGestureResult tapCenterLeft() override;
    BVGestureResult tapCenterRight() override;
    BVGestureResult longPressAtPoint(CGPoint point, double duration) override;
    BVGestureResult dragFromPoint(CGPoint from, CGPoint to) override;
    BVGestureResult dragFromPointToPoint(CGPoint from, CGPoint to, unsigned long steps) override;
    BVGestureResult dragFromPointDisplacement(CGPoint from, CGPoint displacement, unsigned long steps) override;
    BVGestureResult pinchAtPoint(CGPoint point, double distance, unsigned long steps) override;
    BVGestureResult pinchAtPoint(CGPoint point, CGPoint finger1Start, CGPoint finger2Start, unsigned long steps) override;
    BVGestureResult pinchOutAtPoint(CGPoint point, double distance, unsigned long steps) override;
    BVGestureResult pinchOutAtPoint(CGPoint point, CGPoint finger1End, CGPoint finger2End, unsigned long steps) override;
    BVGestureResult swipe(unsigned long direction) override;
    BVGestureResult twoFingerRotateAtPoint(CGPoint point, double angle) override;
    BVGestureResult playTouchEvents(NSArray* events) override;

    void becomeFirstResponder() override;
    void resignFirstResponder() override;

    // Scrolls the nearest enclosing scroll view to show the view unless it
    // already overlaps the visible bounds; never inside a table view. Yes
    // when a scroll was started.
    virtual bool bvScrollIntoView();

    // The start point and displacement of a swipe over `bounds`.
    static CGPoint swipeStartPoint(CGRect bounds);
    static CGPoint swipeDisplacement(unsigned long direction);

    // The query builder's query for `view`, on the main thread (null for null).
    static Ref<BVQuery> builtQueryForView(UIView* view);
    // The query builder's query for the view that key-value coding reads
    // under `key` of `owner` (a private key included), on the main thread;
    // null when the key holds no view or the owner lacks it.
    static Ref<BVQuery> builtQueryForViewUnderKey(NSObject* owner, std::string_view key);
    // The query itself when it is a wrapper, else a plain wrapper of the view
    // it found; null when it found none.
    static Ref<BVView> wrapperForQuery(BVQuery* query);

    static void describe(objc::ClassBuilder<BVView>& builder);

protected:
    // The families' typed getters: valueForProperty: of the key, converted;
    // zero (or an empty struct) when the key reads nothing.
    bool boolForProperty(std::string_view key);
    NSInteger integerForProperty(std::string_view key);
    double doubleForProperty(std::string_view key);
    // A single-precision property, widened.
    double floatForProperty(std::string_view key);
    template<typename S>
    S structForProperty(std::string_view key)
    {
        Ref<NSValue> boxed = objc_cast<NSValue>(valueForProperty(key));
        return boxed ? boxed->value<S>() : S {};
    }
    // The query builder's query for the view held under `key`, built on the
    // main thread; null when the key holds no view.
    Ref<BVQuery> queryForViewProperty(std::string_view key);
    // Runs `body` with the wrapped view on the main thread when it is a `V`.
    template<typename V, typename F>
    void onMainWith(F&& body)
    {
        onMainWithView([&](UIView* v) {
            if (V* typed = objc_cast<V>(v))
                body(typed);
        });
    }

    // The view's bounds, read on the main thread; zero without a view.
    CGRect viewBounds();
    // Runs `gesture` with the view on the main thread, when there is one.
    void onMainWithView(const std::function<void(UIView*)>& gesture);
    // Runs an engine gesture with the view on the main thread; its refusal,
    // or performed when it ran or there is no view.
    BVGestureResult runGesture(const std::function<bool(UIView*, std::string*)>& gesture);
    static void waitAfterTap();
    // Runs an engine tap and waits after it unless it was refused.
    BVGestureResult runTap(const std::function<bool(UIView*, std::string*)>& tap);
};
