/*
 * Declares the screen with a single text view, kept from load to unload of the view, and an action
 * that takes the focus away from it.
 */
#pragma once

#include "UITextView.h"
#include "UIViewController.h"

// "UITextView": a text view with a thin black border.
class TextViewViewController : public UIViewController {
    OBJC_CLASS(TextViewViewController, UIViewController)
public:
    explicit TextViewViewController(std::string nibName = {});
    ~TextViewViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void resignResponder(NSObject* sender);

    static void describe(objc::ClassBuilder<TextViewViewController>& builder);

private:
    // Null again after viewDidUnload().
    Ref<UITextView> m_textView;
};
