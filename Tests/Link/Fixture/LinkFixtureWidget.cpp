// Nothing refers to this file's symbols: only a whole-archive link keeps it.
#include "ClassBuilder.h"

struct LinkFixtureProtocol {
    OBJC_PROTOCOL(LinkFixtureProtocol)
    virtual ~LinkFixtureProtocol() = default;
};

class LinkFixtureWidget : public NSObject, public LinkFixtureProtocol {
    OBJC_CLASS(LinkFixtureWidget, NSObject)
public:
    static void describe(objc::ClassBuilder<LinkFixtureWidget>& b) { b.adopts<LinkFixtureProtocol>(); }
};

OBJC_IMPLEMENT_CLASS(LinkFixtureWidget)
OBJC_IMPLEMENT_PROTOCOL("LinkFixtureProtocol")

static void markHookRan(NSObject*, SEL) { }

// Leaves a trace the test can see through the runtime alone.
OBJC_LOAD_HOOK(linkFixtureLoadHook)
{
    class_addMethod(NSObject::staticClass(), sel_registerName("linkFixtureHookRan"), objc::imp(&markHookRan), "v@:");
}
