#include "BVTranslator.h"

#include "BVElement.h"
#include "BVEvent.h"
#include "ClassBuilder.h"
#include "MessageSend.h"

OBJC_IMPLEMENT_CLASS(BVTranslator)

void BVTranslator::descriptorGenerated(NSObject* descriptor, BVElement* element)
{
    Ref<NSObject> delegate = m_delegate.lock();
    static const SEL selector = "translator:didGenerateDescriptor:forElement:"_sel;
    if (delegate && delegate->respondsToSelector(selector))
        msgSend(delegate.get(), selector, static_cast<NSObject*>(this), descriptor, static_cast<NSObject*>(element));
}

bool BVTranslator::translateEvent(BVEvent*, NSUInteger)
{
    return false;
}

void BVTranslator::postTranslation(BVEvent*, NSUInteger)
{
}

void BVTranslator::describe(objc::ClassBuilder<BVTranslator>& b)
{
    b.method<&BVTranslator::descriptorGenerated>("descriptorGenerated:forElement:");
    b.method<&BVTranslator::translateEvent>("translateEvent:eventOrder:");
    b.method<&BVTranslator::postTranslation>("postTranslation:eventOrder:");
    b.property<&BVTranslator::delegate, &BVTranslator::setDelegate>("delegate", { .weak = true });
}
