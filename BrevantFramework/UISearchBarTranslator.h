#pragma once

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

    bool shouldIgnoreNextTextChange() const { return m_shouldIgnoreNextTextChange; }
    UISearchBar* subscribedSearchBar() const { return m_subscribedSearchBar.get(); }
    BVQuery* subscribedSearchBarQuery() const { return m_subscribedSearchBarQuery.get(); }
    UISearchBarDummyDelegate* dummyDelegate() const { return m_dummyDelegate.get(); }

    static void describe(objc::ClassBuilder<UISearchBarTranslator>& builder);

private:
    bool translateFieldEvent(BVEvent* event);
    bool translateBarEvent(BVEvent* event, UISearchBar* searchBar);

    bool m_shouldIgnoreNextTextChange { false };
    Ref<UISearchBar> m_subscribedSearchBar;
    Ref<BVQuery> m_subscribedSearchBarQuery;
    Ref<UISearchBarDummyDelegate> m_dummyDelegate;
};
