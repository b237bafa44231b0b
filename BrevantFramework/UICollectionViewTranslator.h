/*
 * One translator serves many collection views: each subscribed list has its own state object,
 * while a single dummy delegate is handed to every subscription. A touch has to subscribe its list
 * before later events can find a state to mark.
 */
#pragma once

#include "BVListSubscriptions.h"
#include "BVTranslator.h"
#include "UICollectionViewDummyDelegate.h"
#include "BVListTranslatorStateInfo.h"

class UICollectionView;

// Records item selections and scroll stops of collection views; a touch
// that did neither records nothing.
class UICollectionViewTranslator : public BVTranslator {
    OBJC_CLASS(UICollectionViewTranslator, BVTranslator)
public:
    UICollectionViewTranslator();

    bool translateEvent(BVEvent* event, NSUInteger eventOrder) override;

    void subscribeCollectionView(UICollectionView* collectionView);
    // May return null, so callers test the result before they use it.
    UICollectionViewTranslatorStateInfo* stateForCollectionView(UICollectionView* collectionView);
    void unsubscribeCollectionView(UICollectionView* collectionView);

    UICollectionViewDummyDelegate* dummyDelegate() const { return m_dummyDelegate.get(); }

    static void describe(objc::ClassBuilder<UICollectionViewTranslator>& builder);

private:
    bool translateCollectionEvent(BVEvent* event, UICollectionView* collectionView);
    bool translateFinishedTouch(BVEvent* event, UICollectionView* collectionView);

    BVListSubscriptions<UICollectionViewTranslatorStateInfo, UICollectionViewDummyDelegate> m_collectionViewStates;
    // Held here because a UIKit delegate property does not keep its object alive.
    Ref<UICollectionViewDummyDelegate> m_dummyDelegate;
};
