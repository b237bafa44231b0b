#pragma once

#include "UITableViewRowGeometry.h"

class UITableViewCell;

// The reorder interaction of a table, beside it: while the finger is down
// on a cell's reorder control the cell follows it up and down; on lift the
// row goes where the cell's leading edge is. The table does the rest (the
// delegate's say, the data source's move, its cells and selection).
class UITableViewReorder {
public:
    using RowKey = UITableViewRowGeometry::RowKey;

    // The interaction's end: the cell that was moved, the row it came from,
    // and where it is let go (its own row when cancelled or let go outside
    // every row).
    struct Drop {
        Ref<UITableViewCell> cell;
        RowKey from {};
        RowKey to {};
    };

    bool isActive() const { return m_cell.get() != nullptr; }
    UITableViewCell* cell() const { return m_cell.get(); }
    RowKey from() const { return m_from; }

    void begin(UITableViewCell* cell, RowKey from, CGFloat fingerY);
    // Moves the cell by the finger's travel since begin.
    void follow(CGFloat fingerY);
    // Ends the interaction with the row under the cell's leading edge.
    Drop drop(const UITableViewRowGeometry& geometry);
    Drop cancel();

private:
    Ref<UITableViewCell> m_cell;
    RowKey m_from {};
    CGFloat m_startY { 0 };
    CGFloat m_cellY { 0 };
};
