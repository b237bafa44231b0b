#pragma once

#include "UIView.h"

// One item of a collection: the app's views go in the content view; the
// selected background view, when set, shows while selected or highlighted.
class UICollectionViewCell : public UIView {
    OBJC_CLASS(UICollectionViewCell, UIView)
public:
    explicit UICollectionViewCell(CGRect frame = CGRectZero);
    ~UICollectionViewCell() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const std::string& identifier) { m_reuseIdentifier = identifier; }
    UIView* contentView() const { return m_contentView.get(); }
    UIView* backgroundView() const { return m_backgroundView.get(); }
    void setBackgroundView(UIView* view);
    UIView* selectedBackgroundView() const { return m_selectedBackgroundView.get(); }
    void setSelectedBackgroundView(UIView* view);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);

    // Sent through the runtime before a dequeued cell is handed out again.
    void prepareForReuse();
    virtual void prepareForReuseImpl();

    void layoutSubviews() override;

    static void describe(objc::ClassBuilder<UICollectionViewCell>& builder);

private:
    void updateBackgrounds();

    std::string m_reuseIdentifier;
    Ref<UIView> m_contentView;
    Ref<UIView> m_backgroundView;
    Ref<UIView> m_selectedBackgroundView;
    bool m_selected { false };
    bool m_highlighted { false };
};
