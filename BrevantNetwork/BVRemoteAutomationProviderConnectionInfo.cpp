/*
 * Supplies the runtime definition of the connection-info protocol, which builds on NSCoding.
 */
#include "BVRemoteAutomationProviderConnectionInfo.h"

OBJC_IMPLEMENT_PROTOCOL("BVRemoteAutomationProviderConnectionInfo", "NSCoding")
