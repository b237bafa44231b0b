/*
 * Holds the out-of-line definition that the protocol's header declaration relies on.
 */
#include "BVAPIExtension.h"

OBJC_IMPLEMENT_PROTOCOL("BVAPIExtension")
