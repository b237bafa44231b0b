/*
 * Records what a user does in UIKit views by hooking their delegates. At load, setDelegate: is
 * hooked on the view classes the process has; when a delegate is then set, installHooks hooks that
 * delegate's class for the kind of view; from then on the hooked delegate methods run a report
 * function, which builds an event and hands it to the translation service. The table behind
 * viewKinds drives all of this, and its lists of hooked view classes, filled by
 * installOnViewClass, also decide whether a scrolling view is a table or a collection. Events are
 * dropped while the service is not translating.
 */
#include "BVDelegateHooks.h"

#include "BVCollectionEvent.h"
#include "BVMethodHook.h"
#include "BVPickerValueChangedEvent.h"
#include "BVTableEvent.h"
#include "BVTextEvent.h"
#include "BVTranslation.h"
#include "Brevant.h"
#include "MessageSend.h"
#include "NSError.h"
#include "NSException.h"
#include "NSLog.h"
#include "NSRange.h"
#include "UICollectionView.h"
#include "UICollectionViewDelegate.h"
#include "UIPickerView.h"
#include "UIPickerViewDelegate.h"
#include "UIScrollView.h"
#include "UISearchBar.h"
#include "UISearchBarDelegate.h"
#include "UITableView.h"
#include "UITableViewDelegate.h"
#include "UITextField.h"
#include "UITextFieldDelegate.h"
#include "UITextView.h"
#include "UITextViewDelegate.h"
#include "UIView+BVExtend.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

using Kind = BVDelegateViewKind;

