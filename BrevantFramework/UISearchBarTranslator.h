#pragma once

#include "BVTextSubscription.h"
#include "BVTranslator.h"
#include "UISearchBarDummyDelegate.h"

class BVQuery;
class UISearchBar;

// Records taps into a search bar's field, on the field, and every change of
// the bar's text, on the bar; a change that follows an event elsewhere in
// the app is dropped.
class UISearchBarTranslator : public BVTranslator {
    OBJC_CLASS(UISearchBarTranslator, BVTranslator)
public:
    UISearchBarTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;
    void postTranslation(BVEvent* event, NSUInteger eventOrder) override;

    void subscribeSearchBar(UISearchBar* searchBar, BVQuery* query);
    void unsubscribeSearchBar();

    bool shouldIgnoreNextTextChange() const { return m_subscription.shouldIgnoreNextTextChange(); }
    UISearchBar* subscribedSearchBar() const { return m_subscription.control(); }
    BVQuery* subscribedSearchBarQuery() const { return m_subscription.kept(); }
    UISearchBarDummyDelegate* dummyDelegate() const { return m_subscription.dummyDelegate(); }

    static void describe(objc::ClassBuilder<UISearchBarTranslator>& builder);

private:
    bool translateFieldEvent(BVEvent* event);
    bool translateBarEvent(BVEvent* event, UISearchBar* searchBar);

    BVTextSubscription<UISearchBar, BVQuery, UISearchBarDummyDelegate> m_subscription;
};
