/*
 * Keeps a table's vertical layout as a list of sections stacked from a starting offset, and
 * answers lookups in both directions, from index to rect and from position to row. A reset comes
 * first, then sections are appended in order, as each one starts where the previous one ended.
 * Sections with one shared row height store no row tops and compute them by multiplication, while
 * others store a running sum. The searches by position rely on tops that never decrease from one
 * section or row to the next.
 */
#include "UITableViewRowGeometry.h"

#include <algorithm>
#include <cmath>

void UITableViewRowGeometry::reset(CGFloat top, CGFloat rowHeight)
{
    m_sections.clear();
    m_top = top;
    m_rowHeight = rowHeight;
}

void UITableViewRowGeometry::appendUniformSection(NSInteger rows, CGFloat headerHeight, CGFloat footerHeight)
{
    Section section;
    section.rows = std::max<NSInteger>(rows, 0);
    // height() is read before this section joins the list, so it gives the end of the previous
    // section, or m_top for the first one.
    section.top = height();
    section.headerHeight = headerHeight;
    section.footerHeight = footerHeight;
    section.rowsHeight = m_rowHeight * static_cast<CGFloat>(section.rows);
    m_sections.push_back(std::move(section));
}

void UITableViewRowGeometry::appendSection(CGFloat headerHeight, CGFloat footerHeight, const std::vector<CGFloat>& rowHeights)
{
    Section section;
    section.rows = static_cast<NSInteger>(rowHeights.size());
    section.top = height();
    section.headerHeight = headerHeight;
    section.footerHeight = footerHeight;
    section.rowTops.reserve(rowHeights.size());
    CGFloat y = 0;
    for (CGFloat rowHeight : rowHeights) {
        section.rowTops.push_back(y);
        // Tops are recorded before the height is added. Heights 44, 0 and 60 give tops 0, 44 and
        // 44 and a total of 104. A NaN or negative height adds nothing, which keeps the tops
        // sorted for rowAt.
        y += std::isfinite(rowHeight) && rowHeight > 0 ? rowHeight : 0;
    }
    section.rowsHeight = y;
    m_sections.push_back(std::move(section));
}

const UITableViewRowGeometry::Section* UITableViewRowGeometry::sectionAt(NSInteger section) const
{
    if (section < 0 || section >= numberOfSections())
        return nullptr;
    return &m_sections[static_cast<size_t>(section)];
}

NSInteger UITableViewRowGeometry::numberOfRows(NSInteger section) const
{
    const Section* found = sectionAt(section);
    return found ? found->rows : 0;
}

// A bad section number needs no test of its own, as numberOfRows gives 0 for it and no row is
// below 0.
bool UITableViewRowGeometry::contains(RowKey row) const
{
    return row.second >= 0 && row.second < numberOfRows(row.first);
}

// Does no range check, so the row must exist in the section. The result is relative to the
// section's first row, not to the content.
CGFloat UITableViewRowGeometry::rowTop(const Section& section, NSInteger row) const
{
    if (!section.rowTops.empty())
        return section.rowTops[static_cast<size_t>(row)];
    return m_rowHeight * static_cast<CGFloat>(row);
}

CGFloat UITableViewRowGeometry::rowHeight(const Section& section, NSInteger row) const
{
    if (section.rowTops.empty())
        return m_rowHeight;
    // Heights are not stored, so a row's height is the distance to the next top. The last row has
    // no next top and uses the end of the rows instead.
    CGFloat next = row + 1 < section.rows ? section.rowTops[static_cast<size_t>(row + 1)] : section.rowsHeight;
    return next - section.rowTops[static_cast<size_t>(row)];
}

NSInteger UITableViewRowGeometry::rowAt(const Section& section, CGFloat y) const
{
    if (section.rows == 0)
        return 0;
    NSInteger row;
    if (section.rowTops.empty()) {
        row = m_rowHeight > 0 ? static_cast<NSInteger>(std::floor(y / m_rowHeight)) : 0;
    } else {
        // Finds the first top beyond y and steps back one. With tops 0, 44 and 44, y = 44 gives
        // row 2, so the row of no height is passed over in favour of the one that covers the
        // point.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), y);
        row = static_cast<NSInteger>(it - section.rowTops.begin()) - 1;
    }
    // Positions before the first row or past the last one land on the nearest row. Callers that
    // need a real hit test the band first, as rowAtPoint does.
    return std::clamp<NSInteger>(row, 0, section.rows - 1);
}

CGRect UITableViewRowGeometry::rectForSection(NSInteger section, CGFloat width) const
{
    const Section* found = sectionAt(section);
    return found ? CGRectMake(0, found->top, width, found->bottom() - found->top) : CGRectZero;
}

CGRect UITableViewRowGeometry::rectForHeader(NSInteger section, CGFloat width) const
{
    const Section* found = sectionAt(section);
    return found ? CGRectMake(0, found->top, width, found->headerHeight) : CGRectZero;
}

