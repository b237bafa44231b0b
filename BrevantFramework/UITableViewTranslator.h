#pragma once

#include "BVListSubscriptions.h"
#include "BVTranslator.h"
#include "UITableViewDummyDelegate.h"
#include "BVListTranslatorStateInfo.h"

class UITableView;

// Records row selections and scroll stops of tables; a touch on a table
// that neither selected nor scrolled is recorded as a raw replay.
class UITableViewTranslator : public BVTranslator {
    OBJC_CLASS(UITableViewTranslator, BVTranslator)
public:
    UITableViewTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    void subscribeTableView(UITableView* tableView);
    UITableViewTranslatorStateInfo* stateForTableView(UITableView* tableView);
    void unsubscribeTableView(UITableView* tableView);

    UITableViewDummyDelegate* dummyDelegate() const { return m_dummyDelegate.get(); }

    static void describe(objc::ClassBuilder<UITableViewTranslator>& builder);

private:
    bool translateTableEvent(BVEvent* event, UITableView* tableView);
    bool translateFinishedTouch(BVEvent* event, UITableView* tableView);

    BVListSubscriptions<UITableViewTranslatorStateInfo, UITableViewDummyDelegate> m_tableViewStates;
    Ref<UITableViewDummyDelegate> m_dummyDelegate;
};
