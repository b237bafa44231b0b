/*
 * Drags one finger across the found view, either to an end point or by a displacement. Decoding
 * leaves markers for values the command did not give, and performOperationOnQueryable replaces
 * them once the view's bounds are known. It then wraps the chosen gesture in a function and hands
 * it to performWrapperGesture, whose refusal becomes the failure reason.
 */
#include "BVDragDescriptor.h"

#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVDragDescriptor)

Ref<BVDragDescriptor> BVDragDescriptor::dragDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVDragDescriptor>();
    // Only the query is set here. The step count stays 0, which is not negative and so is not
    // replaced by the default when the drag runs.
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVDragDescriptor::cmd()
{
    return NSString::create("ios.drag");
}

Ref<NSArray> BVDragDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query") });
}

std::vector<Protocol*> BVDragDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol() };
}

bool BVDragDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    // The resolved start is stored back in the member, so a later run or encoding of this object
    // uses it.
    m_fromPoint = BVGestureCommands::resolveCentre(m_fromPoint, BVGestureCommands::viewBounds(queryable));
    // This must come before the cast below, which would turn -1 into a huge unsigned count.
    if (m_stepCount < 0)
        m_stepCount = BVGestureCommands::kDefaultStepCount;
    const CGPoint from = m_fromPoint;
    const auto steps = static_cast<NSUInteger>(m_stepCount);
    std::function<BVGestureResult(BVGestureAutomation*)> drag;
    if (m_dragType == BVDragTypePointToPoint) {
        // Each coordinate is filled on its own: from (10, 20) with only y given as 80, the drag
        // ends at (10, 80).
        if (BVGestureCommands::isUnset(m_toPoint.x))
            m_toPoint.x = from.x;
        if (BVGestureCommands::isUnset(m_toPoint.y))
            m_toPoint.y = from.y;
        const CGPoint to = m_toPoint;
        drag = [=](BVGestureAutomation* g) { return g->dragFromPointToPoint(from, to, steps); };
    } else if (m_dragType == BVDragTypeDisplacement) {
        const CGPoint displacement = m_toPoint;
        drag = [=](BVGestureAutomation* g) { return g->dragFromPointDisplacement(from, displacement, steps); };
    } else {
        return true;
    }
    BVGestureResult result = BVGestureCommands::performWrapperGesture(queryable, drag);
    if (result.wasRefused()) {
        outResult = buildFailureResultWithReason(result.refusal);
        return false;
    }
    return true;
}

void BVDragDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_dragType = coder->decodeIntegerForKey("dragType");
    m_fromPoint = coder->containsValueForKey("fromPoint") ? coder->decodeCGPointForKey("fromPoint") : BVGestureCommands::kUnsetPoint;
    // The default for toPoint depends on dragType and fromPoint, so both are decoded first. A
    // missing displacement is zero.
    if (coder->containsValueForKey("toPoint"))
        m_toPoint = coder->decodeCGPointForKey("toPoint");
    else
        m_toPoint = m_dragType == BVDragTypePointToPoint ? m_fromPoint : CGPointZero;
    m_stepCount = coder->containsValueForKey("steps") ? coder->decodeIntegerForKey("steps") : BVGestureCommands::kDefaultStepCount;
}

void BVDragDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    coder->encodeInteger(m_dragType, "dragType");
    // The start is left out only when both coordinates are negative: (-1, -1) is skipped, (-1, 20)
    // is written.
    if (!(m_fromPoint.x < 0 && m_fromPoint.y < 0))
        coder->encodeCGPoint(m_fromPoint, "fromPoint");
    coder->encodeCGPoint(m_toPoint, "toPoint");
    // A negative count is left out, and decoding then supplies the default.
    if (m_stepCount >= 0)
        coder->encodeInteger(m_stepCount, "steps");
}

void BVDragDescriptor::describe(objc::ClassBuilder<BVDragDescriptor>& builder)
{
    builder.classMethod<&BVDragDescriptor::cmd>("cmd");
    builder.classMethod<&BVDragDescriptor::requiredParams>("requiredParams");
    builder.property<&BVDragDescriptor::dragType, &BVDragDescriptor::setDragType>("dragType");
    builder.property<&BVDragDescriptor::fromPoint, &BVDragDescriptor::setFromPoint>("fromPoint");
    builder.property<&BVDragDescriptor::toPoint, &BVDragDescriptor::setToPoint>("toPoint");
    builder.property<&BVDragDescriptor::stepCount, &BVDragDescriptor::setStepCount>("stepCount");
}
