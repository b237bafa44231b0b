/*
 * Boxes a CGPoint as a BVPointValue around an NSValue, reads it back through structOf and
 * registers the value class.
 */
#include "BVPointValue.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVPointValue)

Ref<BVValue> BVValue::valueWithPoint(CGPoint value)
{
    return makeValue(BVPointValue::staticClass(), NSValue::valueWith(value).get());
}

CGPoint BVValue::pointValue() const
{
    return BVPointValue::structOf(this);
}

void BVPointValue::describe(objc::ClassBuilder<BVPointValue>& builder)
{
    registerValueClass(builder);
}
