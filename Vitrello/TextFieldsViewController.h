/*
 * Declares the screen with three text fields, which it holds from the loading of its view until
 * the view is unloaded. One action, resignResponder, ends editing in the fields.
 */
#pragma once

#include "UITextField.h"
#include "UIViewController.h"

// "UITextField": three fields, the first focused and all empty once shown.
class TextFieldsViewController : public UIViewController {
    OBJC_CLASS(TextFieldsViewController, UIViewController)
public:
    explicit TextFieldsViewController(std::string nibName = {});
    ~TextFieldsViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) override
    {
        // Portrait and both landscape orientations pass; only upside-down portrait is refused.
        return orientation != UIInterfaceOrientationPortraitUpsideDown;
    }
    void resignResponder(NSObject* sender);

    static void describe(objc::ClassBuilder<TextFieldsViewController>& builder);

private:
    Ref<UITextField> m_textField1, m_textField2, m_textField3;
};
