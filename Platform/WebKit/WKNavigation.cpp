/*
 * Registers the class with the runtime; it adds no behaviour.
 */
#include "WKNavigation.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(WKNavigation)
