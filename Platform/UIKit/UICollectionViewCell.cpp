/*
 * Stacks a cell's optional background, optional selected background and content view from back to
 * front, all sized to the cell. The selected and highlighted flags share one visibility rule in
 * updateBackgrounds(), which the setters and the reuse reset all call.
 */
#include "UICollectionViewCell.h"

#include "ClassBuilder.h"
#include "MessageSend.h"

OBJC_IMPLEMENT_CLASS(UICollectionViewCell)

UICollectionViewCell::UICollectionViewCell(CGRect frame)
    : UIView(frame)
    , m_contentView(make<UIView>(CGRect { CGPointZero, frame.size }))
{
    setOpaque(false);
    m_contentView->setOpaque(false);
    addSubview(m_contentView.get());
}

UICollectionViewCell::~UICollectionViewCell() = default;

void UICollectionViewCell::setBackgroundView(UIView* view)
{
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    // Index 0 keeps it behind the content and the selected background. Null just removes the old
    // view.
    if (view)
        insertSubviewAtIndex(view, 0);
    updateBackgrounds();
}

void UICollectionViewCell::setSelectedBackgroundView(UIView* view)
{
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = view;
    // Placed directly below the content, so it covers the normal background when shown.
    if (view)
        insertSubviewBelowSubview(view, m_contentView.get());
    updateBackgrounds();
}

void UICollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateBackgrounds();
}

void UICollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

void UICollectionViewCell::updateBackgrounds()
{
    // Either flag is enough to show it, so a touch gives feedback before the item is selected.
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
    setNeedsLayout();
}

void UICollectionViewCell::prepareForReuse()
{
    // Sent as a message so that a subclass's override runs; the base behaviour is in
    // prepareForReuseImpl().
    msgSend(this, "prepareForReuse"_sel);
}

void UICollectionViewCell::prepareForReuseImpl()
{
    // The flags belong to the previous item and must not carry over to the next.
    m_selected = m_highlighted = false;
    updateBackgrounds();
}

void UICollectionViewCell::layoutSubviews()
{
    // Only the size is taken: a 100 by 50 cell gives (0, 0, 100, 50).
    CGRect box { CGPointZero, bounds().size };
    m_contentView->setFrame(box);
    if (m_backgroundView)
        m_backgroundView->setFrame(box);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(box);
}

void UICollectionViewCell::describe(objc::ClassBuilder<UICollectionViewCell>& b)
{
    b.property<&UICollectionViewCell::reuseIdentifier>("reuseIdentifier");
    b.property<&UICollectionViewCell::contentView>("contentView");
    b.property<&UICollectionViewCell::backgroundView, &UICollectionViewCell::setBackgroundView>("backgroundView");
    b.property<&UICollectionViewCell::selectedBackgroundView, &UICollectionViewCell::setSelectedBackgroundView>("selectedBackgroundView");
    b.property<&UICollectionViewCell::isSelected, &UICollectionViewCell::setSelected>("selected", { .getter = "isSelected" });
    b.property<&UICollectionViewCell::isHighlighted, &UICollectionViewCell::setHighlighted>("highlighted", { .getter = "isHighlighted" });
    b.method<&UICollectionViewCell::prepareForReuseImpl>("prepareForReuse");
}
