/*
 * Supplies the runtime definition behind the protocol that the header declares.
 */
#include "BVCrashHandler.h"

OBJC_IMPLEMENT_PROTOCOL("BVCrashHandler")
