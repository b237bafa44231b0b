#include "UINavigationItemView.h"

#include "ClassBuilder.h"
#include "UIColor.h"
#include "UIControlDrawing.h"

OBJC_IMPLEMENT_CLASS(UINavigationItemView)

void UINavigationItemView::setTitle(const std::string& title)
{
    m_title = title;
    setNeedsDisplay();
}

void UINavigationItemView::drawRect(CGRect)
{
    UIControlDrawing::drawCenteredText(m_title, bounds(), UIColor::blackColor().get(), 17, true);
}

void UINavigationItemView::describe(objc::ClassBuilder<UINavigationItemView>& b)
{
    b.property<&UINavigationItemView::title, &UINavigationItemView::setTitle>("title");
}
