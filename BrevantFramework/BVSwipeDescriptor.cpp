/*
 * Swipes the found view in a direction given as an integer code. The code is read from JSON or set
 * by a caller, kept as an unsigned number and passed to the view's gesture interface without a
 * range check here. The gesture's result then decides between success and a failure that carries
 * the refusal text.
 */
#include "BVSwipeDescriptor.h"

#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSwipeDescriptor)

Ref<BVSwipeDescriptor> BVSwipeDescriptor::swipeDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVSwipeDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVSwipeDescriptor::cmd()
{
    return NSString::create("ios.swipe");
}

Ref<NSArray> BVSwipeDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("direction") });
}

std::vector<Protocol*> BVSwipeDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol() };
}

bool BVSwipeDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    // Every direction is a fixed drag; only a view whose centre is not a
    // finite point is refused.
    BVGestureResult result = BVGestureCommands::performWrapperGesture(queryable, [&](BVGestureAutomation* g) { return g->swipe(m_direction); });
    // The refusal text goes to the agent unchanged; any other result counts as a completed swipe
    // and leaves outResult untouched.
    if (result.wasRefused()) {
        outResult = buildFailureResultWithReason(result.refusal);
        return false;
    }
    return true;
}

void BVSwipeDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    // Negative codes wrap to very large ones, which swipe right.
    m_direction = static_cast<unsigned long>(coder->decodeIntegerForKey("direction"));
}

void BVSwipeDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // The cast back to long undoes the wrap made on decoding: a code of -1 is held as the largest
    // unsigned long and is written as -1 again.
    coder->encodeInteger(static_cast<long>(m_direction), "direction");
}

void BVSwipeDescriptor::describe(objc::ClassBuilder<BVSwipeDescriptor>& builder)
{
    builder.classMethod<&BVSwipeDescriptor::cmd>("cmd");
    builder.classMethod<&BVSwipeDescriptor::requiredParams>("requiredParams");
    builder.property<&BVSwipeDescriptor::direction, &BVSwipeDescriptor::setDirection>("direction");
}
