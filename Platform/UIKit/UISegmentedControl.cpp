/*
 * Keeps an ordered list of segment views, lays them out side by side and turns a touch into a
 * selection. Inserting and removing adjust the selected index so that it stays on the same
 * segment, and showSelection then copies the indexes into the segments' own flags. A touch is
 * matched to a segment through indexAt, which reads the frames set by layoutSubviews. The free
 * functions near the end adapt Objective-C arguments to the C++ methods that describe registers.
 */
#include "UISegmentedControl.h"

#include "Class.h"
#include "ClassBuilder.h"
#include "NSArray.h"
#include "UIControlDrawing.h"
#include "UISegment.h"
#include "UITouch.h"

#include <algorithm>

OBJC_IMPLEMENT_CLASS(UISegmentedControl)

UISegmentedControl::UISegmentedControl(CGRect frame)
    : UIControl(frame)
{
    setOpaque(false);
}

UISegmentedControl::UISegmentedControl(const std::vector<std::string>& titles)
    : UISegmentedControl(CGRectZero)
{
    setSegmentTitles(titles);
    // Each title gets 70 points, with 60 as the least: three titles give a width of 210, and an
    // empty list still gives 60.
    setFrame(CGRectMake(0, 0, std::max<CGFloat>(60, 70 * static_cast<CGFloat>(titles.size())), 29));
}

UISegment* UISegmentedControl::segmentAt(NSInteger index) const
{
    // The sign is tested before the cast, since a negative index would turn into a huge size_t.
    // UISegmentedControlNoSegment is −1 and so gives null here, which lets callers pass the result
    // of indexAt straight in.
    if (index < 0 || static_cast<size_t>(index) >= m_segments.size())
        return nullptr;
    return m_segments[static_cast<size_t>(index)].get();
}

void UISegmentedControl::insertSegmentWithTitle(const std::string& title, NSInteger index, bool)
{
    // With three segments, index 9 becomes 3 (append) and −2 becomes 0, so the iterator below
    // stays within the list.
    size_t at = static_cast<size_t>(std::clamp<NSInteger>(index, 0, static_cast<NSInteger>(m_segments.size())));
    auto segment = make<UISegment>();
    segment->setTitle(title);
    m_segments.insert(m_segments.begin() + static_cast<std::ptrdiff_t>(at), segment);
    addSubview(segment.get());
    // With segment 1 selected, an insert at 0 or 1 moves the selection to 2, while an insert at 2
    // leaves it alone. No selection is −1, below every position, so it is never shifted.
    if (m_selectedSegmentIndex >= static_cast<NSInteger>(at))
        ++m_selectedSegmentIndex;
    showSelection();
    setNeedsLayout();
}

void UISegmentedControl::removeSegmentAtIndex(NSInteger index, bool)
{
    UISegment* segment = segmentAt(index);
    if (!segment)
        return;
    // The view leaves its superview before the erase, because the erase drops the list's reference
    // and the raw pointer must not be used after that.
    segment->removeFromSuperview();
    m_segments.erase(m_segments.begin() + index);
    // With segment 2 selected, removing 0 makes the selection 1, removing 2 clears it, and
    // removing 3 changes nothing.
    if (m_selectedSegmentIndex == index)
        m_selectedSegmentIndex = UISegmentedControlNoSegment;
    else if (m_selectedSegmentIndex > index)
        --m_selectedSegmentIndex;
    showSelection();
    setNeedsLayout();
}

void UISegmentedControl::removeAllSegments()
{
    for (auto& segment : m_segments)
        segment->removeFromSuperview();
    m_segments.clear();
    m_selectedSegmentIndex = UISegmentedControlNoSegment;
    setNeedsLayout();
}

void UISegmentedControl::setSegmentTitles(const std::vector<std::string>& titles)
{
    // This also clears the selection, so the index stays −1 through the inserts and no new segment
    // starts out selected.
    removeAllSegments();
    for (auto& title : titles)
        insertSegmentWithTitle(title, static_cast<NSInteger>(m_segments.size()), false);
}

std::string UISegmentedControl::titleForSegmentAtIndex(NSInteger index) const
{
    UISegment* segment = segmentAt(index);
    return segment ? segment->title() : std::string();
}

void UISegmentedControl::setTitle(const std::string& title, NSInteger index)
{
    if (UISegment* segment = segmentAt(index))
        segment->setTitle(title);
}

