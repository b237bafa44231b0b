#pragma once

#include "NSArray.h"
#include "UIView.h"

// Ancestor and descendant search by class, and whether a view counts as
// visible and interactive for automation. "Of a class" means an instance of
// the class or of a subclass. Main thread only.
namespace BVHierarchy {

// The receiver or its nearest ancestor of the class; null past the top.
UIView* bvSuperviewOfType(UIView* self, const Class* cls);
// Every view of the class in the receiver's subtree, receiver first, then
// depth-first pre-order with siblings back to front.
Ref<NSArray> bvSubviewsOfType(UIView* self, const Class* cls);
UIView* bvFirstSubviewOfType(UIView* self, const Class* cls);

// A window is visible when it is the key window. Any other view must be in
// the key window (or the text-effects or status-bar window), overlap its
// window's frame, and neither it nor an ancestor below the top may be hidden,
// fully transparent, or wholly covered by a shown, interaction-enabled sibling
// in front of it. Clipping is not considered.
bool bvIsVisible(UIView* self);
// User interaction on for the view and every ancestor.
bool bvIsInteractive(UIView* self);

}
