/*
 * Performs one of several taps on the found view, chosen by the type code, and converts the
 * command to and from JSON. The type also decides which other members count: a point tap uses the
 * location, a multi-tap uses location, count and both delays, and the remaining types use none of
 * them. Decoding fills in defaults for missing multi-tap keys and encoding leaves out values that
 * match them, so the two methods must be changed together.
 */
#include "BVTapDescriptor.h"

#include "BVGestureAutomation.h"
#include "BVJSONCoder.h"
#include "BVView.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVTapDescriptor)

Ref<BVTapDescriptor> BVTapDescriptor::tapDescriptorWithQuery(BVJSONQuery* query)
{
    auto descriptor = make<BVTapDescriptor>();
    descriptor->initWithQuery(query);
    return descriptor;
}

Ref<NSString> BVTapDescriptor::cmd()
{
    return NSString::create("ios.tap");
}

Ref<NSArray> BVTapDescriptor::requiredParams()
{
    return NSArray::arrayWithObjects({ NSString::create("query"), NSString::create("tapType") });
}

std::vector<Protocol*> BVTapDescriptor::queryableShouldConformToProtocols() const
{
    return { BVGestureAutomation::protocol() };
}

bool BVTapDescriptor::performOperationOnQueryable(BVQuery* queryable, nlohmann::json& outResult)
{
    auto* gestures = conformsTo<BVGestureAutomation>(queryable);
    // Nothing is tapped on an element without the gesture interface, and the answer is still true.
    if (!gestures)
        return true;
    BVGestureResult result;
    switch (m_type) {
    case BVTapTypeCenter:
        result = gestures->tap();
        break;
    case BVTapTypePoint:
        result = gestures->tapAtPoint(m_tapLocation);
        break;
    case BVTapTypeCenterLeft:
        result = gestures->tapCenterLeft();
        break;
    case BVTapTypeCenterRight:
        result = gestures->tapCenterRight();
        break;
    case BVTapTypeLongPress: {
        // The bounds' origin is added because it need not be zero, as in a scrolled scroll view.
        // An origin of (0, 200) with a size of 100 by 40 gives the point (50, 220).
        CGRect b = BVGestureCommands::viewBounds(queryable);
        result = gestures->longPressAtPoint(CGPointMake(b.origin.x + b.size.width * 0.5, b.origin.y + b.size.height * 0.5), kLongPressSeconds);
        break;
    }
    case BVTapTypeMultiTap: {
        // The resolved point replaces the member, so a later encode or a second run starts from it
        // and not from the point that was decoded.
        m_tapLocation = BVGestureCommands::resolveCentre(m_tapLocation, BVGestureCommands::viewBounds(queryable));
        CGPoint point = m_tapLocation;
        long count = m_tapCount;
        // The delays are held as floats, but the gesture takes whole milliseconds.
        long down = BVGestureCommands::wholeMilliseconds(m_tapDownDelay);
        long up = BVGestureCommands::wholeMilliseconds(m_tapUpDelay);
        result = gestures->tapAtPoint(point, count, down, up);
        break;
    }
    // An unknown type makes no gesture and reaches the check below with a default result.
    default:
        break;
    }
    if (result.wasRefused()) {
        outResult = buildFailureResultWithReason(result.refusal);
        return false;
    }
    return true;
}

void BVTapDescriptor::initWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::initWithJSONCoder(coder);
    m_type = coder->decodeIntegerForKey("tapType");
    // The type must be decoded first, since it selects the keys to read. For the other types the
    // location, count and delays keep the values they had.
    if (m_type == BVTapTypePoint) {
        m_tapLocation = coder->decodeCGPointForKey("point");
    } else if (m_type == BVTapTypeMultiTap) {
        // A missing point is marked with kUnsetPoint and not with (0, 0), which is a real position
        // in a view. The mark is handled by resolveCentre when the command runs, as the view's
        // bounds are not known yet.
        m_tapLocation = coder->containsValueForKey("point") ? coder->decodeCGPointForKey("point") : BVGestureCommands::kUnsetPoint;
        m_tapCount = coder->containsValueForKey("tapCount") ? coder->decodeIntegerForKey("tapCount") : 1;
        m_tapDownDelay = coder->containsValueForKey("tapDownDelay") ? coder->decodeFloatForKey("tapDownDelay") : kDefaultTapDelay;
        m_tapUpDelay = coder->containsValueForKey("tapUpDelay") ? coder->decodeFloatForKey("tapUpDelay") : kDefaultTapDelay;
    }
}

void BVTapDescriptor::encodeWithJSONCoder(BVJSONCoder* coder)
{
    BVDescriptorAutomationHandler::encodeWithJSONCoder(coder);
    coder->encodeInteger(m_type, "tapType");
    if (m_type == BVTapTypePoint) {
        coder->encodeCGPoint(m_tapLocation, "point");
    } else if (m_type == BVTapTypeMultiTap) {
        // A point is left out only when both coordinates are negative: (-1, -1) is skipped, while
        // (-1, 5) is written.
        if (!(m_tapLocation.x < 0 && m_tapLocation.y < 0))
            coder->encodeCGPoint(m_tapLocation, "point");
        // A count of 1 needs no key because decoding supplies 1. A count of 0 is left out too and
        // reads back as 1.
        if (m_tapCount >= 2)
            coder->encodeInteger(m_tapCount, "tapCount");
        // Only a delay above the default is written, as a whole number: 25 is stored as 25, while
        // 0 is left out and reads back as 0.01.
        if (m_tapDownDelay > kDefaultTapDelay)
            coder->encodeInteger(BVGestureCommands::wholeMilliseconds(m_tapDownDelay), "tapDownDelay");
        if (m_tapUpDelay > kDefaultTapDelay)
            coder->encodeInteger(BVGestureCommands::wholeMilliseconds(m_tapUpDelay), "tapUpDelay");
    }
}

void BVTapDescriptor::describe(objc::ClassBuilder<BVTapDescriptor>& builder)
{
    builder.classMethod<&BVTapDescriptor::cmd>("cmd");
    builder.classMethod<&BVTapDescriptor::requiredParams>("requiredParams");
    // The property is named "type", but the JSON key for the same value is "tapType".
    builder.property<&BVTapDescriptor::type, &BVTapDescriptor::setType>("type");
    builder.property<&BVTapDescriptor::tapLocation, &BVTapDescriptor::setTapLocation>("tapLocation");
    builder.property<&BVTapDescriptor::tapCount, &BVTapDescriptor::setTapCount>("tapCount");
    builder.property<&BVTapDescriptor::tapDownDelay, &BVTapDescriptor::setTapDownDelay>("tapDownDelay");
    builder.property<&BVTapDescriptor::tapUpDelay, &BVTapDescriptor::setTapUpDelay>("tapUpDelay");
}
