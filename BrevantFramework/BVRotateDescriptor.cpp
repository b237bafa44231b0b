/*
 * Carries a rotation request from its coded form to a two-finger gesture on the view the query
 * finds, and back again. initWithJSONCoder fills the centre and the angle,
 * performOperationOnQueryable settles the centre against the view's bounds and runs the gesture,
 * and encodeWithJSONCoder writes both values out. The centre is state shared by these steps:
 * running the command overwrites it.
 */
#include "BVRotateDescriptor.h"

#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVRotateDescriptor)

Ref<BVRotateDescriptor> BVRotateDescriptor::rotateDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVRotateDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVRotateDescriptor::cmd()
{
    return NSString::create("ios.rotate");
}

Ref<NSArray> BVRotateDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("angleInDegrees") });
}

std::vector<Protocol*> BVRotateDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol() };
}

bool BVRotateDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    // The settled point goes back into the field, so a getter or an encode after the run sees the
    // point used for the gesture.
    m_centerPoint = BVGestureCommands::resolveCentre(m_centerPoint, BVGestureCommands::viewBounds(queryable));
    const CGPoint centre = m_centerPoint;
    const double angle = m_angleInDegrees;
    // centre and angle are captured by reference, so this lambda must not be kept beyond the
    // current call.
    auto rotate = [&](BVGestureAutomation* g) { return g->twoFingerRotateAtPoint(centre, angle); };
    BVGestureResult result = BVGestureCommands::performWrapperGesture(queryable, rotate);
    if (result.wasRefused()) {
        outResult = buildFailureResultWithReason(result.refusal);
        return false;
    }
    return true;
}

void BVRotateDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    // "point" is not a required parameter; kUnsetPoint marks its absence until resolveCentre is
    // called.
    m_centerPoint = coder->containsValueForKey("point") ? coder->decodeCGPointForKey("point") : BVGestureCommands::kUnsetPoint;
    m_angleInDegrees = coder->decodeFloatForKey("angleInDegrees");
}

void BVRotateDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    // Both coordinates must be negative for the point to be left out: (-1, -1) is skipped, while
    // (-1, 40) and (0, 0) are written.
    if (!(m_centerPoint.x < 0 && m_centerPoint.y < 0))
        coder->encodeCGPoint(m_centerPoint, "point");
    coder->encodeFloat(m_angleInDegrees, "angleInDegrees");
}

void BVRotateDescriptor::describe(objc::ClassBuilder<BVRotateDescriptor>& builder)
{
    builder.classMethod<&BVRotateDescriptor::cmd>("cmd");
    builder.classMethod<&BVRotateDescriptor::requiredParams>("requiredParams");
    builder.property<&BVRotateDescriptor::centerPoint, &BVRotateDescriptor::setCenterPoint>("centerPoint");
    builder.property<&BVRotateDescriptor::angleInDegrees, &BVRotateDescriptor::setAngleInDegrees>("angleInDegrees");
}
