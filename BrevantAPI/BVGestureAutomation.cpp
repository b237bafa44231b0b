/*
 * Implements the runtime side of the gesture automation protocol.
 */
#include "BVGestureAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVGestureAutomation")
