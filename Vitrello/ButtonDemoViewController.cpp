/*
 * Shows in a label which button was tapped. The handler takes the button's title, or the name of
 * its type when it has none; describe publishes the handler and the label by name to the runtime.
 */
#include "ButtonDemoViewController.h"

#include "ClassBuilder.h"
#include "UIButton.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(ButtonDemoViewController)
VITRELLO_SCREEN(ButtonDemoViewController);

ButtonDemoViewController::ButtonDemoViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
    setEdgesForExtendedLayout(0);
}

ButtonDemoViewController::~ButtonDemoViewController() = default;

void ButtonDemoViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UIButton");
}

void ButtonDemoViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    // The label belongs to the view that went away. Until a new one is set, buttonTapped returns
    // early.
    m_lblButtonTapped = nullptr;
}

std::string ButtonDemoViewController::buttonTypeName(long type)
{
    static const char* const names[] = { "UIButtonTypeCustom", "UIButtonTypeRoundedRect", "UIButtonTypeDetailDisclosure", "UIButtonTypeInfoLight",
        "UIButtonTypeInfoDark", "UIButtonTypeContactAdd" };
    // Type 6 gives "UIButtonType 6" and -1 gives "UIButtonType -1", so the table is not read
    // outside its six entries.
    if (type < 0 || type >= static_cast<long>(std::size(names)))
        return "UIButtonType " + std::to_string(type);
    return names[type];
}

void ButtonDemoViewController::buttonTapped(NSObject* sender)
{
    auto* button = objc_cast<UIButton>(sender);
    if (!button || !m_lblButtonTapped)
        return;
    // A button may have no title label, or a label without text; both lead to the type name.
    NSString* title = button->titleLabel() ? button->titleLabel()->text() : nullptr;
    std::string name = title && title->length() ? title->UTF8String() : buttonTypeName(button->buttonType());
    m_lblButtonTapped->setText("Button Tapped: " + name);
}

void ButtonDemoViewController::describe(objc::ClassBuilder<ButtonDemoViewController>& b)
{
    b.method<&ButtonDemoViewController::buttonTapped>("buttonTapped:");
    b.ivar<&ButtonDemoViewController::m_lblButtonTapped>("lblButtonTapped");
}
