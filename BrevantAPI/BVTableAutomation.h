/*
 * Lets callers drive a table by index path: check a row, scroll to it, select it or drag it.
 */
#pragma once

#include "Ref.h"
#include "Runtime.h"

class NSError;
class NSIndexPath;

// Scroll positions are the table's own values, passed on unchanged.
struct BVTableAutomation {
    OBJC_PROTOCOL(BVTableAutomation)
    virtual ~BVTableAutomation() = default;
    virtual bool cellExistsAtIndexPath(NSIndexPath* indexPath) = 0;
    virtual bool scrollToRowAtIndexPath(NSIndexPath* indexPath, long scrollPosition) = 0;
    virtual bool selectRowAtIndexPath(NSIndexPath* indexPath, long scrollPosition) = 0;
    // Only the drag can explain a failure; the other calls answer with their bool alone.
    virtual bool dragCellAtIndexPath(NSIndexPath* from, NSIndexPath* to, Ref<NSError>* error) = 0;
};
