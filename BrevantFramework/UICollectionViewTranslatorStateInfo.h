#pragma once

#include "NSObject.h"

// What the collection view translator keeps of one subscribed list.
class UICollectionViewTranslatorStateInfo : public NSObject {
    OBJC_CLASS(UICollectionViewTranslatorStateInfo, NSObject)
public:
    UICollectionViewTranslatorStateInfo() = default;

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

    static void describe(objc::ClassBuilder<UICollectionViewTranslatorStateInfo>& builder);

private:
    bool m_usesDummyDelegate { false };
    bool m_didHandleRecordedEvent { false };
    bool m_waitsForScrollEnd { false };
};
