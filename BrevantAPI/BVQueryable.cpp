/*
 * Supplies the implementation half of the protocol declaration in the header.
 */
#include "BVQueryable.h"

OBJC_IMPLEMENT_PROTOCOL("BVQueryable")
