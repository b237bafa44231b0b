/*
 * Runs a screen around one text view, which gets a black outline at load and gives up the focus
 * when the resignResponder action is sent. The text view is bound by name in describe(), may be
 * null, and is let go when the view unloads.
 */
#include "TextViewViewController.h"

#include "CALayer.h"
#include "ClassBuilder.h"
#include "UIColor.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(TextViewViewController)
VITRELLO_SCREEN(TextViewViewController);

TextViewViewController::TextViewViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

TextViewViewController::~TextViewViewController() = default;

void TextViewViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UITextView");
    if (m_textView) {
        // The border is drawn by the layer, so the width and colour go there; Core Animation takes
        // a CGColor, not a UIColor.
        m_textView->layer()->setBorderWidth(1.0);
        m_textView->layer()->setBorderColor(UIColor::blackColor()->CGColor());
    }
}

void TextViewViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_textView = nullptr;
}

void TextViewViewController::resignResponder(NSObject*)
{
    // The sender is not read, so any control can trigger this.
    if (m_textView)
        m_textView->resignFirstResponder();
}

void TextViewViewController::describe(objc::ClassBuilder<TextViewViewController>& b)
{
    b.method<&TextViewViewController::resignResponder>("resignResponder:");
    b.ivar<&TextViewViewController::m_textView>("textView");
}
