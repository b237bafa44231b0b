#pragma once

#include "CGGeometry.h"

#include <optional>
#include <utility>
#include <vector>

// Where a table's sections, headers, footers and rows lie in content
// coordinates, from the counts and heights the table was given. Rows are
// (section, row) pairs; rects span the width the caller passes. It asks
// nobody anything, so the table rebuilds it on reload and tests check it
// alone.
class UITableViewRowGeometry {
public:
    using RowKey = std::pair<NSInteger, NSInteger>;

    // Starts over with no sections, the first one beginning at `top` (below
    // the table's header view); rows of uniform sections are `rowHeight` high.
    void reset(CGFloat top, CGFloat rowHeight);
    void appendUniformSection(NSInteger rows, CGFloat headerHeight, CGFloat footerHeight);
    // One row per height; a height that is not finite and positive counts as 0.
    void appendSection(CGFloat headerHeight, CGFloat footerHeight, const std::vector<CGFloat>& rowHeights);

    NSInteger numberOfSections() const { return static_cast<NSInteger>(m_sections.size()); }
    // 0 for a section out of range.
    NSInteger numberOfRows(NSInteger section) const;
    bool contains(RowKey row) const;
    // Where the last section ends; the start when there is none.
    CGFloat height() const { return m_sections.empty() ? m_top : m_sections.back().bottom(); }

    // CGRectZero out of range.
    CGRect rectForSection(NSInteger section, CGFloat width) const;
    CGRect rectForHeader(NSInteger section, CGFloat width) const;
    CGRect rectForFooter(NSInteger section, CGFloat width) const;
    CGRect rectForRow(RowKey row, CGFloat width) const;
    // A header that stays at `top` while its section's rows scroll under it,
    // until the end of those rows pushes it up.
    CGRect rectForFloatingHeader(NSInteger section, CGFloat top, CGFloat width) const;

    // The row under `point`; none outside the width, on headers and footers
    // and past the last row.
    std::optional<RowKey> rowAtPoint(CGPoint point, CGFloat width) const;
    // The rows from the one that holds `top` on, while they start above
    // `bottom`; none for an empty or unbounded band.
    std::vector<RowKey> rowsBetween(CGFloat top, CGFloat bottom) const;
    // The sections reaching into the band from `top` to `bottom`; none when
    // it is empty.
    std::vector<NSInteger> sectionsBetween(CGFloat top, CGFloat bottom) const;
    // Where a row dragged to `y` lands: the row under it, else the nearest
    // one on the side it came from (above when it moved down).
    std::optional<RowKey> rowForDrop(CGFloat y, bool movedDown) const;

private:
    struct Section {
        NSInteger rows { 0 };
        CGFloat top { 0 };
        CGFloat headerHeight { 0 };
        CGFloat footerHeight { 0 };
        // Row tops from the section's first row; empty when rows share one height.
        std::vector<CGFloat> rowTops;
        CGFloat rowsHeight { 0 };

        CGFloat rowsTop() const { return top + headerHeight; }
        CGFloat bottom() const { return top + headerHeight + rowsHeight + footerHeight; }
    };

    CGFloat rowTop(const Section& section, NSInteger row) const;
    CGFloat rowHeight(const Section& section, NSInteger row) const;
    // The row whose band holds y (from the section's first row), clamped.
    NSInteger rowAt(const Section& section, CGFloat y) const;
    const Section* sectionAt(NSInteger section) const;

    std::vector<Section> m_sections;
    CGFloat m_top { 0 };
    CGFloat m_rowHeight { 0 };
};
