/*
 * Registers the class with the runtime; behaviour comes from UIView.
 */
#include "_UISwitchInternalViewNeueStyle1.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(_UISwitchInternalViewNeueStyle1)
