/*
 * Implements the runtime side of the NSCopying protocol through one macro.
 */
#include "NSCopying.h"

OBJC_IMPLEMENT_PROTOCOL("NSCopying")
