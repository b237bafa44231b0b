/*
 * Turns the answers of a data source and a delegate into a row of wheels, one per component.
 * Setting either object reloads: the component count is asked for, clamped and passed with
 * m_wheels to setWheelCount. The wheels call back through numberOfRowsInWheel, configureCell and
 * wheelDidSettle, which find the component from the wheel's position in m_wheels. Queries about a
 * component read its wheel and do not ask the data source again. Layout shares the width out and
 * takes row heights from the delegate.
 */
#include "UIPickerView.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSString.h"
#include "ProtocolSend.h"
#include "UIPickerTableView.h"
#include "UIPickerTableViewCell.h"
#include "UIPickerViewDataSource.h"
#include "UIPickerViewDelegate.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UIPickerView)
OBJC_IMPLEMENT_PROTOCOL("UIPickerViewDataSource")
OBJC_IMPLEMENT_PROTOCOL("UIPickerViewDelegate")

namespace {

// A component count beyond this is taken as a faulty answer.
constexpr NSInteger maximumComponents = 64;

}

UIPickerView::UIPickerView(CGRect frame)
    : UIView(frame)
{
    // Only a frame with neither width nor height gets 320 by 216; one of 100 by 0 is kept as
    // given.
    if (frame.size.width <= 0 && frame.size.height <= 0)
        setFrame({ frame.origin, defaultSize });
    setBackgroundColor(UIColor::whiteColor().get());
}

void UIPickerView::setDataSource(NSObject* dataSource)
{
    msgSend(this, "setDataSource:"_sel, dataSource);
}

void UIPickerView::setDataSourceImpl(NSObject* dataSource)
{
    m_dataSource = dataSource;
    reloadAllComponents();
}

void UIPickerView::setDelegate(NSObject* delegate)
{
    msgSend(this, "setDelegate:"_sel, delegate);
}

void UIPickerView::setDelegateImpl(NSObject* delegate)
{
    m_delegate = delegate;
    reloadAllComponents();
}

void UIPickerView::setShowsSelectionIndicator(bool shows)
{
    m_showsSelectionIndicator = shows;
}

NSInteger UIPickerView::askComponents() const
{
    auto count = objc::sendOr<&UIPickerViewDataSource::numberOfComponentsInPickerView>(0, m_dataSource, const_cast<UIPickerView*>(this));
    // An answer of -3 becomes 0 and 1000 becomes 64, so the cast to size_t in reloadAllComponents
    // cannot turn a negative count into a huge one.
    return std::clamp<NSInteger>(count, 0, maximumComponents);
}

NSInteger UIPickerView::numberOfRowsInComponent(NSInteger component) const
{
    UIPickerTableView* wheel = this->wheel(component);
    return wheel ? wheel->numberOfRows() : 0;
}

CGSize UIPickerView::rowSizeForComponent(NSInteger component) const
{
    UIPickerTableView* wheel = this->wheel(component);
    return wheel ? CGSizeMake(wheel->bounds().size.width, wheel->rowHeight()) : CGSizeZero;
}

NSInteger UIPickerView::selectedRowInComponent(NSInteger component) const
{
    UIPickerTableView* wheel = this->wheel(component);
    return wheel ? wheel->selectedRow() : -1;
}

void UIPickerView::selectRow(NSInteger row, NSInteger component, bool animated)
{
    if (UIPickerTableView* wheel = this->wheel(component))
        wheel->selectRow(row, animated);
}

UIPickerTableView* UIPickerView::wheel(NSInteger component) const
{
    // The sign is tested first, because a negative component cast to size_t would become a huge
    // index. Callers take the null as out of range and answer 0, CGSizeZero or -1, or do nothing.
    if (component < 0 || static_cast<size_t>(component) >= m_wheels.size())
        return nullptr;
    return m_wheels[static_cast<size_t>(component)].get();
}

NSInteger UIPickerView::componentOf(UIPickerTable* wheel) const
{
    for (size_t i = 0; i < m_wheels.size(); ++i) {
        if (m_wheels[i].get() == wheel)
            return static_cast<NSInteger>(i);
    }
    return -1;
}

void UIPickerView::reloadAllComponents()
{
    UIPickerTableView::setWheelCount(this, m_wheels, static_cast<size_t>(askComponents()));
}

void UIPickerView::reloadComponent(NSInteger component)
{
    if (UIPickerTableView* wheel = this->wheel(component))
        wheel->reloadData();
}

