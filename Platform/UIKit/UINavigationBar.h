#pragma once

#include "UINavigationItem.h"
#include "UIView.h"

class UINavigationItemButtonView;

// A stack of navigation items; shows the top one's title and bar buttons
// and, below the root, a back button (private key "_backButtonView") that
// pops when tapped, after asking the delegate `navigationBar:shouldPopItem:`.
class UINavigationBar : public UIView {
    OBJC_CLASS(UINavigationBar, UIView)
public:
    explicit UINavigationBar(CGRect frame = CGRectZero);
    ~UINavigationBar() override;

    Ref<NSArray> items() const;
    void setItems(const std::vector<Ref<UINavigationItem>>& items, bool animated);
    UINavigationItem* topItem() const { return m_items.empty() ? nullptr : m_items.back().get(); }
    UINavigationItem* backItem() const { return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2].get(); }
    void pushNavigationItem(UINavigationItem* item, bool animated);
    Ref<UINavigationItem> popNavigationItemAnimated(bool animated);

    NSObject* delegate() const { return m_delegate.lock().get(); }
    void setDelegate(NSObject* delegate);
    void setDelegateImpl(NSObject* delegate);
    NSInteger barStyle() const { return m_barStyle; }
    void setBarStyle(NSInteger style);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    UIColor* tintColor() const { return m_tintColor.get(); }
    void setTintColor(UIColor* color);

    UINavigationItemButtonView* backButtonView() const { return m_backButtonView.get(); }
    UIView* titleView() const { return m_titleView.get(); }
    // The back button's tap: asks the delegate, then pops.
    void backButtonTapped();

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesMovedImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;
    void touchesCancelledImpl(NSArray* touches, UIEvent* event) override;

    static constexpr CGFloat sideMargin = 8;
    static void describe(objc::ClassBuilder<UINavigationBar>& builder);

private:
    void rebuild();
    UIView* viewForItem(UIBarButtonItem* item);

    std::vector<Ref<UINavigationItem>> m_items;
    WeakPtr<NSObject> m_delegate;
    NSInteger m_barStyle { 0 };
    bool m_translucent { true };
    Ref<UIColor> m_tintColor;
    Ref<UINavigationItemButtonView> m_backButtonView;
    // The back button a finger went down on, tracked until it lifts.
    Ref<UINavigationItemButtonView> m_trackedBackButton;
    Ref<UIView> m_titleView;
    Ref<UIView> m_leftView;
    Ref<UIView> m_rightView;
};
