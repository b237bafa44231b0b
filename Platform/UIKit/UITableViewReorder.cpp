/*
 * Moves a cell with the finger and works out the row it lands on. begin records the starting
 * positions, follow offsets the cell from them, and drop or cancel hands the cell back and ends
 * the interaction.
 */
#include "UITableViewReorder.h"

#include "UITableViewCell.h"

void UITableViewReorder::begin(UITableViewCell* cell, RowKey from, CGFloat fingerY)
{
    m_cell = cell;
    m_from = from;
    m_startY = fingerY;
    m_cellY = cell->frame().origin.y;
}

void UITableViewReorder::follow(CGFloat fingerY)
{
    if (!m_cell)
        return;
    CGRect frame = m_cell->frame();
    // Measured from the start, so repeated moves add no drift: a cell at 88 gripped at 100 sits at
    // 118 when the finger is at 130.
    frame.origin.y = m_cellY + fingerY - m_startY;
    m_cell->setFrame(frame);
}

UITableViewReorder::Drop UITableViewReorder::drop(const UITableViewRowGeometry& geometry)
{
    // cancel clears the cell but leaves m_cellY, which the direction test below still needs.
    Drop ended = cancel();
    if (!ended.cell)
        return ended;
    CGRect frame = ended.cell->frame();
    bool down = frame.origin.y > m_cellY;
    // Row bands exclude their lower end, hence the 1: a cell 44 high at 88 tests 131, not 132,
    // which belongs to the next row.
    CGFloat edge = down ? frame.origin.y + frame.size.height - 1 : frame.origin.y;
    ended.to = geometry.rowForDrop(edge, down).value_or(ended.from);
    return ended;
}

UITableViewReorder::Drop UITableViewReorder::cancel()
{
    Drop ended { std::move(m_cell), m_from, m_from };
    m_cell = nullptr;
    return ended;
}
