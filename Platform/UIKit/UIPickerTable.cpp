/*
 * Shows a scrolling wheel of rows, making cells only for those in sight and reusing them as they
 * leave. Every change of position goes through setOffset, which moves the bounds origin and then
 * has updateCells match the cells to it. A drag sets the offset directly through follow; its end,
 * a tap or an animated selection hands over to glideTo, whose timer calls animationStep until the
 * wheel rests. Rows and contents come from the superview, so the wheel has none until it is added
 * to a picker and reloaded.
 */
#include "UIPickerTable.h"

#include "ClassBuilder.h"
#include "Clock.h"
#include "NSTimer.h"
#include "UIControlDrawing.h"
#include "UIPanGestureRecognizer.h"
#include "UIPickerTableViewCell.h"
#include "UITouch.h"

#include <algorithm>
#include <cmath>
#include <utility>

OBJC_IMPLEMENT_CLASS(UIPickerTable)

namespace {

constexpr double pickerFrameInterval = 1.0 / 60;

}

UIPickerTable::UIPickerTable(CGRect frame)
    : UIView(frame)
    , m_pan(make<UIPanGestureRecognizer>(this, "handlePan:"_sel))
{
    setOpaque(false);
    setClipsToBounds(true);
    addGestureRecognizer(m_pan.get());
}

UIPickerTable::~UIPickerTable()
{
    // Otherwise the repeating timer would stay scheduled until its next firing found the wheel
    // gone.
    stopAnimation();
}

UIPickerTableSource* UIPickerTable::source() const
{
    return dynamic_cast<UIPickerTableSource*>(superview());
}

CGFloat UIPickerTable::offsetForRow(NSInteger row) const
{
    // The offset is negative for the first rows, as the band lies in the middle. With height 160
    // and rows of 32, row 0 sits at -64 and row 3 at 96 - 64 = 32.
    return static_cast<CGFloat>(row) * m_rowHeight - (bounds().size.height - m_rowHeight) / 2;
}

NSInteger UIPickerTable::rowForOffset(CGFloat offset) const
{
    if (m_numberOfRows <= 0)
        return -1;
    // The inverse of offsetForRow, rounded: in the same wheel an offset of 40 gives (40 + 64) / 32
    // = 3.25, so row 3. Offsets past the ends give the first or last row.
    auto row = static_cast<NSInteger>(std::lround((offset + (bounds().size.height - m_rowHeight) / 2) / m_rowHeight));
    return std::clamp<NSInteger>(row, 0, m_numberOfRows - 1);
}

CGRect UIPickerTable::selectionBand() const
{
    CGRect bounds = this->bounds();
    // Taken from the bounds, whose origin is the scroll position, so the band stays in the middle
    // while the rows pass.
    return CGRectMake(bounds.origin.x, CGRectGetMidY(bounds) - m_rowHeight / 2, bounds.size.width, m_rowHeight);
}

UIPickerTableViewCell* UIPickerTable::cellForRow(NSInteger row) const
{
    auto it = m_cells.find(row);
    return it == m_cells.end() ? nullptr : it->second.get();
}

void UIPickerTable::setRowHeight(CGFloat height)
{
    // Written this way round to refuse NaN along with zero and negative heights; the height is
    // used as a divisor.
    if (!(height > 0))
        return;
    m_rowHeight = height;
    reloadData();
}

void UIPickerTable::reloadData()
{
    UIPickerTableSource* picker = source();
    m_numberOfRows = picker ? std::max<NSInteger>(0, picker->numberOfRowsInWheel(this)) : 0;
    // All cells become spares, because updateCells asks the picker to configure a cell only when
    // it is newly given to a row.
    for (auto& [row, cell] : m_cells) {
        cell->removeFromSuperview();
        m_spareCells.push_back(cell);
    }
    m_cells.clear();
    // The selection survives a reload where it can: row 9 becomes 4 when only five rows remain,
    // and -1 becomes 0 once there are rows.
    m_selectedRow = m_numberOfRows ? std::clamp<NSInteger>(std::max<NSInteger>(m_selectedRow, 0), 0, m_numberOfRows - 1) : -1;
    // A glide in progress is dropped without telling the picker, as its target may no longer
    // exist.
    stopAnimation();
    setOffset(offsetForRow(std::max<NSInteger>(m_selectedRow, 0)));
}

