/*
 * Wraps a segmented control and presents its segments as separately selectable items. Plain state
 * is read by property name, while the items are built from the control's private segment views.
 * Each item gets this wrapper, its segment view and its position, and later selects itself by
 * tapping through the wrapper. The list is built anew at each call, so items from an earlier call
 * do not follow later changes to the segments.
 */
#include "BVSegmentedControl.h"

#include "BVSegment.h"
#include "ClassBuilder.h"
#include "NSException.h"
#include "UISegment.h"
#include "UISegmentedControl.h"

OBJC_IMPLEMENT_CLASS(BVSegmentedControl)

BVSegmentedControl* BVView::asSegmentedControl()
{
    return objc_cast<BVSegmentedControl>(this);
}

bool BVSegmentedControl::canWrapViewType(Class*, Class* viewType)
{
    return viewType && viewType->isSubclassOfClass(UISegmentedControl::staticClass());
}

NSUInteger BVSegmentedControl::numberOfSegments()
{
    Ref<NSNumber> number = objc_cast<NSNumber>(valueForProperty("numberOfSegments"));
    // A value that is missing or not a number counts as no segments.
    return number ? static_cast<NSUInteger>(number->unsignedLongLongValue()) : 0;
}

NSInteger BVSegmentedControl::selectedSegmentIndex()
{
    return integerForProperty("selectedSegmentIndex");
}

bool BVSegmentedControl::momentary()
{
    return boolForProperty("momentary");
}

void BVSegmentedControl::setSelectedSegmentIndex(NSInteger index)
{
    onMainWith<UISegmentedControl>([&](UISegmentedControl* control) { control->setSelectedSegmentIndex(index); });
}

Ref<NSArray> BVSegmentedControl::selectionItems()
{
    // Filled only by the block, so each early return inside it leads to an empty array, never
    // null.
    std::vector<Ref<NSObject>> items;
    onMainWithView([&](UIView* control) {
        Ref<NSArray> segments;
        // Key-value coding raises for a key the object does not have, and "_segments" is private
        // and may be absent; catching it turns that into an empty list.
        try {
            segments = objc_cast<NSArray>(control->valueForKey("_segments"));
        } catch (const NSException&) {
            return;
        }
        if (!segments)
            return;
        NSInteger index = 0;
        for (const auto& candidate : *segments) {
            auto item = make<BVSegment>();
            // The index advances for each entry, even one that is no UISegment. With three entries
            // of which the second fails the cast, the items still carry 0, 1 and 2; item 1 has a
            // null segment, and selecting it does nothing. Each item also holds a strong reference
            // to this wrapper, so it stays usable after the caller lets the wrapper go.
            item->initWithSegmentedControl(this, objc_cast<UISegment>(candidate.get()), index++);
            items.push_back(item);
        }
    });
    return NSArray::arrayWithObjects(std::move(items));
}

void BVSegmentedControl::describe(objc::ClassBuilder<BVSegmentedControl>& builder)
{
    builder.adopts<BVSelectionAutomation>();
    builder.classMethod<&BVSegmentedControl::canWrapViewType>("canWrapViewType:");
}
