/*
 * Supplies the protocol definition behind the table interface in the header.
 */
#include "BVTableAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVTableAutomation")
