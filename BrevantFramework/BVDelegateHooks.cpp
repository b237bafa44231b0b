#include "BVDelegateHooks.h"

#include "BVCollectionEvent.h"
#include "BVPickerValueChangedEvent.h"
#include "BVSwizzledImpl.h"
#include "BVTableEvent.h"
#include "BVTextEvent.h"
#include "BVTranslation.h"
#include "Brevant.h"
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSError.h"
#include "NSException.h"
#include "NSLog.h"
#include "NSRange.h"
#include "UIView+BVExtend.h"

#include <algorithm>
#include <set>
#include <vector>

using Kind = BVDelegateViewKind;

namespace {

// Empty methods given to a delegate that lacks one, so the hook has an
// entry to take its place.
void tableViewDidSelectRowAtIndexPathImpl(NSObject*, SEL, NSObject*, NSObject*) { }
void collectionViewDidSelectRowAtIndexPathImpl(NSObject*, SEL, NSObject*, NSObject*) { }
void scrollViewWillBeginDraggingImpl(NSObject*, SEL, NSObject*) { }
void scrollViewDidEndDraggingWillDecelerateImpl(NSObject*, SEL, NSObject*, bool) { }
void scrollViewDidEndDeceleratingImpl(NSObject*, SEL, NSObject*) { }
void textViewDidChangeImpl(NSObject*, SEL, NSObject*) { }
bool textFieldShouldChangeCharacters(NSObject*, SEL, NSObject*, NSRange, NSObject*) { return true; }
void pickerViewDidSelectRowInComponentImpl(NSObject*, SEL, NSObject*, long, long) { }
void searchBarDidChangeImpl(NSObject*, SEL, NSObject*, NSObject*) { }

// Which hook entries run at the moment, innermost last. A hook reached again
// for the same delegate, selector and control, while a class above the one
// whose original runs is hooked, is a call to super from that original and
// goes on with the next hooked class above. With none hooked above, a send
// to super could not have reached a hook: the delegate's method asked again
// (typing that inserts text) and the call starts afresh.
struct Frame {
    NSObject* self;
    SEL selector;
    NSObject* control;
    Class* cls;
};
thread_local std::vector<Frame> t_frames;

// (class, delegate selector) pairs whose own entry is a hook.
std::set<std::pair<const Class*, SEL>>& hookedEntries()
{
    static std::set<std::pair<const Class*, SEL>> entries;
    return entries;
}

struct HookEntry {
    Class* cls { nullptr };
    bool nested { false };
};

Class* firstHookedClass(Class* start, SEL selector)
{
    for (Class* cls = start; cls; cls = cls->superclass()) {
        if (hookedEntries().contains({ cls, selector }))
            return cls;
    }
    return nullptr;
}

HookEntry enterHook(NSObject* self, SEL selector, NSObject* control)
{
    for (auto frame = t_frames.rbegin(); frame != t_frames.rend(); ++frame) {
        if (frame->self == self && frame->selector == selector && frame->control == control) {
            if (Class* above = firstHookedClass(frame->cls->superclass(), selector))
                return { above, true };
            break;
        }
    }
    return { firstHookedClass(self->isa(), selector), false };
}

// Runs the original that the entry's class keeps under the hook's selector,
// with the delegate method's selector. Without one it answers what an empty
// delegate method would (YES for the text field's question).
template<typename R, typename... A>
R callThrough(const HookEntry& entry, NSObject* self, SEL selector, SEL hook, NSObject* control, A... args)
{
    const objc::Method* original = entry.cls ? class_getInstanceMethod(entry.cls, hook) : nullptr;
    if (!original) {
        if constexpr (std::is_same_v<R, bool>)
            return true;
        else
            return R();
    }
    t_frames.push_back({ self, selector, control, entry.cls });
    struct Pop {
        ~Pop() { t_frames.pop_back(); }
    } pop;
    return objc::callMethod<R>(*original, entry.cls->name().c_str(), self, selector, control, args...);
}

// The control as a view to report on, when recording is on and it is recordable.
BVTranslation* recordingService()
{
    Brevant* hub = Brevant::existingBrevant();
    BVTranslation* translation = hub ? hub->translationService() : nullptr;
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
    if (BVTranslation* translation = recordingService())
        translation->reportCustomEvent(event);
}

struct DelegateMethod {
    const char* selector;
    const char* hook;
    objc::TypedImp hookImp;
    objc::TypedImp emptyImp;
    const char* missingLine;
    const char* errorLine;
};

struct KindInfo {
    const char* viewName;
    const char* marker;
    const char* setDelegateErrorLine;
    std::vector<DelegateMethod> methods;
    std::vector<Class*> viewClasses;
};

std::vector<KindInfo>& kinds();

bool isKindOfHookedView(UIView* view, Kind kind)
{
    const auto& classes = kinds()[static_cast<size_t>(kind)].viewClasses;
    return std::ranges::any_of(classes, [&](Class* cls) { return view->isKindOfClass(cls); });
}

enum class ScrollMoment { WillBeginDragging, DidEndScrolling };

void reportScroll(NSObject* scrollView, ScrollMoment moment)
{
    UIView* view = recordedControl(scrollView);
    if (!view)
        return;
    bool table = isKindOfHookedView(view, Kind::Table);
    if (!table && !isKindOfHookedView(view, Kind::Collection))
        return;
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

// The hooks, inherited by every object.

constexpr const char* kTableSelect = "tableView:didSelectRowAtIndexPath:";
constexpr const char* kCollectionSelect = "collectionView:didSelectItemAtIndexPath:";
constexpr const char* kWillBeginDragging = "scrollViewWillBeginDragging:";
constexpr const char* kDidEndDragging = "scrollViewDidEndDragging:willDecelerate:";
constexpr const char* kDidEndDecelerating = "scrollViewDidEndDecelerating:";
constexpr const char* kTextViewChange = "textViewDidChange:";
constexpr const char* kTextFieldChange = "textField:shouldChangeCharactersInRange:replacementString:";
constexpr const char* kPickerSelect = "pickerView:didSelectRow:inComponent:";
constexpr const char* kSearchBarChange = "searchBar:textDidChange:";

void bvTableViewDidSelectRowAtIndexPath(NSObject* self, SEL, NSObject* tableView, NSObject* indexPath)
{
    static const SEL selector = sel_registerName(kTableSelect);
    HookEntry entry = enterHook(self, selector, tableView);
    if (UIView* view = entry.nested ? nullptr : recordedControl(tableView)) {
        auto event = make<BVTableEvent>(view, BVEventSubtypeTableDidSelectRowAtIndexPath);
        event->setIndexPath(objc_cast<NSIndexPath>(indexPath));
        report(event.get());
    }
    callThrough<void>(entry, self, selector, "bvTableView:didSelectRowAtIndexPath:"_sel, tableView, indexPath);
}

void bvCollectionViewDidSelectItemAtIndexPath(NSObject* self, SEL, NSObject* collectionView, NSObject* indexPath)
{
    static const SEL selector = sel_registerName(kCollectionSelect);
    HookEntry entry = enterHook(self, selector, collectionView);
    if (UIView* view = entry.nested ? nullptr : recordedControl(collectionView)) {
        auto event = make<BVCollectionEvent>(view, BVEventSubtypeCollectionDidSelectItemAtIndexPath);
        event->setIndexPath(objc_cast<NSIndexPath>(indexPath));
        report(event.get());
    }
    callThrough<void>(entry, self, selector, "bvCollectionView:didSelectItemAtIndexPath:"_sel, collectionView, indexPath);
}

void bvScrollViewWillBeginDragging(NSObject* self, SEL, NSObject* scrollView)
{
    NSLog("scrollViewWillBeginDragging:");
    static const SEL selector = sel_registerName(kWillBeginDragging);
    HookEntry entry = enterHook(self, selector, scrollView);
    if (!entry.nested)
        reportScroll(scrollView, ScrollMoment::WillBeginDragging);
    callThrough<void>(entry, self, selector, "bvScrollViewWillBeginDragging:"_sel, scrollView);
}

void bvScrollViewDidEndDraggingWillDecelerate(NSObject* self, SEL, NSObject* scrollView, bool decelerate)
{
    NSLog("bvScrollViewDidEndDragging:willDecelerate:");
    static const SEL selector = sel_registerName(kDidEndDragging);
    HookEntry entry = enterHook(self, selector, scrollView);
    if (!entry.nested && !decelerate)
        reportScroll(scrollView, ScrollMoment::DidEndScrolling);
    callThrough<void>(entry, self, selector, "bvScrollViewDidEndDragging:willDecelerate:"_sel, scrollView, decelerate);
}

void bvScrollViewDidEndDecelerating(NSObject* self, SEL, NSObject* scrollView)
{
    NSLog("bvScrollViewDidEndDecelerating:");
    static const SEL selector = sel_registerName(kDidEndDecelerating);
    HookEntry entry = enterHook(self, selector, scrollView);
    if (!entry.nested)
        reportScroll(scrollView, ScrollMoment::DidEndScrolling);
    callThrough<void>(entry, self, selector, "bvScrollViewDidEndDecelerating:"_sel, scrollView);
}

void bvTextViewDidChange(NSObject* self, SEL, NSObject* textView)
{
    static const SEL selector = sel_registerName(kTextViewChange);
    HookEntry entry = enterHook(self, selector, textView);
    if (UIView* view = entry.nested ? nullptr : recordedControl(textView))
        report(make<BVEvent>(view, BVEventTypeValueChanged, BVEventSubtypeNone).get());
    callThrough<void>(entry, self, selector, "bvTextViewDidChange:"_sel, textView);
}

std::string textOf(UIView* view)
{
    try {
        if (auto* text = objc_cast<NSString>(view->valueForKey("text").get()))
            return text->UTF8String();
    } catch (const NSException&) {
    }
    return {};
}

bool bvTextFieldShouldChangeCharacters(NSObject* self, SEL, NSObject* textField, NSRange range, NSObject* replacement)
{
    static const SEL selector = sel_registerName(kTextFieldChange);
    HookEntry entry = enterHook(self, selector, textField);
    if (UIView* view = entry.nested ? nullptr : recordedControl(textField)) {
        auto* typed = objc_cast<NSString>(replacement);
        std::string text = typed ? typed->UTF8String() : std::string();
        // The return key is not typing.
        if (text != "\n")
            report(make<BVTextEvent>(view, textOf(view) + text).get());
    }
    return callThrough<bool>(entry, self, selector, "bvTextField:shouldChangeCharactersInRange:replacementString:"_sel, textField, range, replacement);
}

void bvPickerViewDidSelectRowInComponent(NSObject* self, SEL, NSObject* pickerView, long row, long component)
{
    static const SEL selector = sel_registerName(kPickerSelect);
    HookEntry entry = enterHook(self, selector, pickerView);
    if (UIView* view = entry.nested ? nullptr : recordedControl(pickerView))
        report(make<BVPickerValueChangedEvent>(view, row, component).get());
    callThrough<void>(entry, self, selector, "bvPickerView:didSelectRow:inComponent:"_sel, pickerView, row, component);
}

void bvSearchBarTextDidChange(NSObject* self, SEL, NSObject* searchBar, NSObject* text)
{
    static const SEL selector = sel_registerName(kSearchBarChange);
    HookEntry entry = enterHook(self, selector, searchBar);
    if (UIView* view = entry.nested ? nullptr : recordedControl(searchBar))
        report(make<BVEvent>(view, BVEventTypeValueChanged, BVEventSubtypeNone).get());
    callThrough<void>(entry, self, selector, "bvSearchBar:textDidChange:"_sel, searchBar, text);
}

std::vector<DelegateMethod> scrollMethods()
{
    return {
        { kWillBeginDragging, "bvScrollViewWillBeginDragging:", objc::imp(&bvScrollViewWillBeginDragging), objc::imp(&scrollViewWillBeginDraggingImpl),
            "UIScrollView delegate missing -scrollViewWillBeginDragging: method ... Adding it.", "Error swizzling -scrollViewWillBeginDragging: '%@'" },
        { kDidEndDragging, "bvScrollViewDidEndDragging:willDecelerate:", objc::imp(&bvScrollViewDidEndDraggingWillDecelerate),
            objc::imp(&scrollViewDidEndDraggingWillDecelerateImpl),
            "UIScrollView delegate missing -scrollViewDidEndDragging:willDecelerate: method ... Adding it.",
            "Error swizzling -scrollViewDidEndDragging:willDecelerate: '%@'" },
        { kDidEndDecelerating, "bvScrollViewDidEndDecelerating:", objc::imp(&bvScrollViewDidEndDecelerating), objc::imp(&scrollViewDidEndDeceleratingImpl),
            "UIScrollView delegate missing -scrollViewDidEndDecelerating: method ... Adding it.", "Error swizzling -scrollViewDidEndDecelerating: '%@'" },
    };
}

std::vector<DelegateMethod> withScrollMethods(DelegateMethod selection)
{
    std::vector<DelegateMethod> methods { selection };
    for (DelegateMethod& method : scrollMethods())
        methods.push_back(method);
    return methods;
}

std::vector<KindInfo> makeKinds()
{
    std::vector<KindInfo> list;
    list.push_back({ "UITableView", "bvSwizzledUITableViewDelegate:", "Error swizzling -[UITableView setDelegate:]: %@",
        withScrollMethods({ kTableSelect, "bvTableView:didSelectRowAtIndexPath:", objc::imp(&bvTableViewDidSelectRowAtIndexPath),
            objc::imp(&tableViewDidSelectRowAtIndexPathImpl), "UITableView delegate missing -tableView:didSelectRowAtIndexPath: method ... Adding it.",
            "Error swizzling -tableView:didSelectRowAtIndexPath: '%@'" }),
        {} });
    list.push_back({ "UICollectionView", "bvSwizzledUICollectionViewDelegate:", "Error swizzling -[UICollectionView setDelegate:]: %@",
        withScrollMethods({ kCollectionSelect, "bvCollectionView:didSelectItemAtIndexPath:", objc::imp(&bvCollectionViewDidSelectItemAtIndexPath),
            objc::imp(&collectionViewDidSelectRowAtIndexPathImpl),
            "UICollectionView delegate missing -collectionView:didSelectItemAtIndexPath: method ... Adding it.",
            "Error swizzling -collectionView:didSelectItemAtIndexPath: '%@'" }),
        {} });
    list.push_back({ "UITextView", "bvSwizzledUITextViewDelegate:", "Error swizzling -[UITextView setDelegate:]: %@",
        { { kTextViewChange, "bvTextViewDidChange:", objc::imp(&bvTextViewDidChange), objc::imp(&textViewDidChangeImpl),
            "UITextView delegate missing -textViewDidChange: method ... Adding it.", "Error swizzling -textViewDidChange: '%@'" } },
        {} });
    list.push_back({ "UITextField", "bvSwizzledUITextFieldDelegate:", "Error swizzling -[UITextField setDelegate:]: %@",
        { { kTextFieldChange, "bvTextField:shouldChangeCharactersInRange:replacementString:", objc::imp(&bvTextFieldShouldChangeCharacters),
            objc::imp(&textFieldShouldChangeCharacters), "UITextField delegate missing -textField:shouldChangeCharactersInRange: method ... Adding it.",
            "Error swizzling -textField:shouldChangeCharactersInRange:replacementString: '%@'" } },
        {} });
    list.push_back({ "UIPickerView", "bvSwizzledUIPickerViewDelegate:", "Error swizzling -[UIPickerView setDelegate:]: %@",
        { { kPickerSelect, "bvPickerView:didSelectRow:inComponent:", objc::imp(&bvPickerViewDidSelectRowInComponent),
            objc::imp(&pickerViewDidSelectRowInComponentImpl), "UIPickerView delegate missing -pickerView:didSelectRow:inComponent: method ... Adding it.",
            "Error swizzling -pickerView:didSelectRow:inComponent: '%@'" } },
        {} });
    list.push_back({ "UISearchBar", "bvSwizzledUISearchBarDelegate:", "Error swizzling - [UISearchBar setDelegate:]: %@",
        { { kSearchBarChange, "bvSearchBar:textDidChange:", objc::imp(&bvSearchBarTextDidChange), objc::imp(&searchBarDidChangeImpl),
            "UISearchBar delegate missing -searchBar:textDidChange: method ... Adding it.", "Error swizzling -searchBar:textDidChange: '%@'" } },
        {} });
    // Every object inherits the hooks, so a delegate class can exchange with them.
    for (const KindInfo& kind : list) {
        for (const DelegateMethod& method : kind.methods)
            class_addMethod(NSObject::staticClass(), sel_registerName(method.hook), method.hookImp, *method.hookImp.types);
    }
    return list;
}

std::vector<KindInfo>& kinds()
{
    static std::vector<KindInfo> list = makeKinds();
    return list;
}

template<Kind K>
void bvSetDelegate(NSObject* self, SEL, NSObject* delegate)
{
    BVDelegateHooks::installHooks(delegate, K);
    static const SEL exchanged = "bvSetDelegate:"_sel;
    if (const objc::Method* original = class_getInstanceMethod(self->isa(), exchanged))
        objc::callMethod<void>(*original, self->isa()->name().c_str(), self, "setDelegate:"_sel, delegate);
}

objc::TypedImp setDelegateHook(Kind kind)
{
    switch (kind) {
    case Kind::Table:
        return objc::imp(&bvSetDelegate<Kind::Table>);
    case Kind::Collection:
        return objc::imp(&bvSetDelegate<Kind::Collection>);
    case Kind::TextView:
        return objc::imp(&bvSetDelegate<Kind::TextView>);
    case Kind::TextField:
        return objc::imp(&bvSetDelegate<Kind::TextField>);
    case Kind::Picker:
        return objc::imp(&bvSetDelegate<Kind::Picker>);
    case Kind::SearchBar:
        return objc::imp(&bvSetDelegate<Kind::SearchBar>);
    }
    return {};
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
        if (!first || path->section() < first->section() || (path->section() == first->section() && path->row() < first->row()))
            first = path;
    }
    return Ref<NSIndexPath>(first);
}

bool resolvesToHook(const Class* cls, SEL selector, const DelegateMethod& method)
{
    const objc::Method* resolved = class_getInstanceMethod(cls, selector);
    return resolved && resolved->impl.imp == method.hookImp.imp;
}

constexpr const char* kLoadLines[] = {
    "+[UITableView (BVTableView) load]",
    "+[UICollectionView (BVCollectionView) load]",
    "+[UITextView (BVTextView) load]",
    "+[UITextField (BVTextField) Load]",
    "+[UIPickerView (BVPickerView) load]",
    "+[UISearchBar (BVSearchBar) load]",
};

}

