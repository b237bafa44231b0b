/*
 * Puts the found switch-like control into the on or off state named by the command. The state
 * travels from the "toggleValue" key through m_on to setOn, and encoding writes it back under the
 * same key.
 */
#include "BVToggleDescriptor.h"

#include "BVJSONCoder.h"
#include "BVQuery.h"
#include "BVToggleAutomation.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVToggleDescriptor)

Ref<BVToggleDescriptor> BVToggleDescriptor::toggleDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVToggleDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVToggleDescriptor::cmd()
{
    return NSString::create("ios.toggle");
}

Ref<NSArray> BVToggleDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("toggleValue") });
}

std::vector<Protocol*> BVToggleDescriptor::queryableShouldConformToProtocols() const
{
    return { BVToggleAutomation::protocol() };
}

bool BVToggleDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json&)
{
    // The wanted state is set, not flipped, so running the command twice with true leaves the
    // control on. An element without the toggle interface is left alone, and the answer is true in
    // that case as well.
    if (auto* toggle = conformsTo<BVToggleAutomation>(queryable))
        toggle->setOn(m_on);
    return true;
}

void BVToggleDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_on = coder->decodeBoolForKey("toggleValue");
}

void BVToggleDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // Off is written as an explicit false, since requiredParams lists the key.
    coder->encodeBool(m_on, "toggleValue");
}

void BVToggleDescriptor::describe(objc::ClassBuilder<BVToggleDescriptor>& builder)
{
    builder.classMethod<&BVToggleDescriptor::cmd>("cmd");
    builder.classMethod<&BVToggleDescriptor::requiredParams>("requiredParams");
    // The property is called "on", while the JSON key for it is "toggleValue".
    builder.property<&BVToggleDescriptor::on, &BVToggleDescriptor::setOn>("on");
}
