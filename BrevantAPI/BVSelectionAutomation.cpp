/*
 * Supplies the protocol definitions behind the two selection interfaces in the header.
 */
#include "BVSelectionAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVSelectionItemAutomation")
OBJC_IMPLEMENT_PROTOCOL("BVSelectionAutomation")
