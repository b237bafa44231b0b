/*
 * Loads a controller's view on demand, links controllers into a parent and child tree, and steps
 * each one through its appearance states. The first call to view() sends loadView and then
 * viewDidLoad as messages; the small functions near the end receive them and make the virtual
 * calls, so C++ overrides still run. Parents hold children strongly and children point back
 * weakly. Callers bracket a transition with beginAppearance and then endAppearance, which share
 * one state field.
 */
#include "UIViewController.h"

#include "ClassBuilder.h"
#include "MessageSend.h"
#include "UIApplication.h"
#include "UILayoutLoader.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UISearchDisplayController.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(UIViewController)

void UIViewController::setEdgesForExtendedLayout(NSUInteger edges)
{
    m_edgesForExtendedLayout = edges;
}

UISearchDisplayController* UIViewController::searchDisplayController() const
{
    return m_searchDisplayController.get();
}

void UIViewController::setSearchDisplayController(UISearchDisplayController* controller)
{
    m_searchDisplayController = controller;
}

UIViewController::UIViewController(std::string nibName)
    : m_nibName(std::move(nibName))
{
}

UIViewController::~UIViewController()
{
    // The view can outlive its controller if something else holds it, so its back pointer is
    // cleared here. The check leaves it alone when another controller has since taken the view.
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
}

// While m_view is null each call starts a load, so a loadView override must store its view with
// setView; calling view() before that would send loadView again.
UIView* UIViewController::view()
{
    if (!m_view) {
        KeepAlive keep(this);
        msgSend(this, "loadView"_sel);
        // An override of loadView may return without setting a view; this fallback gives
        // viewDidLoad one to work with.
        if (!m_view)
            setView(make<UIView>(UIScreen::mainScreen()->bounds()).get());
        msgSend(this, "viewDidLoad"_sel);
    }
    return m_view.get();
}

void UIViewController::setView(UIView* view)
{
    if (m_view == view)
        return;
    // Done before m_view is reassigned, because that assignment may release the old view's last
    // reference.
    if (m_view && m_view->viewController() == this)
        m_view->setViewController(nullptr);
    m_view = view;
    if (view)
        view->setViewController(this);
}

void UIViewController::loadView()
{
    // A named layout that fails to load raises an exception rather than falling back to the plain
    // view.
    if (!m_nibName.empty()) {
        Ref<NSError> error;
        if (UILayoutLoader::loadLayoutNamed(m_nibName, this, &error))
            return;
        NSException::raise("NSInternalInconsistencyException",
            objc::format("Could not load the layout named \"%s\": %s", m_nibName.c_str(), error ? error->localizedDescription().c_str() : "unknown"));
    }
    setView(make<UIView>(UIScreen::mainScreen()->bounds()).get());
}

void UIViewController::didReceiveMemoryWarning()
{
    // Tests m_view directly, since calling view() would load a view just to discard it. The view
    // is dropped before viewDidUnload is sent, so isViewLoaded() is already false in the handler,
    // and the next view() call loads afresh.
    if (m_view && !m_view->window()) {
        setView(nullptr);
        msgSend(this, "viewDidUnload"_sel);
    }
}

UIInterfaceOrientation UIViewController::interfaceOrientation() const
{
    return UIApplication::sharedApplication()->statusBarOrientation();
}

void UIViewController::setTitle(const std::string& title)
{
    m_title = title;
    // With no item yet, storing the title is enough: navigationItem() creates the item from
    // m_title.
    if (m_navigationItem)
        m_navigationItem->setTitle(title);
}

UINavigationItem* UIViewController::navigationItem()
{
    if (!m_navigationItem)
        m_navigationItem = make<UINavigationItem>(m_title);
    return m_navigationItem.get();
}

// Searches ancestors first, nearest outward, and considers the receiver last. A navigation
// controller nested in another therefore gets the outer one, while a root navigation controller
// gets itself.
UINavigationController* UIViewController::navigationController() const
{
    for (UIViewController* controller = parentViewController(); controller; controller = controller->parentViewController()) {
        if (auto* navigation = objc_cast<UINavigationController>(controller))
            return navigation;
    }
    return objc_cast<UINavigationController>(const_cast<UIViewController*>(this));
}

Ref<NSArray> UIViewController::childViewControllers() const
{
    return make<NSArray>(std::vector<Ref<NSObject>>(m_children.begin(), m_children.end()));
}

void UIViewController::addChildViewController(UIViewController* child)
{
    if (!child || child == this || child->parentViewController() == this)
        return;
    // The old parent's list may hold the only strong reference, so this one keeps the child alive
    // between leaving that list and joining the new one.
    Ref<UIViewController> keep(child);
    child->removeFromParentViewController();
    m_children.push_back(keep);
    child->m_parent = this;
}

void UIViewController::removeFromParentViewController()
{
    Ref<UIViewController> parent = m_parent.lock();
    if (!parent)
        return;
    // Erasing the list entry could otherwise destroy this object before m_parent is cleared below.
    Ref<UIViewController> keep(this);
    std::erase(parent->m_children, keep);
    m_parent = nullptr;
}

