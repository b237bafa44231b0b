/*
 * Collects the application's windows without repeats and keeps a stack of run-loop modes as an
 * associated object on the application. Reading the current mode goes through the stack, so the
 * first read also creates it.
 */
#include "UIApplication+TactoAdditions.h"

#include "NSException.h"
#include "NSRunLoop.h"
#include "Runtime.h"
#include "UIWindow.h"

namespace {

const char TactoRunLoopModesKey = 0;

// Skips null and compares by identity, so a key window already listed is not added twice.
void appendIfMissing(NSMutableArray* list, NSObject* window)
{
    if (window && list->indexOfObjectIdenticalTo(window) == NSNotFound)
        list->addObject(Ref<NSObject>(window));
}

}

namespace TactoAdditions {

Ref<NSArray> windowsWithKeyWindow(UIApplication* self)
{
    auto list = make<NSMutableArray>(self->windows()->objects());
    appendIfMissing(list.get(), self->keyWindow());
    Ref<NSObject> statusBarWindow;
    try {
        statusBarWindow = UIApplication::sharedApplication()->valueForKey("_statusBarWindow");
    } catch (const NSException&) {
        // A system without the private window: nothing to add.
    }
    appendIfMissing(list.get(), statusBarWindow.get());
    return list;
}

Ref<NSMutableArray> Tacto_runLoopModes(UIApplication* self)
{
    auto modes = objc_cast<NSMutableArray>(objc_getAssociatedObject(self, &TactoRunLoopModesKey));
    if (!modes) {
        // Starts with the default mode, so the last entry can be read before anything else is
        // added.
        modes = make<NSMutableArray>(std::vector<Ref<NSObject>> { NSString::create(kCFRunLoopDefaultMode) });
        objc_setAssociatedObject(self, &TactoRunLoopModesKey, modes.get(), OBJC_ASSOCIATION_RETAIN_NONATOMIC);
    }
    return modes;
}

std::string currentRunLoopMode(UIApplication* self)
{
    auto mode = objc_cast<NSString>(Tacto_runLoopModes(self)->lastObject());
    return mode ? mode->UTF8String() : kCFRunLoopDefaultMode;
}

}
