/*
 * Gives the window the status bar's level when it is constructed.
 */
#include "UIStatusBarWindow.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(UIStatusBarWindow)

UIStatusBarWindow::UIStatusBarWindow(CGRect frame)
    : UIWindow(frame)
{
    setWindowLevel(UIWindowLevelStatusBar);
}
