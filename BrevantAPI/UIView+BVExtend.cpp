/*
 * Decides which views the agent may touch and record, finds the one under a point, and names the
 * view controllers above a view. takesHits adds hidden and alpha tests to isRecordable, and
 * bvHitTest asks it for the receiver and for each subview it considers.
 */
#include "UIView+BVExtend.h"

#include "Runtime.h"
#include "UIViewController.h"
#include "UIWindow.h"

#include <vector>

namespace {

// Private names are looked up at each call: a name the system does not know
// matches nothing.
bool isViewKindOfClassNamed(const NSObject* object, const char* name)
{
    Class* cls = NSClassFromString(name);
    return object && cls && object->isKindOfClass(cls);
}

bool takesHits(UIView* view)
{
    return BVExtend::isRecordable(view) && !view->isHidden() && view->alpha() > 0.01;
}

}

namespace BVExtend {

bool isRecordable(UIView* self)
{
    if (!self)
        return false;
    if (isViewKindOfClassNamed(self, "UIClassicWindow"))
        return false;
    if (isViewKindOfClassNamed(self->window(), "UIClassicWindow"))
        return false;
    return !isViewKindOfClassNamed(self, "UIStatusBarBreadcrumbItemView");
}

UIView* bvHitTest(UIView* self, CGPoint point, UIEvent* event)
{
    if (!self || !takesHits(self) || !self->pointInside(point, event))
        return nullptr;
    // Back-most subview first, as the agent has always searched.
    for (const Ref<UIView>& subview : std::vector<Ref<UIView>>(self->subviewList())) {
        // The first subview that holds the point wins: where two siblings overlap, the back one is
        // searched and the front one is not tried.
        CGPoint converted = subview->convertPointFromView(point, self);
        if (takesHits(subview.get()) && subview->pointInside(converted, event))
            return bvHitTest(subview.get(), converted, nullptr);
    }
    return self;
}

std::string responderChain(UIView* self)
{
    // Names are gathered innermost first, which is why the path below is built from the end.
    std::vector<std::string> names;
    for (UIResponder* responder = self; responder; responder = responder->nextResponder()) {
        if (responder->isKindOf<UIViewController>())
            names.push_back(NSStringFromClass(responder->isa()));
    }
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        path += "/" + *name;
    return path;
}

}
