/*
 * Hands out one shared null object, created on first use and never released.
 */
#include "NSNull.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(NSNull)

NSNull* NSNull::null()
{
    static NSNull* instance = make<NSNull>().leak();
    return instance;
}
