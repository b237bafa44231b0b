/*
 * Declares a controller whose gesture handlers differ only in the text that they pass to show.
 */
#pragma once

#include "UILabel.h"
#include "UIViewController.h"

// "UIGestureRecognizers": seven recognizers on the screen, each naming
// itself in the label when it fires.
class GestureViewController : public UIViewController {
    OBJC_CLASS(GestureViewController, UIViewController)
public:
    explicit GestureViewController(std::string nibName = {});
    ~GestureViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    // The handlers take a sender because the selectors end in a colon; they leave it unused, since
    // the handler called already tells which gesture fired.
    void handleTapGesture(NSObject* sender);
    void handleDoubleTapGesture(NSObject* sender);
    void handlePinchGesture(NSObject* sender);
    void handleRotationGesture(NSObject* sender);
    void handleSwipeGesture(NSObject* sender);
    void handlePanGesture(NSObject* sender);
    void handleLongPressGesture(NSObject* sender);

    static void describe(objc::ClassBuilder<GestureViewController>& builder);

private:
    void show(const char* text);

    // Cleared in viewDidUnload, so show tests it before each use.
    Ref<UILabel> m_label;
};
