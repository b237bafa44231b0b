#pragma once

#include "UIControl.h"

class UISegment;

inline constexpr NSInteger UISegmentedControlNoSegment = -1;

// A row of segments of which one is selected (or none: −1). A finger coming
// down on an enabled segment other than the selected one selects it and
// sends value-changed at once; a momentary control shows the selection only
// while the finger is down, and sends value-changed for every touched
// segment. Setting the selection in code sends nothing.
class UISegmentedControl : public UIControl {
    OBJC_CLASS(UISegmentedControl, UIControl)
public:
    explicit UISegmentedControl(CGRect frame = CGRectZero);
    // Segments titled by the given texts.
    explicit UISegmentedControl(const std::vector<std::string>& titles);

    NSUInteger numberOfSegments() const { return m_segments.size(); }
    // Indexes past the end append; negative ones insert at the front.
    void insertSegmentWithTitle(const std::string& title, NSInteger index, bool animated);
    void removeSegmentAtIndex(NSInteger index, bool animated);
    void removeAllSegments();
    // Empty text for an index out of range.
    std::string titleForSegmentAtIndex(NSInteger index) const;
    void setTitle(const std::string& title, NSInteger index);
    bool isEnabledForSegmentAtIndex(NSInteger index) const;
    void setEnabled(bool enabled, NSInteger index);
    using UIControl::setEnabled;
    CGFloat widthForSegmentAtIndex(NSInteger index) const;
    void setWidth(CGFloat width, NSInteger index);

    NSInteger selectedSegmentIndex() const { return m_selectedSegmentIndex; }
    // −1 clears; other indexes out of range are ignored.
    void setSelectedSegmentIndex(NSInteger index);
    bool isMomentary() const { return m_momentary; }
    void setMomentary(bool momentary);

    // Replaces every segment with one per text.
    void setSegmentTitles(const std::vector<std::string>& titles);
    // The segment views in order (the private "_segments").
    Ref<NSArray> segments() const;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;
    bool beginTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void endTrackingWithTouch(UITouch* touch, UIEvent* event) override;
    void cancelTrackingWithEvent(UIEvent* event) override;

    static void describe(objc::ClassBuilder<UISegmentedControl>& builder);

private:
    UISegment* segmentAt(NSInteger index) const;
    NSInteger indexAt(CGPoint point) const;
    void showSelection();
    void endTouch();

    std::vector<Ref<UISegment>> m_segments;
    NSInteger m_selectedSegmentIndex { UISegmentedControlNoSegment };
    NSInteger m_touchedIndex { UISegmentedControlNoSegment };
    bool m_momentary { false };
};
