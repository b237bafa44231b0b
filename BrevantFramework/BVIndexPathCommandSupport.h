#pragma once

#include "BVAnnotation.h"
#include "BVAutomationHandler.h"
#include "BVQuery.h"
#include "BVVirtualizedAnnotationView.h"
#include "Dispatch.h"
#include "NSIndexPath.h"
#include "UIView.h"

// Shared steps of the commands that name a row or item by index path.
namespace BVIndexPathCommands {

// The position these commands scroll and select with on their own: the
// middle of a table, centred vertically in a collection view.
inline constexpr long kOwnScrollPosition = 2;

// Table positions: none, top, middle, bottom.
inline bool isValidTableScrollPosition(long position)
{
    return position >= 0 && position <= 3;
}

// Collection positions are flags: at most one vertical (top, centred,
// bottom) and at most one horizontal (left, centred, right), nothing else.
inline bool isValidCollectionScrollPosition(unsigned long position)
{
    constexpr unsigned long vertical = 1 | 2 | 4;
    constexpr unsigned long horizontal = 8 | 16 | 32;
    auto atMostOne = [](unsigned long bits) { return (bits & (bits - 1)) == 0; };
    return (position & ~(vertical | horizontal)) == 0 && atMostOne(position & vertical) && atMostOne(position & horizontal);
}

// Hands the row's or item's rectangle (the whole view's bounds when the
// wrapper cannot say where it lies) to the hub's overlay.
inline void outline(BVQuery* queryable, NSIndexPath* indexPath)
{
    Ref<BVAnnotation> annotation = BVAutomationHandler::annotationService();
    Ref<UIView> view = queryable ? queryable->view() : nullptr;
    if (!annotation || !view)
        return;
    CGRect rect = CGRectZero;
    if (auto* virtualized = conformsTo<BVVirtualizedAnnotationView>(queryable))
        rect = virtualized->annotationRectForIndexPath(indexPath);
    else
        dispatch_main_thread([&] { rect = view->bounds(); });
    annotation->annotateRect(rect, view.get());
}

}
