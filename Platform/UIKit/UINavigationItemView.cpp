/*
 * Shows a title in one label that fills the view; setTitle() stores the text in the label itself,
 * title() reads it back from there, and preferredWidth() measures it for whoever places the view.
 */
#include "UINavigationItemView.h"

#include "ClassBuilder.h"
#include "UIControlDrawing.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(UINavigationItemView)

UINavigationItemView::UINavigationItemView(CGRect frame)
    : UIView(frame)
    , m_label(UIControlDrawing::makeBarTitleLabel(17, true))
{
    setOpaque(false);
    // A touch on the title belongs to the bar.
    setUserInteractionEnabled(false);
    addSubview(m_label.get());
}

std::string UINavigationItemView::title() const
{
    NSString* text = m_label->text();
    // A label without text reads as an empty string.
    return text ? text->UTF8String() : std::string();
}

void UINavigationItemView::setTitle(const std::string& title)
{
    m_label->setText(title);
    setNeedsLayout();
}

CGFloat UINavigationItemView::preferredWidth() const
{
    // Rounded up to whole points so the title fits: 80.2 gives 81.
    return std::ceil(m_label->sizeThatFits(CGSizeZero).width);
}

void UINavigationItemView::layoutSubviews()
{
    m_label->setFrame(bounds());
}

void UINavigationItemView::describe(objc::ClassBuilder<UINavigationItemView>& b)
{
    b.property<&UINavigationItemView::title, &UINavigationItemView::setTitle>("title");
    b.property<&UINavigationItemView::titleLabel>("titleLabel");
}
