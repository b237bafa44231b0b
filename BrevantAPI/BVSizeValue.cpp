/*
 * Ties CGSize to the shared value machinery: valueWithSize boxes the size in an NSValue for
 * makeValue, and sizeValue unpacks it through structOf.
 */
#include "BVSizeValue.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVSizeValue)

Ref<BVValue> BVValue::valueWithSize(CGSize value)
{
    return makeValue(BVSizeValue::staticClass(), NSValue::valueWith(value).get());
}

CGSize BVValue::sizeValue() const
{
    return BVSizeValue::structOf(this);
}

void BVSizeValue::describe(objc::ClassBuilder<BVSizeValue>& builder)
{
    registerValueClass(builder);
}
