/*
 * Stores what a bar shows for one controller and tells that bar of changes. The setters for the
 * title, left and right buttons, title view and back button hiding store first and then run the
 * change handler, so the handler reads the new value. They run it even when the value is the same,
 * and without a handler they only store.
 */
#include "UINavigationItem.h"

#include "ClassBuilder.h"
#include "UIView.h"

OBJC_IMPLEMENT_CLASS(UINavigationItem)

void UINavigationItem::setPrompt(const std::string& prompt)
{
    // Stored without running the change handler, as is the back bar button item below.
    m_prompt = prompt;
}

void UINavigationItem::setBackBarButtonItem(UIBarButtonItem* item)
{
    m_back = item;
}

void UINavigationItem::setTitle(const std::string& title)
{
    m_title = title;
    changed();
}

void UINavigationItem::setLeftBarButtonItem(UIBarButtonItem* item)
{
    m_left = item;
    changed();
}

void UINavigationItem::setRightBarButtonItem(UIBarButtonItem* item)
{
    m_right = item;
    changed();
}

void UINavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBackButton = hides;
    changed();
}

void UINavigationItem::setTitleView(UIView* view)
{
    m_titleView = view;
    changed();
}

void UINavigationItem::describe(objc::ClassBuilder<UINavigationItem>& b)
{
    b.property<&UINavigationItem::title, &UINavigationItem::setTitle>("title");
    b.property<&UINavigationItem::prompt, &UINavigationItem::setPrompt>("prompt");
    b.property<&UINavigationItem::leftBarButtonItem, &UINavigationItem::setLeftBarButtonItem>("leftBarButtonItem");
    b.property<&UINavigationItem::rightBarButtonItem, &UINavigationItem::setRightBarButtonItem>("rightBarButtonItem");
    b.property<&UINavigationItem::backBarButtonItem, &UINavigationItem::setBackBarButtonItem>("backBarButtonItem");
    b.property<&UINavigationItem::hidesBackButton, &UINavigationItem::setHidesBackButton>("hidesBackButton");
    b.property<&UINavigationItem::titleView, &UINavigationItem::setTitleView>("titleView");
    // Held weakly: the bar owns the view.
    b.ivar<&UINavigationItem::m_backButtonView>("_backButtonView");
}
