/*
 * Registers the toggle protocol with the runtime under its Objective-C name.
 */
#include "BVToggleAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVToggleAutomation")
