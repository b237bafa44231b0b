#pragma once

#include "UIView.h"

#include <map>

class NSTimer;
class UIPanGestureRecognizer;
class UIPickerTable;
class UIPickerTableViewCell;

// What a wheel asks of the picker it sits in (its superview).
class UIPickerTableSource {
public:
    virtual ~UIPickerTableSource() = default;
    virtual NSInteger numberOfRowsInWheel(UIPickerTable* wheel) = 0;
    // Fills a cell that is about to show `row`.
    virtual void configureCell(UIPickerTable* wheel, UIPickerTableViewCell* cell, NSInteger row) = 0;
    // A wheel that a finger turned came to rest on `row`.
    virtual void wheelDidSettle(UIPickerTable* wheel, NSInteger row) = 0;
};

// One wheel of a picker: rows of cells ("UIPickerTableViewCell") stacked
// under a selection band in the middle. A drag turns it; when the finger
// lifts it glides to the nearest row and, once at rest, tells its picker.
// A tap on a row off the band turns the wheel to that row the same way.
// The scrolled position is the bounds origin, as in a scroll view.
class UIPickerTable : public UIView {
    OBJC_CLASS(UIPickerTable, UIView)
public:
    explicit UIPickerTable(CGRect frame = CGRectZero);
    ~UIPickerTable() override;

    NSInteger numberOfRows() const { return m_numberOfRows; }
    // −1 while the wheel has no rows.
    NSInteger selectedRow() const { return m_selectedRow; }
    // Selects at once (clamped to the rows); animated, the wheel glides there.
    // Nobody is told.
    void selectRow(NSInteger row, bool animated);
    // Asks the picker again for the rows and the cells' contents.
    void reloadData();
    CGFloat rowHeight() const { return m_rowHeight; }
    void setRowHeight(CGFloat height);
    bool isMoving() const { return m_dragging || m_animationTimer; }

    // The offset at which `row` sits in the band, and the row nearest an offset.
    CGFloat offsetForRow(NSInteger row) const;
    NSInteger rowForOffset(CGFloat offset) const;
    // The cell showing `row`, or null when it is out of sight.
    UIPickerTableViewCell* cellForRow(NSInteger row) const;
    // The middle band, in the wheel's bounds.
    CGRect selectionBand() const;

    void handlePan(UIPanGestureRecognizer* recognizer);
    void touchesBeganImpl(NSArray* touches, UIEvent* event) override;
    void touchesEndedImpl(NSArray* touches, UIEvent* event) override;

    void layoutSubviews() override;
    void drawRect(CGRect rect) override;

    static constexpr double settleDuration = 0.3;
    static void describe(objc::ClassBuilder<UIPickerTable>& builder);

private:
    UIPickerTableSource* source() const;
    void setOffset(CGFloat offset);
    // Turns the wheel with a finger at window height `location`.
    void follow(CGFloat location);
    void glideTo(NSInteger row, bool tell);
    void animationStep();
    void stopAnimation();
    void updateCells();

    std::map<NSInteger, Ref<UIPickerTableViewCell>> m_cells;
    std::vector<Ref<UIPickerTableViewCell>> m_spareCells;
    Ref<UIPanGestureRecognizer> m_pan;
    Ref<NSTimer> m_animationTimer;
    CGFloat m_rowHeight { 32 };
    CGFloat m_dragStartOffset { 0 };
    CGFloat m_dragOrigin { 0 };
    CGFloat m_animationFrom { 0 };
    CGFloat m_animationTo { 0 };
    double m_animationStart { 0 };
    NSInteger m_numberOfRows { 0 };
    NSInteger m_selectedRow { -1 };
    NSInteger m_targetRow { -1 };
    bool m_tellWhenSettled { false };
    bool m_dragging { false };
    // The current touch turned the wheel, so its end is no tap.
    bool m_touchDragged { false };
};
