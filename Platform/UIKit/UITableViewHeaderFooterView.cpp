/*
 * Builds a section header or footer as three layers: the coloured band, a content view filling it,
 * and a label inside that. The constructor creates and nests them, and layoutSubviews refits both
 * inner frames to the current bounds.
 */
#include "UITableViewHeaderFooterView.h"

#include "ClassBuilder.h"
#include "UIFont.h"
#include "UITableViewHeaderFooterContentView.h"

OBJC_IMPLEMENT_CLASS(UITableViewHeaderFooterView)

UITableViewHeaderFooterView::UITableViewHeaderFooterView(CGRect frame)
    : UIView(frame)
    , m_contentView(make<UITableViewHeaderFooterContentView>())
    , m_textLabel(make<UILabel>())
{
    setBackgroundColor(UIColor::colorWithWhite(0.94, 1).get());
    m_textLabel->setFont(UIFont::boldSystemFontOfSize(14).get());
    m_textLabel->setTextColor(UIColor::colorWithWhite(0.3, 1).get());
    addSubview(m_contentView.get());
    m_contentView->addSubview(m_textLabel.get());
    // Comes last because it sets frames on both inner views. Called from a constructor, it runs
    // this class's version even for a subclass.
    layoutSubviews();
}

UITableViewHeaderFooterView::~UITableViewHeaderFooterView() = default;

UIView* UITableViewHeaderFooterView::contentView() const
{
    return m_contentView.get();
}

void UITableViewHeaderFooterView::layoutSubviews()
{
    CGSize size = bounds().size;
    m_contentView->setFrame({ CGPointZero, size });
    // Leaves 15 points on each side. A width of 320 gives a label 290 wide, and one of 20 gives 0
    // instead of -10.
    m_textLabel->setFrame(CGRectMake(15, 0, std::max<CGFloat>(size.width - 30, 0), size.height));
}

void UITableViewHeaderFooterView::describe(objc::ClassBuilder<UITableViewHeaderFooterView>& b)
{
    b.property<&UITableViewHeaderFooterView::contentView>("contentView");
    b.property<&UITableViewHeaderFooterView::textLabel>("textLabel");
    b.property<&UITableViewHeaderFooterView::reuseIdentifier>("reuseIdentifier");
}
