/*
 * Runs a toolbar screen whose label repeats the title of the item last tapped. Toolbar items send
 * barButtonClicked with themselves as sender, and the method copies the title across. The label is
 * bound by name in describe() and is released on unload.
 */
#include "ToolBarViewController.h"

#include "ClassBuilder.h"
#include "UIBarButtonItem.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(ToolBarViewController)
VITRELLO_SCREEN(ToolBarViewController);

ToolBarViewController::ToolBarViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

ToolBarViewController::~ToolBarViewController() = default;

void ToolBarViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UIToolbar");
    // The label starts with a fixed text, before any item is tapped.
    if (m_label)
        m_label->setText("Item 1");
}

void ToolBarViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_label = nullptr;
}

void ToolBarViewController::barButtonClicked(NSObject* sender)
{
    // The cast gives null for a sender of another class, and such a call leaves the label as it
    // was.
    if (auto* item = objc_cast<UIBarButtonItem>(sender); item && m_label)
        m_label->setText(item->title());
}

void ToolBarViewController::describe(objc::ClassBuilder<ToolBarViewController>& b)
{
    b.method<&ToolBarViewController::barButtonClicked>("barButtonClicked:");
    b.ivar<&ToolBarViewController::m_label>("label");
}
