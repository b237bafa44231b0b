/*
 * Supplies the runtime definition of the connection state protocol under its name.
 */
#include "BVRemoteAutomationState.h"

OBJC_IMPLEMENT_PROTOCOL("BVRemoteAutomationState")
