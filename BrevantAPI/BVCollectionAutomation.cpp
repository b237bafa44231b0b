/*
 * Holds the out-of-line definition that the collection protocol's header declaration relies on.
 */
#include "BVCollectionAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVCollectionAutomation")