bool UISegmentedControl::isEnabledForSegmentAtIndex(NSInteger index) const
{
    UISegment* segment = segmentAt(index);
    return segment && segment->isEnabled();
}

void UISegmentedControl::setEnabled(bool enabled, NSInteger index)
{
    if (UISegment* segment = segmentAt(index))
        segment->setEnabled(enabled);
}

CGFloat UISegmentedControl::widthForSegmentAtIndex(NSInteger index) const
{
    UISegment* segment = segmentAt(index);
    return segment ? segment->width() : 0;
}

void UISegmentedControl::setWidth(CGFloat width, NSInteger index)
{
    if (UISegment* segment = segmentAt(index)) {
        // A negative width becomes 0, which puts the segment back among those that share the free
        // room.
        segment->setWidth(std::max<CGFloat>(0, width));
        setNeedsLayout();
    }
}

void UISegmentedControl::setSelectedSegmentIndex(NSInteger index)
{
    // −1 has to be let through explicitly, because segmentAt gives null for it as for any other
    // index out of range.
    if (index != UISegmentedControlNoSegment && !segmentAt(index))
        return;
    m_selectedSegmentIndex = index;
    showSelection();
}

void UISegmentedControl::setMomentary(bool momentary)
{
    m_momentary = momentary;
    showSelection();
}

Ref<NSArray> UISegmentedControl::segments() const
{
    // Builds a new array on each call, so an array handed out earlier does not follow later
    // inserts or removals.
    return make<NSArray>(std::vector<Ref<NSObject>>(m_segments.begin(), m_segments.end()));
}

// Pushes the control's state into the segments. Code that changes the selected index, the touched
// index or the momentary flag must call this afterwards, or the segments keep drawing the old
// state.
void UISegmentedControl::showSelection()
{
    for (size_t i = 0; i < m_segments.size(); ++i) {
        auto index = static_cast<NSInteger>(i);
        // A momentary control shows only the segment under the finger.
        m_segments[i]->setSelected(!m_momentary && index == m_selectedSegmentIndex);
        // Only a touch on a momentary control sets m_touchedIndex to a real segment, so an
        // ordinary control highlights nothing when it is touched.
        m_segments[i]->setHighlighted(index == m_touchedIndex);
    }
}

// Works in two passes: the first adds up the fixed widths and counts the segments of width 0, the
// second places the segments from left to right.
void UISegmentedControl::layoutSubviews()
{
    CGRect bounds = this->bounds();
    CGFloat fixed = 0;
    size_t shared = 0;
    for (auto& segment : m_segments) {
        fixed += segment->width();
        shared += segment->width() > 0 ? 0 : 1;
    }
    // In a width of 320, one segment fixed at 100 and two of width 0 give (320 − 100) / 2 = 110
    // for each of the two. Fixed widths larger than the control leave 0 for the others, and the
    // test of shared avoids a division by zero.
    CGFloat each = shared ? std::max<CGFloat>(0, bounds.size.width - fixed) / static_cast<CGFloat>(shared) : 0;
    CGFloat x = bounds.origin.x;
    for (auto& segment : m_segments) {
        CGFloat width = segment->width() > 0 ? segment->width() : each;
        segment->setFrame(CGRectMake(x, bounds.origin.y, width, bounds.size.height));
        x += width;
    }
}

void UISegmentedControl::drawRect(CGRect)
{
    Ref<UIColor> tint = UIControlDrawing::tintColor();
    UIControlDrawing::strokeRoundedRect(bounds(), 4, 1, tint.get());
    // Starts at 1 because a divider sits on the left edge of each segment but the first; the
    // control's outline already covers the outer edges.
    for (size_t i = 1; i < m_segments.size(); ++i) {
        CGFloat x = m_segments[i]->frame().origin.x;
        UIControlDrawing::drawLine({ x, bounds().origin.y }, { x, CGRectGetMaxY(bounds()) }, 1, tint.get());
    }
}

NSInteger UISegmentedControl::indexAt(CGPoint point) const
{
    for (size_t i = 0; i < m_segments.size(); ++i) {
        CGRect frame = m_segments[i]->frame();
        // The right edge is excluded, so a point on the border of two segments belongs to the
        // right one. The y coordinate plays no part.
        if (point.x >= CGRectGetMinX(frame) && point.x < CGRectGetMaxX(frame))
            return static_cast<NSInteger>(i);
    }
    return UISegmentedControlNoSegment;
}

