#pragma once

#include "UIView.h"

#include <string>

// Which views the agent may search, list and record, and where a view sits
// among view controllers. Main thread only.
namespace BVExtend {

// NO for a "UIClassicWindow" (or a view inside one) and for a
// "UIStatusBarBreadcrumbItemView"; searches skip such a view's whole subtree.
bool isRecordable(UIView* self);

// The recordable view under `point` (receiver's coordinates): UIKit's hit test
// that also ignores what the agent does not record.
UIView* bvHitTest(UIView* self, CGPoint point, UIEvent* event);

// "/Outer/Inner" for the view controllers on the view's responder chain,
// outermost first; empty when there is none.
std::string responderChain(UIView* self);

}
