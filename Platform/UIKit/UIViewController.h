#pragma once

#include "UIKitTypes.h"
#include "UIResponder.h"

#include <string>
#include <vector>

class UINavigationController;
class UINavigationItem;
class UISearchDisplayController;
class UIView;

// Owns one view, loaded on first use: from the layout resource named by
// `nibName` when there is one, else a plain view of the screen's size. The
// life-cycle calls go through the runtime so they can be observed.
class UIViewController : public UIResponder {
    OBJC_CLASS(UIViewController, UIResponder)
public:
    explicit UIViewController(std::string nibName = {});
    ~UIViewController() override;

    UIView* view();
    void setView(UIView* view);
    bool isViewLoaded() const { return m_view.get() != nullptr; }
    const std::string& nibName() const { return m_nibName; }

    virtual void loadView();
    virtual void viewDidLoad() { }
    virtual void viewWillAppear(bool) { }
    virtual void viewDidAppear(bool) { }
    virtual void viewWillDisappear(bool) { }
    virtual void viewDidDisappear(bool) { }
    virtual void viewDidUnload() { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }
    // Drops a view that is in no window, as a memory warning does.
    virtual void didReceiveMemoryWarning();
    virtual bool shouldAutorotateToInterfaceOrientation(UIInterfaceOrientation orientation) { return orientation == UIInterfaceOrientationPortrait; }
    UIInterfaceOrientation interfaceOrientation() const;

    std::string title() const { return m_title; }
    virtual void setTitle(const std::string& title);
    UINavigationItem* navigationItem();
    UINavigationController* navigationController() const;
    UIViewController* parentViewController() const { return m_parent.lock().get(); }
    Ref<NSArray> childViewControllers() const;
    void addChildViewController(UIViewController* child);
    void removeFromParentViewController();
    NSUInteger edgesForExtendedLayout() const { return m_edgesForExtendedLayout; }
    void setEdgesForExtendedLayout(NSUInteger edges);
    bool isEditing() const { return m_editing; }
    virtual void setEditing(bool editing, bool animated);
    // Held here; set by the search display controller made for this controller.
    UISearchDisplayController* searchDisplayController() const;
    void setSearchDisplayController(UISearchDisplayController* controller);

    // Appearance calls, sent by containers and windows: will (before the view
    // goes in or out) and did (after).
    void beginAppearance(bool appearing, bool animated = false);
    void endAppearance();
    bool isVisible() const { return m_appearance == Appearance::Visible; }

    UIResponder* nextResponder() const override;

    static void describe(objc::ClassBuilder<UIViewController>& builder);

private:
    enum class Appearance { Hidden, Appearing, Visible, Disappearing };
    std::string m_nibName;
    Ref<UIView> m_view;
    std::string m_title;
    Ref<UINavigationItem> m_navigationItem;
    Ref<UISearchDisplayController> m_searchDisplayController;
    WeakPtr<UIViewController> m_parent;
    std::vector<Ref<UIViewController>> m_children;
    NSUInteger m_edgesForExtendedLayout { 15 };
    Appearance m_appearance { Appearance::Hidden };
    bool m_appearanceAnimated { false };
    bool m_editing { false };
};
