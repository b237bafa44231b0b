/*
 * Supplies the implementation half of the header's protocol declaration.
 */
#include "BVResponderAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVResponderAutomation")