bool UISegmentedControl::beginTrackingWithTouch(UITouch* touch, UIEvent*)
{
    NSInteger index = indexAt(touch->locationInView(this));
    UISegment* segment = segmentAt(index);
    // A point outside the segments gives −1 and therefore null, so this refuses both a miss and a
    // disabled segment.
    if (!segment || !segment->isEnabled())
        return false;
    m_touchedIndex = m_momentary ? index : UISegmentedControlNoSegment;
    // Touching the selected segment again is still tracked but sends nothing. A momentary control
    // skips this test, so repeated touches of one segment each send the event.
    if (!m_momentary && index == m_selectedSegmentIndex)
        return true;
    // The index and the segments' flags are updated before the event goes out, so a handler that
    // reads the selection sees the new one.
    m_selectedSegmentIndex = index;
    showSelection();
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

// Removes the highlight of a momentary touch. The selected index is kept, so it still tells which
// segment was touched last after the finger has gone.
void UISegmentedControl::endTouch()
{
    if (m_momentary) {
        m_touchedIndex = UISegmentedControlNoSegment;
        showSelection();
    }
}

void UISegmentedControl::endTrackingWithTouch(UITouch*, UIEvent*)
{
    endTouch();
}

void UISegmentedControl::cancelTrackingWithEvent(UIEvent*)
{
    endTouch();
}

namespace {

Ref<NSObject> segmentsIvar(NSObject* self)
{
    return static_cast<UISegmentedControl*>(self)->segments();
}

void insertSegmentOf(NSObject* self, SEL, NSObject* title, long index, bool animated)
{
    // A title that does not cast to a string is treated as empty text.
    auto* text = objc_cast<NSString>(title);
    static_cast<UISegmentedControl*>(self)->insertSegmentWithTitle(text ? text->UTF8String() : std::string(), index, animated);
}

Ref<NSObject> titleOf(NSObject* self, SEL, long index)
{
    auto* control = static_cast<UISegmentedControl*>(self);
    // Returns nil for an index out of range, which an Objective-C caller can tell apart from a
    // segment whose title is empty.
    if (index < 0 || static_cast<NSUInteger>(index) >= control->numberOfSegments())
        return nullptr;
    return NSString::create(control->titleForSegmentAtIndex(index));
}

void setTitleOf(NSObject* self, SEL, NSObject* title, long index)
{
    auto* text = objc_cast<NSString>(title);
    static_cast<UISegmentedControl*>(self)->setTitle(text ? text->UTF8String() : std::string(), index);
}

using SetSegmentEnabled = void (UISegmentedControl::*)(bool, NSInteger);

}

void UISegmentedControl::describe(objc::ClassBuilder<UISegmentedControl>& b)
{
    b.property<&UISegmentedControl::numberOfSegments>("numberOfSegments");
    b.property<&UISegmentedControl::selectedSegmentIndex, &UISegmentedControl::setSelectedSegmentIndex>("selectedSegmentIndex");
    b.property<&UISegmentedControl::isMomentary, &UISegmentedControl::setMomentary>("momentary", { .getter = "isMomentary" });
    b.method("insertSegmentWithTitle:atIndex:animated:", objc::imp(&insertSegmentOf));
    b.method<&UISegmentedControl::removeSegmentAtIndex>("removeSegmentAtIndex:animated:");
    b.method<&UISegmentedControl::removeAllSegments>("removeAllSegments");
    b.method("titleForSegmentAtIndex:", objc::imp(&titleOf));
    b.method("setTitle:forSegmentAtIndex:", objc::imp(&setTitleOf));
    b.method<&UISegmentedControl::isEnabledForSegmentAtIndex>("isEnabledForSegmentAtIndex:");
    // The cast picks the overload with an index, since the header also brings in UIControl's
    // setEnabled under the same name.
    b.method<static_cast<SetSegmentEnabled>(&UISegmentedControl::setEnabled)>("setEnabled:forSegmentAtIndex:");
    b.method<&UISegmentedControl::widthForSegmentAtIndex>("widthForSegmentAtIndex:");
    b.method<&UISegmentedControl::setWidth>("setWidth:forSegmentAtIndex:");
    objc::Ivar segments;
    segments.name = "_segments";
    segments.type = "@\"NSArray\"";
    // Reading the ivar calls this getter, so it reflects the segments at the time of the read.
    segments.get = &segmentsIvar;
    objc::addIvarEntry(b.cls(), std::move(segments));
}
