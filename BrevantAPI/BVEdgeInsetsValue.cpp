/*
 * Connects the edge-insets value to the generic value factory, which takes the insets boxed;
 * reading from a value of another class gives zero insets.
 */
#include "BVEdgeInsetsValue.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVEdgeInsetsValue)

Ref<BVValue> BVValue::valueWithEdgeInsets(UIEdgeInsets value)
{
    return makeValue(BVEdgeInsetsValue::staticClass(), NSValue::valueWith(value).get());
}

UIEdgeInsets BVValue::edgeInsetsValue() const
{
    return BVEdgeInsetsValue::structOf(this);
}

void BVEdgeInsetsValue::describe(objc::ClassBuilder<BVEdgeInsetsValue>& builder)
{
    registerValueClass(builder);
}
