/*
 * Sets a number on a range control once two checks have passed: the control's bounds, then the
 * control's own objection to the value. The number comes from the "value" key or the setter and is
 * kept unchecked, because the bounds are known only when a control has been found. Either check
 * can end the command with a failure payload, and the control is not changed in that case.
 */
#include "BVSetRangeValueDescriptor.h"

#include "BVJSONCoder.h"
#include "BVQuery.h"
#include "BVRangeValueAutomation.h"
#include "ClassBuilder.h"
#include "StringFormat.h"

OBJC_IMPLEMENT_CLASS(BVSetRangeValueDescriptor)

Ref<BVSetRangeValueDescriptor> BVSetRangeValueDescriptor::setRangeValueDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVSetRangeValueDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVSetRangeValueDescriptor::cmd()
{
    return NSString::create("ios.range.setValue");
}

Ref<NSArray> BVSetRangeValueDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("value") });
}

std::vector<Protocol*> BVSetRangeValueDescriptor::queryableShouldConformToProtocols() const
{
    return { BVRangeValueAutomation::protocol() };
}

bool BVSetRangeValueDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* range = conformsTo<BVRangeValueAutomation>(queryable);
    // Without the range interface there are no bounds to ask for, so nothing is set and the answer
    // is true with no payload.
    if (!range)
        return true;
    double minimum = range->minimumValue();
    double maximum = range->maximumValue();
    // The bounds are compared with the form the control would store, while the failure text and
    // setValue use m_value as it was given. With bounds 0 to 10, a stored 12 fails at 12 <= 10,
    // and a stored 10 passes.
    double stored = range->storedValue(m_value);
    // Written so that NaN is outside too and never reaches the control.
    if (!(stored >= minimum && stored <= maximum)) {
        outResult = buildFailureResultWithReason(
            objc::format("Specified value, %f, is out of range. Minimum: %f, Maximum: %f", m_value, minimum, maximum));
        return false;
    }
    // An empty string means the control takes the value; any other text becomes the failure reason
    // as it stands.
    if (std::string refusal = range->refusalToTake(m_value); !refusal.empty()) {
        outResult = buildFailureResultWithReason(refusal);
        return false;
    }
    range->setValue(m_value);
    return true;
}

void BVSetRangeValueDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_value = coder->decodeDoubleForKey("value");
}

void BVSetRangeValueDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    coder->encodeDouble(m_value, "value");
}

void BVSetRangeValueDescriptor::describe(objc::ClassBuilder<BVSetRangeValueDescriptor>& builder)
{
    builder.classMethod<&BVSetRangeValueDescriptor::cmd>("cmd");
    builder.classMethod<&BVSetRangeValueDescriptor::requiredParams>("requiredParams");
    builder.property<&BVSetRangeValueDescriptor::value, &BVSetRangeValueDescriptor::setValue>("value");
}
