/*
 * Shows the top of a stack of navigation items as a title with side views, and pops it when the
 * back button is tapped. Changes to the stack lead to rebuild, which drops the old views, makes
 * new ones from the top item and lays them out; the top item's change handler leads there too. A
 * touch that starts on the back button is passed to it until it ends or is cancelled, and its tap
 * handler calls backButtonTapped, which asks the delegate before popping.
 */
#include "UINavigationBar.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIColor.h"
#include "UIControlDrawing.h"
#include "UINavigationButton.h"
#include "UINavigationItemButtonView.h"
#include "UINavigationItemView.h"
#include "UITouch.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UINavigationBar)

void UINavigationBar::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
}

void UINavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
}

void UINavigationBar::setTintColor(UIColor* color)
{
    m_tintColor = Ref<UIColor>(color);
}

void UINavigationBar::setBarStyle(NSInteger style)
{
    m_barStyle = style;
}

UINavigationBar::UINavigationBar(CGRect frame)
    : UIView(frame)
{
}

void UINavigationBar::drawRect(CGRect)
{
    UIControlDrawing::drawBarBackground(bounds(), m_barStyle != 0);
}

// Items are shared and can outlive the bar, so their handlers are taken off here.
UINavigationBar::~UINavigationBar()
{
    for (auto& item : m_items)
        item->setChangeHandler(nullptr);
}

Ref<NSArray> UINavigationBar::items() const
{
    return make<NSArray>(std::vector<Ref<NSObject>>(m_items.begin(), m_items.end()));
}

void UINavigationBar::setItems(const std::vector<Ref<UINavigationItem>>& items, bool)
{
    // Cleared before the list is replaced, so an item that leaves the bar no longer triggers a
    // rebuild. The unnamed bool is not used, and the new items show at once.
    for (auto& item : m_items)
        item->setChangeHandler(nullptr);
    m_items = items;
    rebuild();
}

void UINavigationBar::pushNavigationItem(UINavigationItem* item, bool)
{
    // Null and an item already on the stack are ignored, so a push cannot put the same item in
    // twice.
    if (!item || std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return;
    m_items.emplace_back(item);
    rebuild();
}

Ref<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool)
{
    if (m_items.empty())
        return nullptr;
    // Taken before pop_back, which drops the bar's own reference, so that the item can still be
    // returned.
    Ref<UINavigationItem> popped = m_items.back();
    popped->setChangeHandler(nullptr);
    m_items.pop_back();
    rebuild();
    return popped;
}

// Sends the message instead of storing directly, so an override of setDelegate: is honoured. The
// storing is done by setDelegateImpl, which describe registers as the setter.
void UINavigationBar::setDelegate(NSObject* delegate)
{
    msgSend(this, "setDelegate:"_sel, delegate);
}

// The bar takes the touches on its back button, which shows as pressed
// while the finger stays near it.
void UINavigationBar::touchesBeganImpl(NSArray* touches, UIEvent* event)
{
    auto* touch = objc_cast<UITouch>(touches->firstObject());
    UINavigationItemButtonView* back = m_backButtonView.get();
    // The touch is converted to the button's own coordinates, to match the bounds it is tested
    // against. Touches that miss the button go to the base class.
    if (!touch || !back || back->isHidden() || !CGRectContainsPoint(back->bounds(), touch->locationInView(back))) {
        UIView::touchesBeganImpl(touches, event);
        return;
    }
    // A separate reference, because a rebuild during the touch replaces m_backButtonView while the
    // rest of the touch must still reach the button it began on.
    m_trackedBackButton = Ref<UINavigationItemButtonView>(back);
    back->touchesBeganImpl(touches, event);
}

void UINavigationBar::touchesMovedImpl(NSArray* touches, UIEvent* event)
{
    if (m_trackedBackButton)
        m_trackedBackButton->touchesMovedImpl(touches, event);
    else
        UIView::touchesMovedImpl(touches, event);
}

void UINavigationBar::touchesEndedImpl(NSArray* touches, UIEvent* event)
{
    // Moved out before the call, since a tap can pop an item and rebuild the bar. Tracking is then
    // already cleared, and the local reference keeps the button alive while its handler runs.
    Ref<UINavigationItemButtonView> back = std::move(m_trackedBackButton);
    if (back)
        back->touchesEndedImpl(touches, event);
    else
        UIView::touchesEndedImpl(touches, event);
}

