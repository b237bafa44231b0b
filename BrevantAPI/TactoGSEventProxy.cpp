/*
 * Defines the runtime class of the event record holder.
 */
#include "TactoGSEventProxy.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(TactoGSEventProxy)
