#pragma once

#include "NSObject.h"

// What a table or collection translator keeps of one subscribed list.
class BVListTranslatorStateInfo : public NSObject {
    OBJC_CLASS(BVListTranslatorStateInfo, NSObject)
public:
    BVListTranslatorStateInfo() = default;

    // The translator set its dummy delegate on the list.
    bool usesDummyDelegate() const { return m_usesDummyDelegate; }
    void setUsesDummyDelegate(bool uses) { m_usesDummyDelegate = uses; }
    // An event of the list was taken since it was subscribed.
    bool didHandleRecordedEvent() const { return m_didHandleRecordedEvent; }
    void setDidHandleRecordedEvent(bool handled) { m_didHandleRecordedEvent = handled; }
    // The touch is over but the list still scrolls: the dummy delegate stays
    // until the list reports that it stopped.
    bool waitsForScrollEnd() const { return m_waitsForScrollEnd; }
    void setWaitsForScrollEnd(bool waits) { m_waitsForScrollEnd = waits; }

    static void describe(objc::ClassBuilder<BVListTranslatorStateInfo>& builder);

private:
    bool m_usesDummyDelegate { false };
    bool m_didHandleRecordedEvent { false };
    bool m_waitsForScrollEnd { false };
};

// The table translator's state of one table.
class UITableViewTranslatorStateInfo : public BVListTranslatorStateInfo {
    OBJC_CLASS(UITableViewTranslatorStateInfo, BVListTranslatorStateInfo)
public:
    UITableViewTranslatorStateInfo() = default;
    static void describe(objc::ClassBuilder<UITableViewTranslatorStateInfo>& builder);
};

// The collection translator's state of one collection view.
class UICollectionViewTranslatorStateInfo : public BVListTranslatorStateInfo {
    OBJC_CLASS(UICollectionViewTranslatorStateInfo, BVListTranslatorStateInfo)
public:
    UICollectionViewTranslatorStateInfo() = default;
    static void describe(objc::ClassBuilder<UICollectionViewTranslatorStateInfo>& builder);
};
