/*
 * Gives its layout a title and keeps its content clear of the bars, with no state or actions of
 * its own.
 */
#include "SegmentedControlViewController.h"

#include "ClassBuilder.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(SegmentedControlViewController)
VITRELLO_SCREEN(SegmentedControlViewController);

SegmentedControlViewController::SegmentedControlViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
    // With no extended edges, UIKit places the view below the navigation bar instead of under it.
    setEdgesForExtendedLayout(0);
}

void SegmentedControlViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UISegmentedControl");
}