void UINavigationBar::touchesCancelledImpl(NSArray* touches, UIEvent* event)
{
    Ref<UINavigationItemButtonView> back = std::move(m_trackedBackButton);
    if (back)
        back->touchesCancelledImpl(touches, event);
    else
        UIView::touchesCancelledImpl(touches, event);
}

void UINavigationBar::backButtonTapped()
{
    // The delegate may release the bar during its callbacks, so the bar is held until this method
    // returns.
    KeepAlive keep(this);
    UINavigationItem* top = topItem();
    if (!top || !backItem())
        return;
    Ref<NSObject> delegate = m_delegate.lock();
    SEL shouldPop = "navigationBar:shouldPopItem:"_sel;
    // A delegate that does not implement the question counts as agreeing; only an answer of false
    // stops the pop.
    if (delegate && delegate->respondsToSelector(shouldPop) && !msgSend<bool>(delegate.get(), shouldPop, static_cast<NSObject*>(this), static_cast<NSObject*>(top)))
        return;
    Ref<UINavigationItem> popped = popNavigationItemAnimated(true);
    SEL didPop = "navigationBar:didPopItem:"_sel;
    // Sent after the pop has rebuilt the bar, so the delegate finds the new top item in place.
    if (delegate && delegate->respondsToSelector(didPop))
        msgSend(delegate.get(), didPop, static_cast<NSObject*>(this), static_cast<NSObject*>(popped.get()));
}

UIView* UINavigationBar::viewForItem(UIBarButtonItem* item)
{
    // A custom view is used as it is; otherwise a button is made for the item. The item is told
    // which view stands for it.
    Ref<UIView> view = item->customView() ? Ref<UIView>(item->customView()) : Ref<UIView>(make<UINavigationButton>(item));
    item->setView(view.get());
    addSubview(view.get());
    return view.get();
}

void UINavigationBar::rebuild()
{
    KeepAlive keep(this);
    for (Ref<UIView>* slot : { &m_titleView, &m_leftView, &m_rightView }) {
        if (*slot)
            (*slot)->removeFromSuperview();
        *slot = nullptr;
    }
    if (m_backButtonView) {
        // The item that holds the old button is found by comparing views, since after a push or
        // pop another item may be the one to go back to.
        for (auto& item : m_items) {
            if (item->backButtonView() == m_backButtonView.get())
                item->setBackButtonView(nullptr);
        }
        m_backButtonView->removeFromSuperview();
        m_backButtonView = nullptr;
    }
    UINavigationItem* top = topItem();
    if (!top) {
        setNeedsLayout();
        return;
    }
    // The bar holds its items and the back button, and they hold these handlers. A strong
    // reference here would close a cycle and keep the bar alive for good.
    WeakPtr<UINavigationBar> weak(this);
    top->setChangeHandler([weak] {
        if (Ref<UINavigationBar> bar = weak.lock())
            bar->rebuild();
    });
    if (top->titleView()) {
        m_titleView = top->titleView();
    } else {
        auto titleView = make<UINavigationItemView>();
        titleView->setTitle(top->title());
        m_titleView = titleView;
    }
    addSubview(m_titleView.get());
    if (top->leftBarButtonItem()) {
        // A left item takes the place of the back button, which appears only when there is an item
        // to go back to and the top item does not hide it.
        m_leftView = viewForItem(top->leftBarButtonItem());
    } else if (UINavigationItem* back = backItem(); back && !top->hidesBackButton()) {
        m_backButtonView = make<UINavigationItemButtonView>();
        // The text describes where the button leads, so it comes from the item below: its back
        // item's title if it has one, else its own. An empty result becomes "Back".
        std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        m_backButtonView->setTitle(title.empty() ? "Back" : title);
        m_backButtonView->setTapHandler([weak] {
            if (Ref<UINavigationBar> bar = weak.lock())
                bar->backButtonTapped();
        });
        addSubview(m_backButtonView.get());
        back->setBackButtonView(m_backButtonView.get());
    }
    if (top->rightBarButtonItem())
        m_rightView = viewForItem(top->rightBarButtonItem());
    setNeedsLayout();
    // Places the new views now instead of waiting for the next layout pass.
    layoutIfNeeded();
}

