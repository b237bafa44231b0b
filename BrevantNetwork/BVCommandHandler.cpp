/*
 * Registers with the runtime the protocol that launch command handlers adopt.
 */
#include "BVCommandHandler.h"

OBJC_IMPLEMENT_PROTOCOL("BVCommandHandler")
