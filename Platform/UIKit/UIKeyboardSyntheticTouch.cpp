/*
 * Registers the synthetic touch class with the runtime and defines its defaulted constructor and
 * destructor.
 */
#include "UIKeyboardSyntheticTouch.h"

#include "ClassBuilder.h"
#include "UIGestureRecognizer.h"
#include "UIWindow.h"

OBJC_IMPLEMENT_CLASS(UIKeyboardSyntheticTouch)

UIKeyboardSyntheticTouch::UIKeyboardSyntheticTouch() = default;
UIKeyboardSyntheticTouch::~UIKeyboardSyntheticTouch() = default;
