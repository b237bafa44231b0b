/*
 * Titles a screen whose switches come from its layout, and keeps that layout from running under
 * the bars.
 */
#include "SwitchesViewController.h"

#include "ClassBuilder.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(SwitchesViewController)
VITRELLO_SCREEN(SwitchesViewController);

SwitchesViewController::SwitchesViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
    setEdgesForExtendedLayout(0);
}

void SwitchesViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UISwitch");
}
