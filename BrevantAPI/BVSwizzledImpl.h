#pragma once

#include "NSObject.h"

// The empty implementation of the marker selectors that flag a delegate
// class as hooked ("v@:@"); shared by the recording and web-view hooks.
void bvSwizzledImpl(NSObject* self, SEL _cmd, NSObject* object);