void UIPickerTable::selectRow(NSInteger row, bool animated)
{
    if (m_numberOfRows <= 0)
        return;
    row = std::clamp<NSInteger>(row, 0, m_numberOfRows - 1);
    // Set before the glide starts, so the row is marked as selected while the wheel is still
    // turning.
    m_selectedRow = row;
    if (animated) {
        glideTo(row, false);
        return;
    }
    stopAnimation();
    setOffset(offsetForRow(row));
}

void UIPickerTable::setOffset(CGFloat offset)
{
    CGRect bounds = this->bounds();
    bounds.origin.y = offset;
    setBounds(bounds);
    updateCells();
}

void UIPickerTable::updateCells()
{
    CGRect bounds = this->bounds();
    // This empty range stands when there are no rows, and every cell is then taken away.
    NSInteger first = 0, last = -1;
    if (m_numberOfRows > 0 && m_rowHeight > 0) {
        // With origin -64, height 160 and rows of 32, the range is floor(-2), raised to 0, up to
        // ceil(96 / 32) = 3.
        first = std::max<NSInteger>(0, static_cast<NSInteger>(std::floor(bounds.origin.y / m_rowHeight)));
        last = std::min<NSInteger>(m_numberOfRows - 1, static_cast<NSInteger>(std::ceil(CGRectGetMaxY(bounds) / m_rowHeight)));
    }
    // Cells out of range are freed first, so the loop below can reuse them in the same pass.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (it->first < first || it->first > last) {
            it->second->removeFromSuperview();
            m_spareCells.push_back(it->second);
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    UIPickerTableSource* picker = source();
    for (NSInteger row = first; row <= last; ++row) {
        // Indexing adds an empty entry for a row without a cell, which the next test then fills.
        auto& cell = m_cells[row];
        if (!cell) {
            if (!m_spareCells.empty()) {
                cell = m_spareCells.back();
                m_spareCells.pop_back();
            } else {
                cell = make<UIPickerTableViewCell>();
            }
            // Row and frame are set before the picker configures the cell, which may be a reused
            // one still carrying another row's values.
            cell->setRow(row);
            cell->setFrame(CGRectMake(0, static_cast<CGFloat>(row) * m_rowHeight, bounds.size.width, m_rowHeight));
            if (picker)
                picker->configureCell(this, cell.get(), row);
            addSubview(cell.get());
        }
        // Cells that were already in place need this too, as the wheel's width may have changed.
        cell->setFrame(CGRectMake(0, static_cast<CGFloat>(row) * m_rowHeight, bounds.size.width, m_rowHeight));
        cell->setSelected(row == m_selectedRow);
    }
}

void UIPickerTable::glideTo(NSInteger row, bool tell)
{
    stopAnimation();
    m_targetRow = row;
    m_tellWhenSettled = tell;
    // Starts from wherever the wheel is now, so a glide that replaces another continues without a
    // jump.
    m_animationFrom = bounds().origin.y;
    m_animationTo = offsetForRow(row);
    m_animationStart = Clock::current().now();
    // A weak pointer, so the timer does not keep the wheel alive.
    WeakPtr<UIPickerTable> weak(this);
    m_animationTimer = NSTimer::scheduledTimerWithTimeInterval(pickerFrameInterval, true, [weak](NSTimer* timer) {
        if (Ref<UIPickerTable> self = weak.lock())
            self->animationStep();
        else
            timer->invalidate();
    });
}

void UIPickerTable::animationStep()
{
    // The picker may let go of the wheel while it is being told that the wheel has settled.
    KeepAlive keep(this);
    double t = std::clamp((Clock::current().now() - m_animationStart) / settleDuration, 0.0, 1.0);
    // Fast at first, then slowing: halfway, t is 0.5 and eased is 1 - 0.125 = 0.875, so a glide
    // from 0 to 64 is already at 56.
    double eased = 1 - std::pow(1 - t, 3);
    if (t < 1) {
        setOffset(m_animationFrom + (m_animationTo - m_animationFrom) * eased);
        return;
    }
    // Stopped before the picker is told, so isMoving is false by then and a glide the picker
    // starts in reply is not cancelled here.
    stopAnimation();
    m_selectedRow = m_targetRow;
    setOffset(m_animationTo);
    // The flag is cleared before the call; clearing it afterwards would undo one set by a new
    // glide.
    if (std::exchange(m_tellWhenSettled, false)) {
        if (UIPickerTableSource* picker = source())
            picker->wheelDidSettle(this, m_selectedRow);
    }
}

