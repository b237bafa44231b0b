#pragma once

#include "BVQueryStart.h"
#include "BVView.h"

// Typed steps on a query start: one per UIKit control family. Each makes a
// wrapper step (from the view factory) for its view class below the start's
// parent step, runs it, and answers the wrapper itself, even when nothing was
// found (its view is then null). Each view class is looked up by name at every
// call, so a family whose class the running system lacks answers null, as
// does a class that no wrapper accepts.
namespace BVQueryStartUIKit {

Ref<BVView> webView(BVQueryStart* self);
Ref<BVView> slider(BVQueryStart* self);
Ref<BVView> stepper(BVQueryStart* self);
Ref<BVView> searchBar(BVQueryStart* self);
Ref<BVView> textField(BVQueryStart* self);
Ref<BVView> textView(BVQueryStart* self);
Ref<BVView> switchControl(BVQueryStart* self);
Ref<BVView> button(BVQueryStart* self);
Ref<BVView> label(BVQueryStart* self);
Ref<BVView> keyboard(BVQueryStart* self);
Ref<BVView> navigationBar(BVQueryStart* self);
Ref<BVView> datePicker(BVQueryStart* self);
Ref<BVView> pickerView(BVQueryStart* self);
Ref<BVView> segmentedControl(BVQueryStart* self);
Ref<BVView> pageControl(BVQueryStart* self);
Ref<BVView> toolbar(BVQueryStart* self);
Ref<BVView> tabBar(BVQueryStart* self);
Ref<BVView> tableViewCellEditControl(BVQueryStart* self);
Ref<BVView> tableViewCellDeleteConfirmationControl(BVQueryStart* self);
Ref<BVView> collectionView(BVQueryStart* self);
Ref<BVView> tableView(BVQueryStart* self);
Ref<BVView> scrollView(BVQueryStart* self);
Ref<BVView> control(BVQueryStart* self);
Ref<BVView> view(BVQueryStart* self);

}
