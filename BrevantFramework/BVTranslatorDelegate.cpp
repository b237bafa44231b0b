/*
 * Defines the runtime protocol object for the translator callback interface.
 */
#include "BVTranslatorDelegate.h"

OBJC_IMPLEMENT_PROTOCOL("BVTranslatorDelegate")
