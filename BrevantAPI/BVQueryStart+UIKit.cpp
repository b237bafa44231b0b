/*
 * Turns a class name into a running query step below the start's parent. The public functions
 * differ only in the name they pass to one shared helper, which looks up the class, has the view
 * factory make a wrapper for it, runs the wrapper and hands it back. Nothing is kept between
 * calls, so two calls on one start give two separate steps.
 */
#include "BVQueryStart+UIKit.h"

#include "Runtime.h"

namespace BVQueryStartUIKit {

namespace {

// Unlike BVQueryStart::viewOfType, which returns what the run answers, this returns the step that
// was run, so the caller can go on using it when nothing matched.
Ref<BVView> typedStep(BVQueryStart* self, std::string_view className)
{
    // The start comes in as an ordinary argument, so null has to be caught before parentQuery() is
    // called on it.
    if (!self)
        return nullptr;
    Class* viewClass = NSClassFromString(className);
    if (!viewClass)
        return nullptr;
    // The factory answers a plain BVQuery; a step that is not a BVView becomes null in the cast
    // and is never run.
    Ref<BVView> wrapper = objc_cast<BVView>(BVQuery::newStepForViewType(viewClass, self->parentQuery()));
    if (!wrapper)
        return nullptr;
    // Run for its found views only; the run's own answer is not the starter's.
    wrapper->viewOfType(viewClass, false);
    return wrapper;
}

}

Ref<BVView> webView(BVQueryStart* self) { return typedStep(self, "UIWebView"); }
Ref<BVView> slider(BVQueryStart* self) { return typedStep(self, "UISlider"); }
Ref<BVView> stepper(BVQueryStart* self) { return typedStep(self, "UIStepper"); }
Ref<BVView> searchBar(BVQueryStart* self) { return typedStep(self, "UISearchBar"); }
Ref<BVView> textField(BVQueryStart* self) { return typedStep(self, "UITextField"); }
Ref<BVView> textView(BVQueryStart* self) { return typedStep(self, "UITextView"); }
Ref<BVView> switchControl(BVQueryStart* self) { return typedStep(self, "UISwitch"); }
Ref<BVView> button(BVQueryStart* self) { return typedStep(self, "UIButton"); }
Ref<BVView> label(BVQueryStart* self) { return typedStep(self, "UILabel"); }
// UIKeyboardLayoutStar is private to UIKit, so its name is the only way to reach it without a
// public header.
Ref<BVView> keyboard(BVQueryStart* self) { return typedStep(self, "UIKeyboardLayoutStar"); }
Ref<BVView> navigationBar(BVQueryStart* self) { return typedStep(self, "UINavigationBar"); }
Ref<BVView> datePicker(BVQueryStart* self) { return typedStep(self, "UIDatePicker"); }
Ref<BVView> pickerView(BVQueryStart* self) { return typedStep(self, "UIPickerView"); }
Ref<BVView> segmentedControl(BVQueryStart* self) { return typedStep(self, "UISegmentedControl"); }
Ref<BVView> pageControl(BVQueryStart* self) { return typedStep(self, "UIPageControl"); }
Ref<BVView> toolbar(BVQueryStart* self) { return typedStep(self, "UIToolbar"); }
Ref<BVView> tabBar(BVQueryStart* self) { return typedStep(self, "UITabBar"); }
Ref<BVView> tableViewCellEditControl(BVQueryStart* self) { return typedStep(self, "UITableViewCellEditControl"); }
Ref<BVView> tableViewCellDeleteConfirmationControl(BVQueryStart* self) { return typedStep(self, "UITableViewCellDeleteConfirmationControl"); }
Ref<BVView> collectionView(BVQueryStart* self) { return typedStep(self, "UICollectionView"); }
Ref<BVView> tableView(BVQueryStart* self) { return typedStep(self, "UITableView"); }
// The families overlap: UITableView, UICollectionView and UITextView are all kinds of
// UIScrollView, and typedStep does not ask for the exact class.
Ref<BVView> scrollView(BVQueryStart* self) { return typedStep(self, "UIScrollView"); }
Ref<BVView> control(BVQueryStart* self) { return typedStep(self, "UIControl"); }
Ref<BVView> view(BVQueryStart* self) { return typedStep(self, "UIView"); }

}
