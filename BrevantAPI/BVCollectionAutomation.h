#pragma once

#include "Runtime.h"

class NSIndexPath;

// Scroll positions are the collection view's own values, passed on unchanged.
struct BVCollectionAutomation {
    OBJC_PROTOCOL(BVCollectionAutomation)
    virtual ~BVCollectionAutomation() = default;
    virtual bool itemExistsAtIndexPath(NSIndexPath* indexPath) = 0;
    virtual bool scrollToItemAtIndexPath(NSIndexPath* indexPath, unsigned long scrollPosition) = 0;
    virtual bool selectItemAtIndexPath(NSIndexPath* indexPath, unsigned long scrollPosition) = 0;
};
