/*
 * Supplies the value factory and the runtime class that the value tests share. The factory is
 * built on first use and handed out as a plain pointer, while the class publishes its C++
 * accessors under property names so that they can be read by name. Some of its getters leave a
 * trace or fail on purpose.
 */
#include "BVValueTestSupport.h"

#include "BVBooleanValue.h"
#include "BVColorValue.h"
#include "BVDateValue.h"
#include "BVEdgeInsetsValue.h"
#include "BVFontValue.h"
#include "BVNumberValue.h"
#include "BVPointValue.h"
#include "BVRectValue.h"
#include "BVSizeValue.h"
#include "BVStringValue.h"
#include "ClassBuilder.h"
#include "NSException.h"

OBJC_IMPLEMENT_CLASS(BVValueTestSubject)

BVValueFactory* builtInValueFactory()
{
    // A function-local static is initialised once even when threads race here, and it holds the
    // reference that keeps the returned pointer valid.
    static const Ref<BVValueFactory> factory = [] {
        auto made = make<BVValueFactory>();
        made->addValueTypes({ BVStringValue::staticClass(), BVBooleanValue::staticClass(), BVNumberValue::staticClass(),
                                BVColorValue::staticClass(), BVPointValue::staticClass(), BVRectValue::staticClass(),
                                BVSizeValue::staticClass(), BVDateValue::staticClass(), BVFontValue::staticClass(),
                                BVEdgeInsetsValue::staticClass() },
            1000);
        return made;
    }();
    return factory.get();
}

Ref<NSObject> BVValueTestSubject::typingAttributes() const
{
    // The counter is mutable because the getter is const; each read adds one, so repeated fetches
    // show up.
    ++m_typingAttributesReads;
    return "attributes"_ns;
}

Ref<NSObject> BVValueTestSubject::explode() const
{
    NSException::raise(NSInternalInconsistencyException, "the getter failed");
}

void BVValueTestSubject::describe(objc::ClassBuilder<BVValueTestSubject>& b)
{
    b.property<&BVValueTestSubject::flag, &BVValueTestSubject::setFlag>("flag");
    // The property name and its getter differ, so a lookup of "enabled" has to go through
    // "isEnabled".
    b.property<&BVValueTestSubject::isEnabled, &BVValueTestSubject::setEnabled>("enabled", { .getter = "isEnabled" });
    b.property<&BVValueTestSubject::tag, &BVValueTestSubject::setTag>("tag");
    b.property<&BVValueTestSubject::text, &BVValueTestSubject::setText>("text");
    b.property<&BVValueTestSubject::color, &BVValueTestSubject::setColor>("color");
    b.property<&BVValueTestSubject::frame, &BVValueTestSubject::setFrame>("frame");
    b.property<&BVValueTestSubject::anything, &BVValueTestSubject::setAnything>("anything");
    b.getter<&BVValueTestSubject::nothing>("nothing");
    b.getter<&BVValueTestSubject::typingAttributes>("typingAttributes");
    b.getter<&BVValueTestSubject::explode>("explode");
    // Registered as a method and not as a property, so reading this name as a property should not
    // run it; m_removals tells whether it ran.
    b.method<&BVValueTestSubject::removeFromSuperview>("removeFromSuperview");
}