void UINavigationBar::layoutSubviews()
{
    CGRect bounds = this->bounds();
    // In a bar 320 wide and 44 high, the items are 30 high at y = 7, and a side item may be up to
    // about 106.7 wide.
    CGFloat height = std::min<CGFloat>(30, bounds.size.height);
    CGFloat y = (bounds.size.height - height) / 2;
    // A side item takes its title's width, up to a third of the bar.
    CGFloat widest = std::max<CGFloat>(44, bounds.size.width / 3);
    CGFloat leftEdge = sideMargin;
    CGFloat rightEdge = bounds.size.width - sideMargin;
    if (m_backButtonView) {
        m_backButtonView->setFrame(CGRectMake(leftEdge, y, std::min(m_backButtonView->preferredWidth(), widest), height));
        leftEdge = CGRectGetMaxX(m_backButtonView->frame()) + sideMargin;
    }
    if (m_leftView) {
        // Only the bar's own buttons are resized. A custom view keeps its frame, but its edge
        // still limits the room for the title.
        if (auto* button = objc_cast<UINavigationButton>(m_leftView.get()))
            button->setFrame(CGRectMake(leftEdge, y, std::min(button->preferredWidth(), widest), height));
        leftEdge = CGRectGetMaxX(m_leftView->frame()) + sideMargin;
    }
    if (m_rightView) {
        if (auto* button = objc_cast<UINavigationButton>(m_rightView.get())) {
            CGFloat width = std::min(button->preferredWidth(), widest);
            button->setFrame(CGRectMake(rightEdge - width, y, width, height));
        }
        rightEdge = CGRectGetMinX(m_rightView->frame()) - sideMargin;
    }
    if (auto* title = objc_cast<UINavigationItemView>(m_titleView.get())) {
        // Centred on the bar when it fits there, else moved into the room
        // between the side items; cut only when that room is too narrow.
        CGFloat room = std::max<CGFloat>(0, rightEdge - leftEdge);
        CGFloat width = std::min(title->preferredWidth(), room);
        // With edges at 100 and 310 and a title 200 wide in a 320 bar, the centred x of 60 is
        // moved to 100, the low end of 100 to 110. The inner max keeps the upper limit from
        // falling below the lower, as std::clamp requires.
        CGFloat x = std::clamp(bounds.size.width / 2 - width / 2, leftEdge, std::max(leftEdge, rightEdge - width));
        title->setFrame(CGRectMake(x, y, width, height));
    }
}

namespace {

// These adapt the runtime's plain object arguments to the typed methods. An object of another
// class is cast to null, which pushNavigationItem ignores.
void pushItemOf(NSObject* self, SEL, NSObject* item, bool animated) { static_cast<UINavigationBar*>(self)->pushNavigationItem(objc_cast<UINavigationItem>(item), animated); }
Ref<NSObject> popItemOf(NSObject* self, SEL, bool animated) { return static_cast<UINavigationBar*>(self)->popNavigationItemAnimated(animated); }

}

void UINavigationBar::describe(objc::ClassBuilder<UINavigationBar>& b)
{
    b.getter<&UINavigationBar::items>("items");
    b.getter<&UINavigationBar::topItem>("topItem");
    b.getter<&UINavigationBar::backItem>("backItem");
    // The setter must be setDelegateImpl: setDelegate sends "setDelegate:" itself and would call
    // itself without end.
    b.property<&UINavigationBar::delegate, &UINavigationBar::setDelegateImpl>("delegate", { .weak = true });
    b.property<&UINavigationBar::barStyle, &UINavigationBar::setBarStyle>("barStyle");
    b.property<&UINavigationBar::isTranslucent, &UINavigationBar::setTranslucent>("translucent", { .getter = "isTranslucent" });
    b.property<&UINavigationBar::tintColor, &UINavigationBar::setTintColor>("tintColor");
    b.method("pushNavigationItem:animated:", objc::imp(&pushItemOf));
    b.method("popNavigationItemAnimated:", objc::imp(&popItemOf));
    b.ivar<&UINavigationBar::m_backButtonView>("_backButtonView");
    b.ivar<&UINavigationBar::m_titleView>("_titleView");
}
