/*
 * Finds a view through the query and answers with the value of one of its properties.
 * initWithJSONCoder stores the property name; performOperation runs the query on the calling
 * thread and then reads the value on the main thread. A missing query, view or name and a failed
 * read all end in the same failure answer.
 */
#include "BVGetValueDescriptor.h"

#include "BVJSONCoder.h"
#include "BVProperty.h"
#include "BVQuery.h"
#include "BVValueFactory.h"
#include "ClassBuilder.h"
#include "Dispatch.h"
#include "StringFormat.h"

OBJC_IMPLEMENT_CLASS(BVGetValueDescriptor)

Ref<NSString> BVGetValueDescriptor::cmd()
{
    return NSString::create("ios.getValue");
}

Ref<NSArray> BVGetValueDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("property") });
}

void BVGetValueDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_propertyName = coder->decodeObjectForKey("property");
}

bool BVGetValueDescriptor::performOperation(nlohmann::json& outResult)
{
    // A time-out of zero makes no attempt.
    Ref<BVQuery> found = query() ? query()->executeWithTimeout(timeout()) : nullptr;
    Ref<UIView> view = found ? found->view() : nullptr;
    Ref<BVValue> value;
    bool read = false;
    if (view && m_propertyName) {
        // Looked up on the view's actual class, so properties declared by a subclass are found as
        // well.
        Ref<BVProperty> property = BVProperty::propertyWithName(m_propertyName->UTF8String(), view->isa());
        dispatch_main_thread([&] { read = BVValueFactory::factory()->valueOfProperty(property.get(), view.get(), &value); });
    }
    if (!read) {
        // The name comes from outside: it is an argument, never the format.
        outResult = buildFailureResultWithReason(objc::format("Property, %@, does not exist on view.", m_propertyName));
        return false;
    }
    // Success is decided by `read`, not by the value: a property that was read but holds nothing
    // succeeds with "value" as JSON null.
    nlohmann::json json = value ? value->jsonValue() : nlohmann::json();
    outResult = buildSuccessResultWithCustomParams({ { "value", std::move(json) } });
    return true;
}

void BVGetValueDescriptor::describe(objc::ClassBuilder<BVGetValueDescriptor>& builder)
{
    builder.classMethod<&BVGetValueDescriptor::cmd>("cmd");
    builder.classMethod<&BVGetValueDescriptor::requiredParams>("requiredParams");
}
