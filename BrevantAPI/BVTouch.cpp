/*
 * Turns a live UITouch into a plain value that can be copied, archived and read back. The live
 * constructor takes identity, time, phase and location at once, since UIKit goes on changing the
 * same touch object as the finger moves. Setters accept any value; the limits are checked in
 * initWithCoder, when an archive is read.
 */
#include "BVTouch.h"

#include "CGGeometryCoding.h"
#include "ClassBuilder.h"
#include "NSDate.h"
#include "NSException.h"
#include "StringFormat.h"
#include "UIDevice.h"
#include "UITouch.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(BVTouch)

const char* const UITouchPhaseNames[5] = {
    "UITouchPhaseBegan",
    "UITouchPhaseMoved",
    "UITouchPhaseStationary",
    "UITouchPhaseEnded",
    "UITouchPhaseCanceled",
};

BVTouch::BVTouch()
    : m_timestamp(NSDate::currentTimeIntervalSinceReferenceDate())
{
}

// Builds on the default touch, so a null touch leaves a snapshot with no id, the current time and
// phase 0.
BVTouch::BVTouch(UITouch* touch)
    : BVTouch()
{
    if (!touch)
        return;
    // UIKit keeps one touch object from finger down to finger up, so snapshots of one finger in
    // successive events share this id. It is text for comparing, not a pointer to follow.
    m_uiTouchId = NSString::create(objc::pointerText(touch));
    m_timestamp = touch->timestamp();
    m_phase = touch->phase();
    // The location as the platform keeps it, through its private key.
    try {
        Ref<NSObject> value = touch->valueForKey("_locationInWindow");
        if (auto* box = objc_cast<NSValue>(value.get()))
            box->getValue(m_locationInWindow);
    } catch (const NSException&) {
        // Key-value coding raises an exception for an unknown key; the public method then supplies
        // the location.
        m_locationInWindow = touch->locationInWindow();
    }
}

void BVTouch::setUiTouchId(const NSString* identifier)
{
    // Makes a string of its own, so later edits to a caller's mutable string do not reach the
    // touch.
    m_uiTouchId = identifier ? NSString::create(identifier->UTF8String()) : nullptr;
}

UIDevice* BVTouch::currentDevice() const
{
    return UIDevice::currentDevice();
}

Ref<BVTouch> BVTouch::copy() const
{
    // Creating through the object's own class keeps a subclass a subclass; a plain BVTouch is the
    // fallback when that gives no touch.
    auto touch = objc_cast<BVTouch>(isa()->createInstance());
    if (!touch)
        touch = make<BVTouch>();
    touch->m_uiTouchId = m_uiTouchId;
    touch->m_timestamp = m_timestamp;
    touch->m_phase = m_phase;
    touch->m_locationInWindow = m_locationInWindow;
    return touch;
}

Ref<NSObject> BVTouch::copyWithZone(NSZone*) const
{
    return copy();
}

std::string BVTouch::description() const
{
    // The bounds test guards the five-entry table, since setPhase takes any number: phase 3 gives
    // "UITouchPhaseEnded", phase 5 gives "5".
    std::string phase = m_phase >= 0 && m_phase < 5 ? UITouchPhaseNames[m_phase] : objc::format("%ld", m_phase);
    return objc::format("<BVTouch phase:%s location:(%.0f, %.0f)>", phase.c_str(), m_locationInWindow.x, m_locationInWindow.y);
}

void BVTouch::encodeWithCoder(NSCoder* coder) const
{
    coder->encodeInteger(1, "version");
    coder->encodeObject(m_uiTouchId.get(), "uiTouchId");
    coder->encodeDouble(m_timestamp, "timestamp");
    coder->encodeInteger(m_phase, "phase");
    encodeCGPoint(coder, m_locationInWindow, "locationInWindow");
}

bool BVTouch::initWithCoder(NSCoder* coder)
{
    m_uiTouchId = coder->decodeObjectOfClass<NSString>("uiTouchId");
    m_timestamp = coder->decodeDoubleForKey("timestamp");
    m_phase = coder->decodeIntegerForKey("phase");
    m_locationInWindow = decodeCGPointForKey(coder, "locationInWindow");
    // Stops here if decoding itself failed, so the checks below judge values that were really
    // read.
    if (coder->hasFailed())
        return false;
    // The first rule broken gives the reason. A missing id is allowed, and length counts UTF-8
    // bytes: 256 pass, 257 do not. Phase 4 passes and 5 is refused.
    if (m_uiTouchId && m_uiTouchId->UTF8String().size() > kMaxIdLength)
        coder->failWithReason("BVTouch: touch id too long");
    else if (m_phase < UITouchPhaseBegan || m_phase > UITouchPhaseCancelled)
        coder->failWithReason(objc::format("BVTouch: phase %ld is not a touch phase", m_phase));
    else if (!std::isfinite(m_timestamp))
        coder->failWithReason("BVTouch: timestamp is not a finite number");
    else if (!std::isfinite(m_locationInWindow.x) || !std::isfinite(m_locationInWindow.y))
        coder->failWithReason("BVTouch: location is not a finite point");
    return !coder->hasFailed();
}

void BVTouch::describe(objc::ClassBuilder<BVTouch>& builder)
{
    builder.adopts<NSCoding>();
    builder.adopts<NSCopying>();
    // Registered without a setter, unlike the three properties below.
    builder.property<&BVTouch::uiTouchId>("uiTouchId");
    builder.property<&BVTouch::timestamp, &BVTouch::setTimestamp>("timestamp");
    builder.property<&BVTouch::phase, &BVTouch::setPhase>("phase");
    builder.property<&BVTouch::locationInWindow, &BVTouch::setLocationInWindow>("locationInWindow");
}