CGRect UITableViewRowGeometry::rectForFooter(NSInteger section, CGFloat width) const
{
    const Section* found = sectionAt(section);
    return found ? CGRectMake(0, found->rowsTop() + found->rowsHeight, width, found->footerHeight) : CGRectZero;
}

CGRect UITableViewRowGeometry::rectForRow(RowKey row, CGFloat width) const
{
    if (!contains(row))
        return CGRectZero;
    const Section& section = m_sections[static_cast<size_t>(row.first)];
    return CGRectMake(0, section.rowsTop() + rowTop(section, row.second), width, rowHeight(section, row.second));
}

CGRect UITableViewRowGeometry::rectForFloatingHeader(NSInteger section, CGFloat top, CGFloat width) const
{
    const Section* found = sectionAt(section);
    if (!found)
        return CGRectZero;
    // The header may sink until its lower edge meets the end of the rows plus its own height. For
    // a top of 50, a header of 20, rows of 100 and a footer of 10, the limit is 150, so a
    // requested top of 170 yields 150 and one of 0 yields 50. The max keeps the limit from falling
    // under the section's top, as std::clamp is undefined when its bounds are reversed.
    CGFloat lowest = std::max(found->top, found->bottom() - found->headerHeight - found->footerHeight);
    return CGRectMake(0, std::clamp(top, found->top, lowest), width, found->headerHeight);
}

std::optional<UITableViewRowGeometry::RowKey> UITableViewRowGeometry::rowAtPoint(CGPoint point, CGFloat width) const
{
    if (point.x < 0 || point.x >= width)
        return std::nullopt;
    // The last section starting at or above the point; empty ones share their top.
    auto it = std::upper_bound(m_sections.begin(), m_sections.end(), point.y, [](CGFloat y, const Section& s) { return y < s.top; });
    // Every section starts below the point, so it lies above the table's content or there are no
    // sections.
    if (it == m_sections.begin())
        return std::nullopt;
    const Section& section = *(it - 1);
    CGFloat y = point.y - section.rowsTop();
    // A negative y is in the header, and one at or past rowsHeight is in the footer or below the
    // section. This must precede rowAt, which would clamp both to a row.
    if (y < 0 || y >= section.rowsHeight || section.rows == 0)
        return std::nullopt;
    return RowKey { static_cast<NSInteger>(it - 1 - m_sections.begin()), rowAt(section, y) };
}

std::vector<UITableViewRowGeometry::RowKey> UITableViewRowGeometry::rowsBetween(CGFloat top, CGFloat bottom) const
{
    std::vector<RowKey> rows;
    if (!std::isfinite(top) || !std::isfinite(bottom) || bottom <= top)
        return rows;
    for (size_t index = 0; index < m_sections.size(); ++index) {
        const Section& section = m_sections[index];
        CGFloat rowsTop = section.rowsTop();
        // Later sections start no higher than this one, so none of them can reach the band either.
        if (rowsTop >= bottom)
            break;
        if (section.rows == 0 || rowsTop + section.rowsHeight <= top)
            continue;
        // The max lets a band that begins in the header start at row 0. With rows 44 high from 0,
        // a band from 50 to 100 begins at row 1 and takes row 2, whose top of 88 is still under
        // 100, but not row 3 at 132.
        for (NSInteger row = rowAt(section, std::max<CGFloat>(top - rowsTop, 0)); row < section.rows && rowsTop + rowTop(section, row) < bottom; ++row)
            rows.emplace_back(static_cast<NSInteger>(index), row);
    }
    return rows;
}

std::vector<NSInteger> UITableViewRowGeometry::sectionsBetween(CGFloat top, CGFloat bottom) const
{
    std::vector<NSInteger> found;
    // Written as a negation so that a NaN bound also gives an empty result. Infinite bounds are
    // accepted here, unlike in rowsBetween.
    if (!(bottom > top))
        return found;
    for (size_t index = 0; index < m_sections.size() && m_sections[index].top < bottom; ++index) {
        if (m_sections[index].bottom() > top)
            found.push_back(static_cast<NSInteger>(index));
    }
    return found;
}

std::optional<UITableViewRowGeometry::RowKey> UITableViewRowGeometry::rowForDrop(CGFloat y, bool movedDown) const
{
    std::optional<RowKey> found;
    for (size_t index = 0; index < m_sections.size(); ++index) {
        const Section& section = m_sections[index];
        if (section.rows == 0)
            continue;
        // Take two sections with headers of 20 and two rows of 44, so that their rows span 20 to
        // 108 and 128 to 216. A drop at 115 falls on the second header: moving down keeps row 1 of
        // the first section, moving up takes row 0 of the second through rowAt's clamping.
        if (y >= section.rowsTop() || !movedDown)
            found = RowKey { static_cast<NSInteger>(index), rowAt(section, y - section.rowsTop()) };
        // The drop lies before the end of these rows, so later sections cannot be nearer. Past the
        // last section the loop simply runs out and the last row found stands.
        if (y < section.rowsTop() + section.rowsHeight)
            break;
    }
    return found;
}