NSInteger UIPickerView::numberOfRowsInWheel(UIPickerTable* wheel)
{
    NSInteger component = componentOf(wheel);
    // A wheel that is not in m_wheels has no component to ask about, so it gets no rows.
    if (component < 0)
        return 0;
    return objc::sendOr<&UIPickerViewDataSource::pickerViewNumberOfRowsInComponent>(0, m_dataSource, this, component);
}

void UIPickerView::configureCell(UIPickerTable* wheel, UIPickerTableViewCell* cell, NSInteger row)
{
    std::string title;
    Ref<NSObject> answer = objc::send<&UIPickerViewDelegate::pickerViewTitleForRow>(m_delegate, this, row, componentOf(wheel));
    if (auto* text = objc_cast<NSString>(answer.get()))
        title = text->UTF8String();
    // Set even when empty: a reused cell would otherwise keep the title of the row it showed
    // before.
    cell->setTitle(title);
}

void UIPickerView::wheelDidSettle(UIPickerTable* wheel, NSInteger row)
{
    // The delegate may drop the last reference to the picker while it handles the selection.
    KeepAlive keep(this);
    objc::send<&UIPickerViewDelegate::pickerViewDidSelectRow>(m_delegate, this, row, componentOf(wheel));
}

CGSize UIPickerView::sizeThatFits(CGSize) const
{
    return defaultSize;
}

void UIPickerView::layoutSubviews()
{
    CGRect bounds = this->bounds();
    if (m_wheels.empty())
        return;
    // One strong reference serves the whole pass, so the respondsTo answers and the later sends
    // concern the same living delegate.
    Ref<NSObject> delegate = m_delegate.lock();
    constexpr auto widthFor = &UIPickerViewDelegate::pickerViewWidthForComponent;
    constexpr auto heightFor = &UIPickerViewDelegate::pickerViewRowHeightForComponent;
    bool askWidth = objc::respondsTo<widthFor>(delegate);
    bool askHeight = objc::respondsTo<heightFor>(delegate);
    std::vector<CGFloat> widths;
    CGFloat total = 0;
    for (size_t i = 0; i < m_wheels.size(); ++i) {
        CGFloat width = askWidth ? objc::send<widthFor>(delegate, this, i) : 0;
        // Zero, negative and NaN answers all become exactly 0, which is what the equality count
        // below relies on.
        widths.push_back(width > 0 ? width : 0);
        total += widths.back();
    }
    // Components without a width of their own share the rest equally.
    size_t open = static_cast<size_t>(std::count(widths.begin(), widths.end(), 0.0));
    // With a width of 320 and answers of 100, 0 and 0, the two open wheels share 220, so 110 each,
    // and the wheels start at 0, 100 and 210. If the answers exceed the bounds, open wheels get a
    // width of 0.
    CGFloat share = open ? std::max<CGFloat>(0, bounds.size.width - total) / static_cast<CGFloat>(open) : 0;
    CGFloat x = bounds.origin.x;
    for (size_t i = 0; i < m_wheels.size(); ++i) {
        CGFloat width = widths[i] > 0 ? widths[i] : share;
        if (askHeight) {
            CGFloat height = objc::send<heightFor>(delegate, this, i);
            // A height of 0 or less leaves the wheel's own in place, and an unchanged height is
            // not set again on every layout pass.
            if (height > 0 && height != m_wheels[i]->rowHeight())
                m_wheels[i]->setRowHeight(height);
        }
        CGRect frame = CGRectMake(x, bounds.origin.y, width, bounds.size.height);
        m_wheels[i]->setFrame(frame);
        x += width;
    }
}

void UIPickerView::describe(objc::ClassBuilder<UIPickerView>& b)
{
    // The Impl setters are bound here because the public ones send these same selectors; binding
    // those would make them call themselves without end.
    b.property<&UIPickerView::dataSource, &UIPickerView::setDataSourceImpl>("dataSource", { .weak = true });
    b.property<&UIPickerView::delegate, &UIPickerView::setDelegateImpl>("delegate", { .weak = true });
    b.property<&UIPickerView::showsSelectionIndicator, &UIPickerView::setShowsSelectionIndicator>("showsSelectionIndicator");
    b.property<&UIPickerView::numberOfComponents>("numberOfComponents");
    b.method<&UIPickerView::numberOfRowsInComponent>("numberOfRowsInComponent:");
    b.method<&UIPickerView::rowSizeForComponent>("rowSizeForComponent:");
    b.method<&UIPickerView::selectedRowInComponent>("selectedRowInComponent:");
    b.method<&UIPickerView::selectRow>("selectRow:inComponent:animated:");
    b.method<&UIPickerView::reloadAllComponents>("reloadAllComponents");
    b.method<&UIPickerView::reloadComponent>("reloadComponent:");
}
