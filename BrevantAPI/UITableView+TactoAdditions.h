#pragma once

#include "NSError.h"
#include "UITableView.h"

namespace TactoAdditions {

// Moves a row by dragging the cell's reorder control (the last view of the
// class named "UITableViewCellReorderControl" in the cell) down or up to the
// destination row in 5-point steps, holding 0.2 s after the touch begins and
// after it ends. Answers NO with the failure text in `error` when the cell
// has no reorder control or the destination is out of range; nothing is sent
// then. Main thread only.
bool dragCell(UITableView* self, UITableViewCell* cell, NSIndexPath* toIndexPath, Ref<NSError>* error);

}