namespace {

// The control as a view to report on, when recording is on and it is recordable.
BVTranslation* recordingService()
{
    Brevant* hub = Brevant::existingBrevant();
    BVTranslation* translation = hub ? hub->translationService() : nullptr;
    // Asked afresh for each report, so starting or stopping translation takes effect on hooks that
    // are already installed.
    return translation && translation->isTranslating() ? translation : nullptr;
}

UIView* recordedControl(NSObject* control)
{
    auto* view = objc_cast<UIView>(control);
    if (!view || !recordingService() || !BVExtend::isRecordable(view))
        return nullptr;
    return view;
}

void report(BVEvent* event)
{
    // The service is looked up again rather than passed along, so an event is dropped if recording
    // ended after the control was checked.
    if (BVTranslation* translation = recordingService())
        translation->reportCustomEvent(event);
}

// Declared ahead because reportScroll needs it, while its definition depends on the ViewKind table
// further down.
bool isKindOfHookedView(UIView* view, Kind kind);

enum class ScrollMoment { WillBeginDragging, DidEndScrolling };

void reportScroll(NSObject* scrollView, ScrollMoment moment)
{
    UIView* view = recordedControl(scrollView);
    if (!view)
        return;
    bool table = isKindOfHookedView(view, Kind::Table);
    // One delegate can also serve a plain scroll view, which sends the same drag methods; such a
    // view has no index path to record and is left out.
    if (!table && !isKindOfHookedView(view, Kind::Collection))
        return;
    // Tables and collections name their list of visible paths differently. A view that does not
    // answer the selector is treated like one with nothing visible.
    SEL visibleSelector = table ? "indexPathsForVisibleRows"_sel : "indexPathsForVisibleItems"_sel;
    Ref<NSArray> visible = view->respondsToSelector(visibleSelector) ? msgSend<Ref<NSArray>>(view, visibleSelector) : nullptr;
    Ref<NSIndexPath> first = table ? BVDelegateHooks::firstVisibleRowForIndexPaths(visible.get())
                                   : BVDelegateHooks::firstVisibleItemForIndexPaths(visible.get());
    // An empty list has no row to scroll to.
    if (!first)
        return;
    bool begins = moment == ScrollMoment::WillBeginDragging;
    if (table) {
        auto event = make<BVTableEvent>(view, begins ? BVEventSubtypeTableWillBeginDragging : BVEventSubtypeTableDidEndScrolling);
        event->setIndexPath(first.get());
        report(event.get());
    } else {
        auto event = make<BVCollectionEvent>(view, begins ? BVEventSubtypeCollectionWillBeginDragging : BVEventSubtypeCollectionDidEndScrolling);
        event->setIndexPath(first.get());
        report(event.get());
    }
}

// What each hook reports before the delegate's own method runs; a send to
// super from that method reports nothing again (BVMethodHook).

void reportTableSelection(NSObject*, NSObject* tableView, NSObject* indexPath)
{
    if (UIView* view = recordedControl(tableView)) {
        auto event = make<BVTableEvent>(view, BVEventSubtypeTableDidSelectRowAtIndexPath);
        // An argument that is not an index path leaves the event's path null; the selection is
        // still reported.
        event->setIndexPath(objc_cast<NSIndexPath>(indexPath));
        report(event.get());
    }
}

void reportCollectionSelection(NSObject*, NSObject* collectionView, NSObject* indexPath)
{
    if (UIView* view = recordedControl(collectionView)) {
        auto event = make<BVCollectionEvent>(view, BVEventSubtypeCollectionDidSelectItemAtIndexPath);
        event->setIndexPath(objc_cast<NSIndexPath>(indexPath));
        report(event.get());
    }
}

void reportWillBeginDragging(NSObject*, NSObject* scrollView)
{
    NSLog("scrollViewWillBeginDragging:");
    reportScroll(scrollView, ScrollMoment::WillBeginDragging);
}

void reportDidEndDragging(NSObject*, NSObject* scrollView, bool decelerate)
{
    NSLog("bvScrollViewDidEndDragging:willDecelerate:");
    // With `decelerate` true the content is still moving, and reportDidEndDecelerating reports the
    // end later. Reporting here as well would record two ends for one scroll.
    if (!decelerate)
        reportScroll(scrollView, ScrollMoment::DidEndScrolling);
}

void reportDidEndDecelerating(NSObject*, NSObject* scrollView)
{
    NSLog("bvScrollViewDidEndDecelerating:");
    reportScroll(scrollView, ScrollMoment::DidEndScrolling);
}

void reportValueChanged(NSObject* control)
{
    if (UIView* view = recordedControl(control))
        report(make<BVEvent>(view, BVEventTypeValueChanged, BVEventSubtypeNone).get());
}

void reportTextViewChange(NSObject*, NSObject* textView)
{
    reportValueChanged(textView);
}

std::string textOf(UIView* view)
{
    // The text is read by key because the view is only known as a UIView. A class without that key
    // raises an exception, which counts as empty text.
    try {
        if (auto* text = objc_cast<NSString>(view->valueForKey("text").get()))
            return text->UTF8String();
    } catch (const NSException&) {
    }
    return {};
}

void reportTyping(NSObject*, NSObject* textField, NSRange, NSObject* replacement)
{
    if (UIView* view = recordedControl(textField)) {
        // The delegate is asked before the field changes, so the field still holds the old text
        // and the typed part is added to it: "ab" in the field and "c" typed give an event with
        // "abc".
        auto* typed = objc_cast<NSString>(replacement);
        std::string text = typed ? typed->UTF8String() : std::string();
        // The return key is not typing.
        if (text != "\n")
            report(make<BVTextEvent>(view, textOf(view) + text).get());
    }
}

void reportPickerSelection(NSObject*, NSObject* pickerView, long row, long component)
{
    if (UIView* view = recordedControl(pickerView))
        report(make<BVPickerValueChangedEvent>(view, row, component).get());
}

void reportSearchChange(NSObject*, NSObject* searchBar, NSObject*)
{
    // The new text is not passed on; the event only says that the value changed.
    reportValueChanged(searchBar);
}

// One hooked delegate method, with the line logged when a delegate lacks it
// and is given an empty one (a text field's question answers YES).
template<auto Member, auto Report, auto Fallback = nullptr>
BVMethodHook::DelegateMethod recorded(const char* missingLine)
{
    // The report function is a template argument, so each pairing of delegate method and report
    // becomes a hook type of its own and nothing has to be looked up when it runs.
    return { BVMethodHook::method<BVMethodHook::ProtocolHook<Member, Report, Fallback>>(), missingLine };
}

std::vector<BVMethodHook::DelegateMethod> withScrollMethods(std::vector<BVMethodHook::DelegateMethod> methods)
{
    // Table and collection delegates are scroll view delegates as well, so both kinds get these
    // three methods on top of their selection method.
    methods.push_back(recorded<&UIScrollViewDelegate::scrollViewWillBeginDragging, &reportWillBeginDragging>(
        "UIScrollView delegate missing -scrollViewWillBeginDragging: method ... Adding it."));
    methods.push_back(recorded<&UIScrollViewDelegate::scrollViewDidEndDragging, &reportDidEndDragging>(
        "UIScrollView delegate missing -scrollViewDidEndDragging:willDecelerate: method ... Adding it."));
    methods.push_back(recorded<&UIScrollViewDelegate::scrollViewDidEndDecelerating, &reportDidEndDecelerating>(
        "UIScrollView delegate missing -scrollViewDidEndDecelerating: method ... Adding it."));
    return methods;
}

// What `setDelegate:` of a hooked view class does first: hooks the delegate's class.
template<Kind K>
void hookNewDelegate(NSObject*, NSObject* delegate)
{
    BVDelegateHooks::installHooks(delegate, K);
}

// hookNewDelegate is given only the view and the new delegate, so the kind has to travel as a
// template argument, with one instance for each kind.
template<Kind K>
BVMethodHook::Method setDelegateHook()
{
    return BVMethodHook::method<BVMethodHook::Hook<BVMethodHook::Named<"setDelegate:">, void(NSObject*), &hookNewDelegate<K>>>();
}

// Everything about one kind of view, in the order of BVDelegateViewKind.
struct ViewKind {
    // Has to equal the entry's position in the list, as viewKind uses it as the index.
    Kind kind;
    const char* viewName;
    const char* loadLine;
    // Name of the selector that marks a delegate class as hooked for this kind; installHooks skips
    // a delegate that answers to it.
    const char* marker;
    // A format with one %@, filled with the error.
    const char* setDelegateErrorLine;
    BVMethodHook::Method setDelegate;
    // The delegate methods to hook, each with the line to log when the delegate lacks it.
    std::vector<BVMethodHook::DelegateMethod> methods;
    // The view classes hooked so far.
    std::vector<Class*> viewClasses;
};

// Builds the table with the lists of hooked view classes still empty. Only the text field entry
// passes a fallback value: its method answers whether an edit may happen, and a delegate that
// never had the method must go on allowing it.
std::vector<ViewKind> makeViewKinds()
{
    // clang-format off
    std::vector<ViewKind> kinds {
        { Kind::Table, "UITableView", "+[UITableView (BVTableView) load]", "bvSwizzledUITableViewDelegate:",
            "Error swizzling -[UITableView setDelegate:]: %@", setDelegateHook<Kind::Table>(),
            withScrollMethods({ recorded<&UITableViewDelegate::tableViewDidSelectRowAtIndexPath, &reportTableSelection>(
                "UITableView delegate missing -tableView:didSelectRowAtIndexPath: method ... Adding it.") }), {} },
        { Kind::Collection, "UICollectionView", "+[UICollectionView (BVCollectionView) load]", "bvSwizzledUICollectionViewDelegate:",
            "Error swizzling -[UICollectionView setDelegate:]: %@", setDelegateHook<Kind::Collection>(),
            withScrollMethods({ recorded<&UICollectionViewDelegate::collectionViewDidSelectItemAtIndexPath, &reportCollectionSelection>(
                "UICollectionView delegate missing -collectionView:didSelectItemAtIndexPath: method ... Adding it.") }), {} },
        { Kind::TextView, "UITextView", "+[UITextView (BVTextView) load]", "bvSwizzledUITextViewDelegate:",
            "Error swizzling -[UITextView setDelegate:]: %@", setDelegateHook<Kind::TextView>(),
            { recorded<&UITextViewDelegate::textViewDidChange, &reportTextViewChange>(
                "UITextView delegate missing -textViewDidChange: method ... Adding it.") }, {} },
        { Kind::TextField, "UITextField", "+[UITextField (BVTextField) Load]", "bvSwizzledUITextFieldDelegate:",
            "Error swizzling -[UITextField setDelegate:]: %@", setDelegateHook<Kind::TextField>(),
            { recorded<&UITextFieldDelegate::textFieldShouldChangeCharacters, &reportTyping, true>(
                "UITextField delegate missing -textField:shouldChangeCharactersInRange: method ... Adding it.") }, {} },
        { Kind::Picker, "UIPickerView", "+[UIPickerView (BVPickerView) load]", "bvSwizzledUIPickerViewDelegate:",
            "Error swizzling -[UIPickerView setDelegate:]: %@", setDelegateHook<Kind::Picker>(),
            { recorded<&UIPickerViewDelegate::pickerViewDidSelectRow, &reportPickerSelection>(
                "UIPickerView delegate missing -pickerView:didSelectRow:inComponent: method ... Adding it.") }, {} },
        { Kind::SearchBar, "UISearchBar", "+[UISearchBar (BVSearchBar) load]", "bvSwizzledUISearchBarDelegate:",
            "Error swizzling - [UISearchBar setDelegate:]: %@", setDelegateHook<Kind::SearchBar>(),
            { recorded<&UISearchBarDelegate::searchBarTextDidChange, &reportSearchChange>(
                "UISearchBar delegate missing -searchBar:textDidChange: method ... Adding it.") }, {} },
    };
    // clang-format on
    for (size_t index = 0; index < kinds.size(); ++index) {
        // The entry at index 1 must be the kind whose value is 1, and so on. An entry out of place
        // would make viewKind return another kind's hooks and reports, so this stops at once
        // instead.
        if (kinds[index].kind != static_cast<Kind>(index))
            throw std::logic_error("the view kinds are listed out of order");
    }
    return kinds;
}

std::vector<ViewKind>& viewKinds()
{
    // Built on first use, so the load hook cannot meet it unbuilt, whatever the order of start-up
    // code. Callers share this one list and change it in place.
    static std::vector<ViewKind> kinds = makeViewKinds();
    return kinds;
}

ViewKind& viewKind(Kind kind)
{
    return viewKinds()[static_cast<size_t>(kind)];
}

bool isKindOfHookedView(UIView* view, Kind kind)
{
    const auto& classes = viewKind(kind).viewClasses;
    // Goes by the classes actually hooked, not by name: subclasses of a hooked class count, and
    // before any class of a kind is hooked no view belongs to it.
    return std::ranges::any_of(classes, [&](Class* cls) { return view->isKindOfClass(cls); });
}

Ref<NSIndexPath> firstVisible(NSArray* indexPaths)
{
    NSIndexPath* first = nullptr;
    if (!indexPaths)
        return nullptr;
    for (const Ref<NSObject>& object : *indexPaths) {
        auto* path = objc_cast<NSIndexPath>(object.get());
        if (!path)
            continue;
        // The list need not be sorted: the lowest section wins, then the lowest row. For the
        // section and row pairs (1, 0), (0, 5), (0, 2) `first` moves through all three and ends at
        // (0, 2).
        if (!first || path->section() < first->section() || (path->section() == first->section() && path->row() < first->row()))
            first = path;
    }
    // Until here the path is only borrowed from the array, which keeps it alive; the caller gets a
    // reference of its own. With no path in the list this is null.
    return Ref<NSIndexPath>(first);
}

}

