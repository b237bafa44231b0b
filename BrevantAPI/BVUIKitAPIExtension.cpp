/*
 * Supplies the built-in wrapper classes as three ordered lists: values, views and HTML elements.
 * The lists are searched from the front and the first class that accepts wins, so position decides
 * which wrapper an object gets. Adding a class means choosing its place as well as naming it: it
 * belongs ahead of any class that would also accept the same object.
 */
#include "BVUIKitAPIExtension.h"

#include "BVBooleanValue.h"
#include "BVButton.h"
#include "BVCollectionView.h"
#include "BVCollectionViewCell.h"
#include "BVColorValue.h"
#include "BVControl.h"
#include "BVDatePicker.h"
#include "BVDateValue.h"
#include "BVEdgeInsetsValue.h"
#include "BVFontValue.h"
#include "BVHtmlAnchor.h"
#include "BVHtmlAudio.h"
#include "BVHtmlButton.h"
#include "BVHtmlDiv.h"
#include "BVHtmlForm.h"
#include "BVHtmlFrame.h"
#include "BVHtmlIFrame.h"
#include "BVHtmlImage.h"
#include "BVHtmlInput.h"
#include "BVHtmlOption.h"
#include "BVHtmlSelect.h"
#include "BVHtmlTable.h"
#include "BVKeyboard.h"
#include "BVLabel.h"
#include "BVNavigationBar.h"
#include "BVNumberValue.h"
#include "BVPageControl.h"
#include "BVPickerView.h"
#include "BVPointValue.h"
#include "BVRectValue.h"
#include "BVScrollView.h"
#include "BVSearchBar.h"
#include "BVSegmentedControl.h"
#include "BVSizeValue.h"
#include "BVSlider.h"
#include "BVStepper.h"
#include "BVStringValue.h"
#include "BVSwitch.h"
#include "BVTabBar.h"
#include "BVTableView.h"
#include "BVTableViewCell.h"
#include "BVTableViewCellDeleteConfirmationControl.h"
#include "BVTableViewCellEditControl.h"
#include "BVTextField.h"
#include "BVTextView.h"
#include "BVToolbar.h"
#include "BVView.h"
#include "BVWebView.h"
#include "ClassBuilder.h"

// The list methods below share no state and build their lists afresh on each call, so they can be
// called in any order and repeatedly.
OBJC_IMPLEMENT_CLASS(BVUIKitAPIExtension)

bool BVUIKitAPIExtension::valueTypes(std::vector<Class*>* outTypes)
{
    // The boolean class before the number class: a boolean number is a boolean.
    *outTypes = {
        BVStringValue::staticClass(),
        BVBooleanValue::staticClass(),
        BVNumberValue::staticClass(),
        BVColorValue::staticClass(),
        BVPointValue::staticClass(),
        BVRectValue::staticClass(),
        BVSizeValue::staticClass(),
        BVDateValue::staticClass(),
        BVFontValue::staticClass(),
        BVEdgeInsetsValue::staticClass(),
    };
    // The assignment replaced whatever the vector held, so a caller that merges several extensions
    // needs a separate vector for each call. The pointer must not be null.
    return true;
}

// A UIButton is also a UIControl and a UIView, so three wrappers here could fit it. BVButton
// stands second and is met first; were BVControl moved above it, buttons would get the general
// wrapper and lose what BVButton adds. The same holds for a UITextView, which must meet BVTextView
// before BVScrollView.
bool BVUIKitAPIExtension::viewTypes(std::vector<Class*>* outTypes)
{
    // Text, collection and table views are scroll views and every family is
    // a control: their wrappers stand before BVScrollView and BVControl.
    *outTypes = {
        BVWebView::staticClass(),
        BVButton::staticClass(),
        BVSlider::staticClass(),
        BVStepper::staticClass(),
        BVSearchBar::staticClass(),
        BVTextField::staticClass(),
        BVTextView::staticClass(),
        BVCollectionView::staticClass(),
        BVCollectionViewCell::staticClass(),
        BVTableViewCellEditControl::staticClass(),
        BVTableViewCellDeleteConfirmationControl::staticClass(),
        BVTableViewCell::staticClass(),
        BVTableView::staticClass(),
        BVNavigationBar::staticClass(),
        BVKeyboard::staticClass(),
        BVSwitch::staticClass(),
        BVLabel::staticClass(),
        BVDatePicker::staticClass(),
        BVPickerView::staticClass(),
        BVSegmentedControl::staticClass(),
        BVPageControl::staticClass(),
        BVToolbar::staticClass(),
        BVTabBar::staticClass(),
        BVScrollView::staticClass(),
        BVControl::staticClass(),
        BVView::staticClass(),
    };
    // BVView closes the list as the most general wrapper. A new view wrapper goes above the
    // wrappers of its view's superclasses, and so above BVView.
    return true;
}

// Works on page elements instead of native views, with the same first-match rule. A new element
// class placed after BVHtmlControl would not be reached.
bool BVUIKitAPIExtension::htmlControlTypes(std::vector<Class*>* outTypes)
{
    // The plain element claims every tag, so it comes last.
    *outTypes = {
        BVHtmlAnchor::staticClass(),
        BVHtmlAudio::staticClass(),
        BVHtmlButton::staticClass(),
        BVHtmlDiv::staticClass(),
        BVHtmlForm::staticClass(),
        BVHtmlFrame::staticClass(),
        BVHtmlIFrame::staticClass(),
        BVHtmlImage::staticClass(),
        BVHtmlInput::staticClass(),
        BVHtmlOption::staticClass(),
        BVHtmlSelect::staticClass(),
        BVHtmlTable::staticClass(),
        BVHtmlControl::staticClass(),
    };
    // As with the other lists, earlier contents of the vector are gone by now.
    return true;
}

void BVUIKitAPIExtension::describe(objc::ClassBuilder<BVUIKitAPIExtension>& builder)
{
    // Deriving from BVAPIExtension in C++ does not by itself tell the runtime; this entry records
    // the conformance there.
    builder.adopts<BVAPIExtension>();
}