void UIViewController::setEditing(bool editing, bool)
{
    m_editing = editing;
}

// Repeated calls in the same direction send nothing. A reversal is allowed midway: begin(true),
// begin(false), end() goes Appearing, Disappearing, Hidden, and sends viewDidDisappear: with no
// viewDidAppear: in between.
void UIViewController::beginAppearance(bool appearing, bool animated)
{
    KeepAlive keep(this);
    // Stored even when neither branch runs; endAppearance takes no argument and reports this
    // latest value.
    m_appearanceAnimated = animated;
    if (appearing && m_appearance != Appearance::Visible && m_appearance != Appearance::Appearing) {
        // Loads the view first, so viewDidLoad comes before viewWillAppear:.
        view();
        m_appearance = Appearance::Appearing;
        msgSend(this, "viewWillAppear:"_sel, animated);
    } else if (!appearing && (m_appearance == Appearance::Visible || m_appearance == Appearance::Appearing)) {
        m_appearance = Appearance::Disappearing;
        msgSend(this, "viewWillDisappear:"_sel, animated);
    }
}

// Does nothing unless a begin is pending. The state changes before the message goes out, so
// isVisible() is already true inside viewDidAppear:.
void UIViewController::endAppearance()
{
    KeepAlive keep(this);
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Visible;
        msgSend(this, "viewDidAppear:"_sel, m_appearanceAnimated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Hidden;
        msgSend(this, "viewDidDisappear:"_sel, m_appearanceAnimated);
    }
}

UIResponder* UIViewController::nextResponder() const
{
    // Skips the controller's own view and continues from its superview. Reading m_view keeps a
    // walk up the chain from loading a view.
    if (m_view && m_view->superview())
        return m_view->superview();
    return parentViewController();
}

namespace {

Ref<NSObject> viewOf(NSObject* self, SEL) { return Ref<NSObject>(static_cast<UIViewController*>(self)->view()); }
// An object that is not a UIView casts to null, which unloads the current view.
void setViewOf(NSObject* self, SEL, NSObject* view) { static_cast<UIViewController*>(self)->setView(objc_cast<UIView>(view)); }
bool autorotateOf(NSObject* self, SEL, long orientation)
{
    return static_cast<UIViewController*>(self)->shouldAutorotateToInterfaceOrientation(static_cast<UIInterfaceOrientation>(orientation));
}
void loadViewOf(NSObject* self, SEL) { static_cast<UIViewController*>(self)->loadView(); }
void viewDidLoadOf(NSObject* self, SEL) { static_cast<UIViewController*>(self)->viewDidLoad(); }
void viewDidUnloadOf(NSObject* self, SEL) { static_cast<UIViewController*>(self)->viewDidUnload(); }
void willAppearOf(NSObject* self, SEL, bool animated) { static_cast<UIViewController*>(self)->viewWillAppear(animated); }
void didAppearOf(NSObject* self, SEL, bool animated) { static_cast<UIViewController*>(self)->viewDidAppear(animated); }
void willDisappearOf(NSObject* self, SEL, bool animated) { static_cast<UIViewController*>(self)->viewWillDisappear(animated); }
void didDisappearOf(NSObject* self, SEL, bool animated) { static_cast<UIViewController*>(self)->viewDidDisappear(animated); }

}

// The names must match the selectors sent above, colons included, for those messages to reach
// these functions. Asking for "view" can trigger a load; "isViewLoaded" does not.
void UIViewController::describe(objc::ClassBuilder<UIViewController>& b)
{
    b.method("view", objc::imp(&viewOf));
    b.method("setView:", objc::imp(&setViewOf));
    b.getter<&UIViewController::isViewLoaded>("isViewLoaded");
    b.getter<&UIViewController::title>("title");
    b.method<&UIViewController::setTitle>("setTitle:");
    b.getter<&UIViewController::navigationItem>("navigationItem");
    b.getter<&UIViewController::navigationController>("navigationController");
    b.getter<&UIViewController::parentViewController>("parentViewController");
    b.getter<&UIViewController::childViewControllers>("childViewControllers");
    b.getter<&UIViewController::interfaceOrientation>("interfaceOrientation");
    b.property<&UIViewController::edgesForExtendedLayout, &UIViewController::setEdgesForExtendedLayout>("edgesForExtendedLayout");
    b.getter<&UIViewController::isEditing>("isEditing");
    b.getter<&UIViewController::searchDisplayController>("searchDisplayController");
    b.method<&UIViewController::setEditing>("setEditing:animated:");
    b.method("loadView", objc::imp(&loadViewOf));
    b.method("viewDidLoad", objc::imp(&viewDidLoadOf));
    b.method("viewDidUnload", objc::imp(&viewDidUnloadOf));
    b.method("viewWillAppear:", objc::imp(&willAppearOf));
    b.method("viewDidAppear:", objc::imp(&didAppearOf));
    b.method("viewWillDisappear:", objc::imp(&willDisappearOf));
    b.method("viewDidDisappear:", objc::imp(&didDisappearOf));
    b.method("shouldAutorotateToInterfaceOrientation:", objc::imp(&autorotateOf));
}
