/*
 * Holds the out-of-line definition that the clause protocol's header declaration relies on.
 */
#include "BVClause.h"

OBJC_IMPLEMENT_PROTOCOL("BVClause")
