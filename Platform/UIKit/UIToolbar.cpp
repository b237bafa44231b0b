/*
 * Shows bar button items as a row of subviews. Setting the items discards the old views, makes or
 * adopts one for each item that is not a space, and stores it on the item. Layout later reads the
 * views back from the items, first adding up widths and then placing them from the left.
 */
#include "UIToolbar.h"

#include "ClassBuilder.h"
#include "NSArray.h"
#include "UIBarButtonItem.h"
#include "UIControlDrawing.h"
#include "UIToolbarButton.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIToolbar)

namespace {

constexpr CGFloat margin = 8;

}

UIToolbar::UIToolbar(CGRect frame)
    : UIView(frame)
{
}

// The items are shared and may outlive the bar, so their views are dealt with while m_items still
// lists them.
UIToolbar::~UIToolbar()
{
    removeItemViews();
}

Ref<NSArray> UIToolbar::items() const
{
    // A new array each time, holding the same items, so changing it leaves the bar as it was.
    return make<NSArray>(std::vector<Ref<NSObject>>(m_items.begin(), m_items.end()));
}

void UIToolbar::removeItemViews()
{
    UIBarItem::removeViews(m_items, m_itemViews, this);
}

void UIToolbar::setItems(const std::vector<Ref<UIBarButtonItem>>& items, bool)
{
    KeepAlive keep(this);
    // Must run before m_items is replaced, as it needs the old items.
    removeItemViews();
    m_items = items;
    for (auto& item : m_items) {
        if (item->isSpace())
            continue;
        Ref<UIView> view = item->customView() ? Ref<UIView>(item->customView()) : Ref<UIView>(make<UIToolbarButton>(item.get()));
        item->setView(view.get());
        addSubview(view.get());
        m_itemViews.push_back(view);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void UIToolbar::setItemsArray(NSArray* items)
{
    setItems(UIBarItem::itemsOfArray<UIBarButtonItem>(items));
}

void UIToolbar::setBarStyle(NSInteger style)
{
    m_barStyle = style;
    setNeedsDisplay();
}

void UIToolbar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
}

// A positive width is kept and any other falls back to the current one; the height asked for is
// ignored.
CGSize UIToolbar::sizeThatFits(CGSize size) const
{
    return { size.width > 0 ? size.width : bounds().size.width, height };
}

void UIToolbar::layoutSubviews()
{
    CGRect bounds = this->bounds();
    auto widthOf = [](UIBarButtonItem* item) -> CGFloat {
        // Tested first, so a flexible space adds nothing to the used width.
        if (item->systemItem() == UIBarButtonSystemItemFlexibleSpace)
            return 0;
        if (item->isSpace())
            return item->width();
        if (auto* button = objc_cast<UIToolbarButton>(item->view()))
            return button->preferredWidth();
        return item->view() ? item->view()->frame().size.width : 0;
    };
    CGFloat used = 0;
    size_t flexible = 0;
    for (auto& item : m_items) {
        used += widthOf(item.get());
        flexible += item->systemItem() == UIBarButtonSystemItemFlexibleSpace ? 1 : 0;
    }
    // A bar 320 wide with buttons of 50 and 60 has 320 - 16 - 110 = 194 left, so two flexible
    // spaces get 97 each. When the items are too wide the room is 0, and the last ones run past
    // the right margin.
    CGFloat room = std::max<CGFloat>(0, bounds.size.width - 2 * margin - used);
    CGFloat each = flexible ? room / static_cast<CGFloat>(flexible) : 0;
    CGFloat x = bounds.origin.x + margin;
    for (auto& item : m_items) {
        CGFloat width = item->systemItem() == UIBarButtonSystemItemFlexibleSpace ? each : widthOf(item.get());
        if (UIView* view = item->view()) {
            // Buttons fill the bar's height. A custom view keeps its own up to that limit and is
            // centred: 30 high in a bar of 44 starts 7 down.
            CGFloat viewHeight = objc_cast<UIToolbarButton>(view) ? bounds.size.height : std::min(view->frame().size.height, bounds.size.height);
            view->setFrame(CGRectMake(x, CGRectGetMidY(bounds) - viewHeight / 2, width, viewHeight));
        }
        x += width;
    }
}

void UIToolbar::drawRect(CGRect)
{
    UIControlDrawing::drawBarBackground(bounds(), m_barStyle != 0);
}

namespace {

// Adapts the two-argument selector to setItemsArray, which takes no animation flag.
void setItemsAnimatedOf(NSObject* self, SEL, NSObject* items, bool) { static_cast<UIToolbar*>(self)->setItemsArray(objc_cast<NSArray>(items)); }

}

void UIToolbar::describe(objc::ClassBuilder<UIToolbar>& b)
{
    b.property<&UIToolbar::items, &UIToolbar::setItemsArray>("items");
    b.method("setItems:animated:", objc::imp(&setItemsAnimatedOf));
    b.property<&UIToolbar::barStyle, &UIToolbar::setBarStyle>("barStyle");
    b.property<&UIToolbar::isTranslucent, &UIToolbar::setTranslucent>("translucent", { .getter = "isTranslucent" });
}
