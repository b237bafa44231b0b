#pragma once

#include "Selector.h"

class NSObject;

// The implementation of the marker selectors that flag a delegate class as
// hooked: it does nothing. Added with the encoding "v@:@".
void bvSwizzledImpl(NSObject* self, SEL _cmd, NSObject* argument);
