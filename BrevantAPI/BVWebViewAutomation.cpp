/*
 * Gives the automation protocol its runtime definition under its own name.
 */
#include "BVWebViewAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVWebViewAutomation")
