/*
 * Supplies the built-in translators and command classes through the two out-parameter calls of the
 * recording extension protocol. The two lists work differently: translators are handed over as
 * live objects whose order decides which one gets an event, while commands are handed over as
 * classes. Both calls overwrite what the caller passed in and report success without any failing
 * path. A new control translator or command has to be entered here to become part of what this
 * extension offers.
 */
#include "BVUIKitRecordingExtension.h"

#include "BVAutomateWebDescriptor.h"
#include "BVDragCellToIndexPathDescriptor.h"
#include "BVDragDescriptor.h"
#include "BVElementExistsDescriptor.h"
#include "BVElementVisibleDescriptor.h"
#include "BVGetElementsAutomationHandler.h"
#include "BVGetValueDescriptor.h"
#include "BVHighlightElementDescriptor.h"
#include "BVKeyboardDescriptor.h"
#include "BVPickDescriptor.h"
#include "BVPinchDescriptor.h"
#include "BVRotateDescriptor.h"
#include "BVScreenshotDescriptor.h"
#include "BVScrollToItemDescriptor.h"
#include "BVScrollToRowDescriptor.h"
#include "BVSelectItemDescriptor.h"
#include "BVSelectRowDescriptor.h"
#include "BVSelectionDescriptor.h"
#include "BVSetDateDescriptor.h"
#include "BVSetRangeValueDescriptor.h"
#include "BVSetTextDescriptor.h"
#include "BVSubscribeAutomationHandler.h"
#include "BVSwipeDescriptor.h"
#include "BVTapDescriptor.h"
#include "BVToggleDescriptor.h"
#include "BVTouchesDescriptor.h"
#include "BVTypeStringDescriptor.h"
#include "BVUnsubscribeAutomationHandler.h"
#include "ClassBuilder.h"
#include "UIAlertTranslator.h"
#include "UIButtonTranslator.h"
#include "UICollectionViewTranslator.h"
#include "UIControlTranslator.h"
#include "UIDatePickerTranslator.h"
#include "UIKeyboardTranslator.h"
#include "UILabelTranslator.h"
#include "UINavigationBarTranslator.h"
#include "UIPageControlTranslator.h"
#include "UIPickerViewTranslator.h"
#include "UISearchBarTranslator.h"
#include "UISegmentedControlTranslator.h"
#include "UISliderTranslator.h"
#include "UIStepperTranslator.h"
#include "UISwitchTranslator.h"
#include "UITabBarTranslator.h"
#include "UITableViewCellDeleteConfirmationControlTranslator.h"
#include "UITableViewCellEditControlTranslator.h"
#include "UITableViewHeaderFooterViewTranslator.h"
#include "UITableViewTranslator.h"
#include "UITextFieldTranslator.h"
#include "UITextViewTranslator.h"
#include "UIToolbarTranslator.h"
#include "UIViewTranslator.h"

// The translators are made anew on each call, and some keep state between events: the button
// translator, for one, remembers the touch it is following. Two lists obtained from separate calls
// therefore share no half-finished touch.
OBJC_IMPLEMENT_CLASS(BVUIKitRecordingExtension)

bool BVUIKitRecordingExtension::translators(Ref<NSArray>* outTranslators)
{
    // The first translator that takes an event wins: labels are swallowed
    // first, the keyboard sees key touches before the text controls, a search
    // bar's field goes to the search bar before the text field, date pickers
    // and pickers come before tables (their wheels are tables), cell
    // accessories and headers before their table, and the fallback last.
    *outTranslators = NSArray::arrayWithObjects({
        make<UILabelTranslator>(),
        make<UIButtonTranslator>(),
        make<UIKeyboardTranslator>(),
        make<UISearchBarTranslator>(),
        make<UITextViewTranslator>(),
        make<UITextFieldTranslator>(),
        make<UISliderTranslator>(),
        make<UIStepperTranslator>(),
        make<UISwitchTranslator>(),
        make<UIDatePickerTranslator>(),
        make<UIPickerViewTranslator>(),
        make<UISegmentedControlTranslator>(),
        make<UIPageControlTranslator>(),
        make<UINavigationBarTranslator>(),
        make<UIToolbarTranslator>(),
        make<UITabBarTranslator>(),
        make<UIAlertTranslator>(),
        make<UITableViewCellEditControlTranslator>(),
        make<UITableViewCellDeleteConfirmationControlTranslator>(),
        make<UITableViewHeaderFooterViewTranslator>(),
        make<UICollectionViewTranslator>(),
        make<UITableViewTranslator>(),
        make<UIControlTranslator>(),
        make<UIViewTranslator>(),
    });
    // Position matters for nested views as well. A touch whose view is a button inside a table
    // cell is taken by the button translator, well before the table translator could read it as a
    // row. In the same way the general control translator stands behind the translators for
    // particular controls, so that it gets only what they turned down. Put a new translator ahead
    // of any broader one that would also accept its views.
    return true;
}

// Hands out class objects, not instances. The command string is not repeated here: a handler class
// carries it in its own "cmd" class method, as BVTypeStringDescriptor does with "ios.typeText".
// Adding a command thus takes the handler class with its "cmd" and one entry in this list. The
// assignment replaces the vector's contents, so a caller that gathers types from several
// extensions needs a separate vector for each call.
bool BVUIKitRecordingExtension::automationHandlerTypes(std::vector<Class*>* outTypes)
{
    *outTypes = {
        BVScreenshotDescriptor::staticClass(),
        BVAutomateWebDescriptor::staticClass(),
        BVGetValueDescriptor::staticClass(),
        BVElementExistsDescriptor::staticClass(),
        BVElementVisibleDescriptor::staticClass(),
        BVGetElementsAutomationHandler::staticClass(),
        BVHighlightElementDescriptor::staticClass(),
        BVSubscribeAutomationHandler::staticClass(),
        BVUnsubscribeAutomationHandler::staticClass(),
        BVTapDescriptor::staticClass(),
        BVPinchDescriptor::staticClass(),
        BVSwipeDescriptor::staticClass(),
        BVDragDescriptor::staticClass(),
        BVRotateDescriptor::staticClass(),
        BVScrollToRowDescriptor::staticClass(),
        BVSelectRowDescriptor::staticClass(),
        BVDragCellToIndexPathDescriptor::staticClass(),
        BVToggleDescriptor::staticClass(),
        BVSetRangeValueDescriptor::staticClass(),
        BVSelectionDescriptor::staticClass(),
        BVSetTextDescriptor::staticClass(),
        BVTypeStringDescriptor::staticClass(),
        BVScrollToItemDescriptor::staticClass(),
        BVSelectItemDescriptor::staticClass(),
        BVKeyboardDescriptor::staticClass(),
        BVPickDescriptor::staticClass(),
        BVSetDateDescriptor::staticClass(),
        BVTouchesDescriptor::staticClass(),
    };
    return true;
}

void BVUIKitRecordingExtension::describe(objc::ClassBuilder<BVUIKitRecordingExtension>& builder)
{
    // Enters the protocol in the runtime class; the C++ base class only gives the virtual methods.
    builder.adopts<BVRecordingExtension>();
}
