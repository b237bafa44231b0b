#pragma once

#include "UILabel.h"
#include "UIView.h"

class UITableViewHeaderFooterContentView;

// A section's header or footer: a title label inside the private content
// view, on a light grey band.
class UITableViewHeaderFooterView : public UIView {
    OBJC_CLASS(UITableViewHeaderFooterView, UIView)
public:
    explicit UITableViewHeaderFooterView(CGRect frame = CGRectZero);
    ~UITableViewHeaderFooterView() override;

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    void setReuseIdentifier(const std::string& identifier) { m_reuseIdentifier = identifier; }
    UIView* contentView() const;
    UILabel* textLabel() const { return m_textLabel.get(); }

    void layoutSubviews() override;

    static void describe(objc::ClassBuilder<UITableViewHeaderFooterView>& builder);

private:
    Ref<UITableViewHeaderFooterContentView> m_contentView;
    Ref<UILabel> m_textLabel;
    std::string m_reuseIdentifier;
};
