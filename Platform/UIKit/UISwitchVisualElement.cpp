/*
 * Registers the inner view's class with the runtime; its behaviour is UIView's.
 */
#include "UISwitchVisualElement.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UISwitchVisualElement)
