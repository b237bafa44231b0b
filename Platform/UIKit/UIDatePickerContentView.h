#pragma once

#include "UIView.h"

// What a date picker's wheel cell shows: one part of a date (a month, a
// day, an hour, ...) as text, stronger when its row is selected.
class UIDatePickerContentView : public UIView {
    OBJC_CLASS(UIDatePickerContentView, UIView)
public:
    explicit UIDatePickerContentView(CGRect frame = CGRectZero);

    std::string title() const { return m_title; }
    void setTitle(const std::string& title);

    void drawRect(CGRect rect) override;

    static void describe(objc::ClassBuilder<UIDatePickerContentView>& builder);

private:
    std::string m_title;
};
