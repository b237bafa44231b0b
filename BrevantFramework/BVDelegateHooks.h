#pragma once

#include "NSArray.h"
#include "NSIndexPath.h"

// The views whose delegates the recorder hooks.
enum class BVDelegateViewKind {
    Table,
    Collection,
    TextView,
    TextField,
    Picker,
    SearchBar,
};

// Recording hooks on delegates (BVMethodHook). A hooked view class's
// `setDelegate:` first hooks the delegate's class (once per class): each
// delegate method of the view kind. While recording is on, a hook reports
// its event for a recordable control before the delegate's own method runs;
// the delegate's own method always runs, and its answer is returned. A
// delegate subclass hooked before its superclass, whose method sends to
// super, runs each implementation once and reports once. Main thread only.
namespace BVDelegateHooks {

// Hooks `setDelegate:` of `viewClass` for delegates of `kind`. The UIKit
// classes are hooked at class load; answers whether the class is hooked
// (a second call for the same class changes nothing).
bool installOnViewClass(Class* viewClass, BVDelegateViewKind kind);
// What `bvSetDelegate:` does before the view's own `setDelegate:`: hooks
// the delegate's class unless it already answers the kind's marker. Nil
// installs nothing.
void installHooks(NSObject* delegate, BVDelegateViewKind kind);

// The lowest row of the lowest section among the paths; nil for none.
Ref<NSIndexPath> firstVisibleRowForIndexPaths(NSArray* indexPaths);
Ref<NSIndexPath> firstVisibleItemForIndexPaths(NSArray* indexPaths);

}