namespace BVDelegateHooks {

bool installOnViewClass(Class* viewClass, Kind kind)
{
    if (!viewClass)
        return false;
    ViewKind& info = viewKind(kind);
    // A class already listed is not hooked a second time; the call just answers yes.
    if (std::ranges::find(info.viewClasses, viewClass) != info.viewClasses.end())
        return true;
    Ref<NSError> error;
    // A subclass of a hooked view class inherits the hook; one of another
    // kind's hooked class would report as that kind.
    if (class_getInstanceMethod(viewClass, BVMethodHook::keepingSelector("setDelegate:"_sel))) {
        // The runtime's look-up also searches superclasses, so getting here means the class or an
        // ancestor already carries a hook. A subclass of this kind's hooked class is not added to
        // the list, since isKindOfHookedView recognizes it through its ancestor.
        if (std::ranges::any_of(info.viewClasses, [&](Class* hooked) { return viewClass->isSubclassOfClass(hooked); }))
            return true;
        error = NSError::errorWithDescription("BVDelegateHooksErrorDomain", -1,
            viewClass->name() + " inherits the delegate hook of another kind of view");
        NSLog(info.setDelegateErrorLine, error);
        return false;
    }
    if (!BVMethodHook::install(viewClass, info.setDelegate, &error)) {
        NSLog(info.setDelegateErrorLine, error);
        return false;
    }
    // Listed only once the hook is in place. After a failed installation the class stays out, so
    // its views are not taken for this kind and a later call tries again.
    info.viewClasses.push_back(viewClass);
    return true;
}

void installHooks(NSObject* delegate, Kind kind)
{
    // Clearing a view's delegate arrives here as null. There is no class to hook then, and classes
    // hooked earlier stay as they are.
    if (!delegate)
        return;
    const ViewKind& info = viewKind(kind);
    // A class that inherits the marker counts as hooked too. The markers differ by kind, so one
    // object that is the delegate of both a table and a text field gets both sets of hooks.
    if (delegate->respondsToSelector(sel_registerName(info.marker)))
        return;
    Class* cls = delegate->isa();
    // The hooks go on the class rather than the object, so they affect its other instances as
    // well.
    BVMethodHook::installOnDelegateClass(cls, info.marker, info.methods);
    NSLog("%s delegate methods exchanged on %@.", info.viewName, NSString::create(cls->name()));
}

Ref<NSIndexPath> firstVisibleRowForIndexPaths(NSArray* indexPaths)
{
    return firstVisible(indexPaths);
}

// Shares the search with rows because an index path's item and row are the same second index.
Ref<NSIndexPath> firstVisibleItemForIndexPaths(NSArray* indexPaths)
{
    return firstVisible(indexPaths);
}

}

// The class-load hook of each UIKit view class the process has.
OBJC_LOAD_HOOK(installDelegateHooksOnUIKitViews)
{
    for (const ViewKind& info : viewKinds()) {
        // Looking the class up by name means a process without it merely skips that kind.
        Class* viewClass = NSClassFromString(info.viewName);
        if (!viewClass)
            continue;
        NSLog(info.loadLine);
        // The answer is not needed: a failure is logged inside, and the loop goes on to the other
        // kinds.
        BVDelegateHooks::installOnViewClass(viewClass, info.kind);
    }
}
