/*
 * Registers the class with the runtime; behaviour comes from UIView.
 */
#include "_UISwitchInternalView.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(_UISwitchInternalView)
