/*
 * Registers both text protocols with the runtime, the internal one inheriting the other.
 */
#include "BVTextValueAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVTextValueAutomation")
OBJC_IMPLEMENT_PROTOCOL("BVTextValueAutomationInternal", "BVTextValueAutomation")
