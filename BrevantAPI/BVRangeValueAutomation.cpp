/*
 * Supplies the implementation half of the header's protocol declaration.
 */
#include "BVRangeValueAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVRangeValueAutomation")