void UIPickerTable::stopAnimation()
{
    // The member is emptied before the timer is invalidated, because isMoving and the tap test
    // read it as the sign of a running glide.
    if (Ref<NSTimer> timer = std::move(m_animationTimer))
        timer->invalidate();
}

void UIPickerTable::follow(CGFloat location)
{
    // The wheel turns a row past either end at most.
    CGFloat low = offsetForRow(0) - m_rowHeight, high = offsetForRow(m_numberOfRows - 1) + m_rowHeight;
    // Moving the finger up raises the offset: down at 300 with offset 32, then at 280, gives 32 +
    // 20 = 52.
    setOffset(std::clamp(m_dragStartOffset - (location - m_dragOrigin), low, high));
}

void UIPickerTable::handlePan(UIPanGestureRecognizer* recognizer)
{
    if (m_numberOfRows <= 0)
        return;
    KeepAlive keep(this);
    // Measured from where the finger came down (the recognizer begins some
    // way into the move), and read at the lift too, which may have moved on.
    CGFloat location = recognizer->locationInView(nullptr).y;
    switch (recognizer->state()) {
    case UIGestureRecognizerStateBegan:
        // The glide has to stop before the offset is read, or its next step would pull the wheel
        // away from the finger.
        stopAnimation();
        m_tellWhenSettled = false;
        m_dragging = true;
        m_touchDragged = true;
        m_dragStartOffset = bounds().origin.y;
        // Taking the translation off gives the height where the finger came down: now at 288 with
        // translation -12, it is 300. The fall-through then applies those first points at once.
        m_dragOrigin = location - recognizer->translationInView(nullptr).y;
        [[fallthrough]];
    case UIGestureRecognizerStateChanged:
        follow(location);
        return;
    case UIGestureRecognizerStateEnded:
    case UIGestureRecognizerStateCancelled:
        // No drag is under way if the start was ignored because the wheel had no rows then.
        if (!m_dragging)
            return;
        m_dragging = false;
        follow(location);
        // The nearest row is clamped to the rows, so a wheel pulled past an end glides back.
        glideTo(rowForOffset(bounds().origin.y), true);
        return;
    default:
        return;
    }
}

void UIPickerTable::touchesBeganImpl(NSArray*, UIEvent*)
{
    m_touchDragged = false;
}

void UIPickerTable::touchesEndedImpl(NSArray* touches, UIEvent*)
{
    auto* touch = static_cast<UITouch*>(touches->firstObject());
    if (!touch || std::exchange(m_touchDragged, false) || m_dragging || m_numberOfRows <= 0)
        return;
    CGPoint point = touch->locationInView(this);
    // The point is in scrolled bounds coordinates, where row 0 starts at 0, so no offset is added:
    // y 100 with rows of 32 is row 3.
    auto row = static_cast<NSInteger>(std::floor(point.y / m_rowHeight));
    // A tap on the selected row is ignored at rest, but during a glide it turns the wheel to that
    // row.
    if (row < 0 || row >= m_numberOfRows || (row == m_selectedRow && !m_animationTimer))
        return;
    glideTo(row, true);
}

// During a drag or glide the offset belongs to the finger or the timer, so only the cells are
// brought up to date.
void UIPickerTable::layoutSubviews()
{
    // A new height moves the band: keep the selected row in it.
    if (!isMoving() && m_selectedRow >= 0)
        setOffset(offsetForRow(m_selectedRow));
    else
        updateCells();
}

void UIPickerTable::drawRect(CGRect)
{
    CGRect band = selectionBand();
    Ref<UIColor> line = UIColor::colorWithWhite(0.8, 1);
    UIControlDrawing::drawLine({ band.origin.x, band.origin.y }, { CGRectGetMaxX(band), band.origin.y }, 1, line.get());
    UIControlDrawing::drawLine({ band.origin.x, CGRectGetMaxY(band) }, { CGRectGetMaxX(band), CGRectGetMaxY(band) }, 1, line.get());
}

void UIPickerTable::describe(objc::ClassBuilder<UIPickerTable>& b)
{
    // The pan recognizer calls its target by this selector, so it has to be registered.
    b.method<&UIPickerTable::handlePan>("handlePan:");
    b.property<&UIPickerTable::selectedRow>("selectedRow");
    b.property<&UIPickerTable::numberOfRows>("numberOfRows");
}
