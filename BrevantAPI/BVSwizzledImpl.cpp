#include "BVSwizzledImpl.h"

void bvSwizzledImpl(NSObject*, SEL, NSObject*)
{
}
