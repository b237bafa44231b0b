#pragma once

#include "UIBarButtonItem.h"

#include <functional>

// What a navigation bar shows for one view controller.
class UINavigationItem : public NSObject {
    OBJC_CLASS(UINavigationItem, NSObject)
public:
    explicit UINavigationItem(std::string title = {})
        : m_title(std::move(title))
    {
    }

    std::string title() const { return m_title; }
    void setTitle(const std::string& title);
    std::string prompt() const { return m_prompt; }
    void setPrompt(const std::string& prompt);
    UIBarButtonItem* leftBarButtonItem() const { return m_left.get(); }
    void setLeftBarButtonItem(UIBarButtonItem* item);
    UIBarButtonItem* rightBarButtonItem() const { return m_right.get(); }
    void setRightBarButtonItem(UIBarButtonItem* item);
    UIBarButtonItem* backBarButtonItem() const { return m_back.get(); }
    void setBackBarButtonItem(UIBarButtonItem* item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);
    UIView* titleView() const { return m_titleView.get(); }
    void setTitleView(UIView* view);

    // The back button a bar shows while this item is the one below the top
    // (private key "_backButtonView"); set by that bar.
    UIView* backButtonView() const { return m_backButtonView.lock().get(); }
    void setBackButtonView(UIView* view) { m_backButtonView = view; }

    // Called by the bar showing the item, so changes show at once.
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    static void describe(objc::ClassBuilder<UINavigationItem>& builder);

private:
    void changed()
    {
        if (m_changed)
            m_changed();
    }

    std::string m_title;
    std::string m_prompt;
    Ref<UIBarButtonItem> m_left;
    Ref<UIBarButtonItem> m_right;
    Ref<UIBarButtonItem> m_back;
    Ref<UIView> m_titleView;
    WeakPtr<UIView> m_backButtonView;
    bool m_hidesBackButton { false };
    std::function<void()> m_changed;
};
