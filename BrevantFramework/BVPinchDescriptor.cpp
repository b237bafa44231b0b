/*
 * Turns a pinch command into one call on the gesture engine. performOperationOnQueryable first
 * settles the centre and step count, then picks one of four overloads by direction and by whether
 * a distance was given. The JSON methods use negative values for settings that were left out, and
 * the operation relies on that meaning.
 */
#include "BVPinchDescriptor.h"

#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "ClassBuilder.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(BVPinchDescriptor)

Ref<BVPinchDescriptor> BVPinchDescriptor::pinchDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVPinchDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVPinchDescriptor::cmd()
{
    return NSString::create("ios.pinch");
}

Ref<NSArray> BVPinchDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("pinchType") });
}

std::vector<Protocol*> BVPinchDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol() };
}

bool BVPinchDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    CGRect bounds = BVGestureCommands::viewBounds(queryable);
    // The resolved centre is stored in the member, so encoding after the operation writes this
    // point and not the one that was decoded.
    m_centerPoint = BVGestureCommands::resolveCentre(m_centerPoint, bounds);
    // This has to come before the cast to NSUInteger below, where -1 would wrap to a huge count. A
    // count of 0 is passed on as it is.
    if (m_stepCount < 0)
        m_stepCount = BVGestureCommands::kDefaultStepCount;
    // Any other pinch type performs no gesture and counts as success.
    if (m_pinchType != BVPinchTypeIn && m_pinchType != BVPinchTypeOut)
        return true;

    const CGPoint centre = m_centerPoint;
    const auto steps = static_cast<NSUInteger>(m_stepCount);
    const double distance = m_distance;
    const bool inward = m_pinchType == BVPinchTypeIn;
    // The edge fingers use the bounds width only; the origin is not added.
    const CGPoint edge1 = CGPointMake(1, centre.y);
    // With a width of 320 and a centre at y 100 the fingers are at (1, 100) and (319, 100).
    const CGPoint edge2 = CGPointMake(bounds.size.width - 1, centre.y);
    // A distance that is not a number goes to the engine, which refuses it.
    const bool byDistance = !(std::isfinite(distance) && distance < 0);
    // Distances 0 and 50 take the distance overloads and -1 the edge ones. Only a finite negative
    // value selects the edges, so minus infinity goes by distance too.
    auto pinch = [&](BVGestureAutomation* g) {
        if (inward)
            return byDistance ? g->pinchAtPoint(centre, distance, steps) : g->pinchAtPoint(centre, edge1, edge2, steps);
        return byDistance ? g->pinchOutAtPoint(centre, distance, steps) : g->pinchOutAtPoint(centre, edge1, edge2, steps);
    };
    BVGestureResult result = BVGestureCommands::performWrapperGesture(queryable, pinch);
    if (result.wasRefused()) {
        outResult = buildFailureResultWithReason(result.refusal);
        return false;
    }
    return true;
}

void BVPinchDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_pinchType = coder->decodeIntegerForKey("pinchType");
    m_centerPoint = coder->containsValueForKey("point") ? coder->decodeCGPointForKey("point") : BVGestureCommands::kUnsetPoint;
    // A missing distance becomes -1, which selects the edge fingers. The member's initial 0 would
    // count as a distance.
    m_distance = coder->containsValueForKey("distance") ? coder->decodeFloatForKey("distance") : -1.0f;
    m_stepCount = coder->containsValueForKey("steps") ? coder->decodeIntegerForKey("steps") : BVGestureCommands::kDefaultStepCount;
}

void BVPinchDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    coder->encodeInteger(m_pinchType, "pinchType");
    // Only a point with both coordinates below 0 is left out; (-5, 10) is written.
    if (!(m_centerPoint.x < 0 && m_centerPoint.y < 0))
        coder->encodeCGPoint(m_centerPoint, "point");
    // A negative distance is left out and reads back as -1, so -7 returns as -1 and still means
    // the edges.
    if (m_distance >= 0)
        coder->encodeFloat(m_distance, "distance");
    if (m_stepCount >= 0)
        coder->encodeInteger(m_stepCount, "steps");
}

void BVPinchDescriptor::describe(objc::ClassBuilder<BVPinchDescriptor>& builder)
{
    builder.classMethod<&BVPinchDescriptor::cmd>("cmd");
    builder.classMethod<&BVPinchDescriptor::requiredParams>("requiredParams");
    builder.property<&BVPinchDescriptor::pinchType, &BVPinchDescriptor::setPinchType>("pinchType");
    builder.property<&BVPinchDescriptor::centerPoint, &BVPinchDescriptor::setCenterPoint>("centerPoint");
    builder.property<&BVPinchDescriptor::distance, &BVPinchDescriptor::setDistance>("distance");
    builder.property<&BVPinchDescriptor::stepCount, &BVPinchDescriptor::setStepCount>("stepCount");
}