namespace BVDelegateHooks {

bool installOnViewClass(Class* viewClass, Kind kind)
{
    if (!viewClass)
        return false;
    KindInfo& info = kinds()[static_cast<size_t>(kind)];
    if (std::ranges::find(info.viewClasses, viewClass) != info.viewClasses.end())
        return true;
    static const SEL hook = "bvSetDelegate:"_sel;
    Ref<NSError> error;
    // A subclass of a hooked view class inherits the hook; exchanging on it
    // as well would leave `bvSetDelegate:` calling itself.
    if (class_getInstanceMethod(viewClass, hook)) {
        if (std::ranges::any_of(info.viewClasses, [&](Class* hooked) { return viewClass->isSubclassOfClass(hooked); }))
            return true;
        error = NSError::errorWithDescription("BVDelegateHooksErrorDomain", -1,
            viewClass->name() + " inherits the delegate hook of another kind of view");
        NSLog(info.setDelegateErrorLine, error);
        return false;
    }
    objc::TypedImp implementation = setDelegateHook(kind);
    bool exchanged = class_addMethod(viewClass, hook, implementation, *implementation.types)
        && objc::exchangeInstanceMethods(viewClass, "setDelegate:"_sel, hook, &error);
    if (!exchanged) {
        NSLog(info.setDelegateErrorLine, error);
        return false;
    }
    info.viewClasses.push_back(viewClass);
    return true;
}

void installHooks(NSObject* delegate, Kind kind)
{
    if (!delegate)
        return;
    const KindInfo& info = kinds()[static_cast<size_t>(kind)];
    SEL marker = sel_registerName(info.marker);
    if (delegate->respondsToSelector(marker))
        return;
    Class* cls = delegate->isa();
    class_addMethod(cls, marker, objc::imp(&bvSwizzledImpl), "v@:@");
    for (const DelegateMethod& method : info.methods) {
        SEL selector = sel_registerName(method.selector);
        // The class (serving a table and a collection) or its superclass
        // (hooked for the other kind of list) leads to the hook already;
        // exchanging again would swap it away for the original.
        if (resolvesToHook(cls, selector, method))
            continue;
        if (!delegate->respondsToSelector(selector)) {
            NSLog(method.missingLine);
            class_addMethod(cls, selector, method.emptyImp, *method.emptyImp.types);
        }
        Ref<NSError> error;
        if (objc::exchangeInstanceMethods(cls, selector, sel_registerName(method.hook), &error))
            hookedEntries().insert({ cls, selector });
        else
            NSLog(method.errorLine, error);
    }
    NSLog("%s delegate methods exchanged on %@.", info.viewName, NSString::create(cls->name()));
}

Ref<NSIndexPath> firstVisibleRowForIndexPaths(NSArray* indexPaths)
{
    return firstVisible(indexPaths);
}

Ref<NSIndexPath> firstVisibleItemForIndexPaths(NSArray* indexPaths)
{
    return firstVisible(indexPaths);
}

}

// The class-load exchange for each UIKit view class the process has.
OBJC_LOAD_HOOK(installDelegateHooksOnUIKitViews)
{
    for (size_t index = 0; index < std::size(kLoadLines); ++index) {
        auto kind = static_cast<Kind>(index);
        Class* viewClass = NSClassFromString(kinds()[index].viewName);
        if (!viewClass)
            continue;
        NSLog(kLoadLines[index]);
        BVDelegateHooks::installOnViewClass(viewClass, kind);
    }
}
