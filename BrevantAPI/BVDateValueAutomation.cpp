/*
 * Implements the runtime side of the date automation protocol.
 */
#include "BVDateValueAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVDateValueAutomation")
