/*
 * Searches the view tree by class and judges whether a view counts as visible or interactive. The
 * descendant searches share one order, a view before its subviews, so bvFirstSubviewOfType gives
 * the first entry bvSubviewsOfType would list. bvIsVisible starts with tests on the window and
 * then climbs the superviews, comparing rectangles in window coordinates.
 */
#include "UIView+BVHierarchy.h"

#include "Runtime.h"
#include "UIApplication.h"
#include "UIWindow.h"

namespace {

bool isKindOfClassNamed(const NSObject* object, const char* name)
{
    Class* cls = NSClassFromString(name);
    return object && cls && object->isKindOfClass(cls);
}

void collect(UIView* view, const Class* cls, std::vector<Ref<NSObject>>& found)
{
    if (view->isKindOfClass(cls))
        found.emplace_back(view);
    // A match does not end the descent, so matches nested inside matches are listed too.
    for (const Ref<UIView>& subview : std::vector<Ref<UIView>>(view->subviewList()))
        collect(subview.get(), cls, found);
}

UIView* firstOfType(UIView* view, const Class* cls)
{
    if (view->isKindOfClass(cls))
        return view;
    for (const Ref<UIView>& subview : view->subviewList()) {
        if (UIView* found = firstOfType(subview.get(), cls))
            return found;
    }
    return nullptr;
}

CGRect rectInWindow(UIView* view)
{
    // A frame is in its superview's coordinates, so the superview converts it; a view without one
    // uses its frame as it stands.
    UIView* superview = view->superview();
    return superview ? superview->convertRectToView(view->frame(), nullptr) : view->frame();
}

bool isTransparentOrHidden(UIView* view)
{
    return view->isHidden() || view->alpha() <= 0.0;
}

}

namespace BVHierarchy {

UIView* bvSuperviewOfType(UIView* self, const Class* cls)
{
    for (UIView* view = self; view && cls; view = view->superview()) {
        if (view->isKindOfClass(cls))
            return view;
    }
    return nullptr;
}

Ref<NSArray> bvSubviewsOfType(UIView* self, const Class* cls)
{
    std::vector<Ref<NSObject>> found;
    if (self && cls)
        collect(self, cls, found);
    return NSArray::arrayWithObjects(std::move(found));
}

UIView* bvFirstSubviewOfType(UIView* self, const Class* cls)
{
    return self && cls ? firstOfType(self, cls) : nullptr;
}

bool bvIsVisible(UIView* self)
{
    if (!self)
        return false;
    UIWindow* keyWindow = UIApplication::sharedApplication()->keyWindow();
    if (self->isKindOf<UIWindow>())
        return self == keyWindow;

    UIWindow* window = self->window();
    if (!window)
        return false;
    if (window != keyWindow && !isKindOfClassNamed(window, "UITextEffectsWindow") && !isKindOfClassNamed(window, "UIStatusBarWindow"))
        return false;
    if (!CGRectIntersectsRect(rectInWindow(self), window->frame()))
        return false;

    for (UIView* current = self; current; current = current->superview()) {
        UIView* superview = current->superview();
        // The top of the chain, normally the window, is not tested itself.
        if (!superview)
            return true;
        if (isTransparentOrHidden(current))
            return false;
        CGRect rect = rectInWindow(current);
        const std::vector<Ref<UIView>>& siblings = superview->subviewList();
        // Subviews are listed back to front, so walking from the end up to current meets just the
        // siblings drawn in front of it.
        for (auto sibling = siblings.rbegin(); sibling != siblings.rend() && sibling->get() != current; ++sibling) {
            UIView* front = sibling->get();
            if (isTransparentOrHidden(front) || !front->isUserInteractionEnabled())
                continue;
            // One sibling must cover the whole rectangle: a front view of 100 by 100 at (0, 0)
            // hides one of 50 by 50 at (10, 10), while two views covering half each hide nothing.
            if (CGRectContainsRect(rectInWindow(front), rect))
                return false;
        }
    }
    return true;
}

bool bvIsInteractive(UIView* self)
{
    // Starts with the view itself and includes the window; a null view answers true.
    for (UIView* view = self; view; view = view->superview()) {
        if (!view->isUserInteractionEnabled())
            return false;
    }
    return true;
}

}
