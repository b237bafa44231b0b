/*
 * Supplies the runtime definition of the transport protocol under its name.
 */
#include "BVRemoteAutomationProvider.h"

OBJC_IMPLEMENT_PROTOCOL("BVRemoteAutomationProvider")
