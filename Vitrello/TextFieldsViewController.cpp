/*
 * Runs a screen of three text fields that gives focus to the first and empties them all once its
 * view has loaded. The field members are bound by name in describe() and may be null, so each use
 * tests them first. Unloading the view drops all three references.
 */
#include "TextFieldsViewController.h"

#include "ClassBuilder.h"
#include "UIViewEndEditing.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(TextFieldsViewController)
VITRELLO_SCREEN(TextFieldsViewController);

TextFieldsViewController::TextFieldsViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
    // Zero is UIKit's value for no edges, which keeps the content from running under the bars.
    setEdgesForExtendedLayout(0);
}

TextFieldsViewController::~TextFieldsViewController() = default;

void TextFieldsViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    setTitle("UITextField");
    if (m_textField1)
        m_textField1->becomeFirstResponder();
    for (UITextField* field : { m_textField1.get(), m_textField2.get(), m_textField3.get() }) {
        // An absent field is skipped, and the others are still cleared.
        if (field)
            field->setText(std::string());
    }
}

void TextFieldsViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_textField1 = m_textField2 = m_textField3 = nullptr;
}

void TextFieldsViewController::resignResponder(NSObject*)
{
    // No record is kept of which field has the focus, so each one is told to end editing.
    for (UITextField* field : { m_textField1.get(), m_textField2.get(), m_textField3.get() }) {
        if (field)
            UIViewEndEditing(field, true);
    }
}

void TextFieldsViewController::describe(objc::ClassBuilder<TextFieldsViewController>& b)
{
    // The colon belongs to the selector: it stands for the sender argument.
    b.method<&TextFieldsViewController::resignResponder>("resignResponder:");
    b.ivar<&TextFieldsViewController::m_textField1>("textField1");
    b.ivar<&TextFieldsViewController::m_textField2>("textField2");
    b.ivar<&TextFieldsViewController::m_textField3>("textField3");
}
