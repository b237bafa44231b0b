/*
 * Reorders a table row by acting out a drag on the cell's reorder control. dragCell first finds
 * the control and checks the destination, then sends one touch through began, moved and ended,
 * running the run loop after each event so the table can respond. The finger's position is tracked
 * in the table's coordinates and turned into a window point for each move.
 */
#include "UITableView+TactoAdditions.h"

#include "NSError+BVError.h"
#include "NSRunLoop.h"
#include "Runtime.h"
#include "UIApplication.h"
#include "UITouch+TactoAdditions.h"
#include "UIView+BVHierarchy.h"
#include "UIView+TactoAdditions.h"

#include <cmath>

namespace TactoAdditions {

namespace {

constexpr CGFloat kReorderStep = 5;
constexpr double kReorderHoldSeconds = 0.2;

bool fail(Ref<NSError>* error, std::string_view failure)
{
    if (error)
        *error = BVErrorWithFailure(failure);
    return false;
}

void sendTouch(UITableView* self, UITouch* touch, double seconds)
{
    UIApplication::sharedApplication()->sendEvent(eventWithTouch(self, touch));
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, seconds, false);
}

}

bool dragCell(UITableView* self, UITableViewCell* cell, NSIndexPath* toIndexPath, Ref<NSError>* error)
{
    Class* reorderClass = NSClassFromString("UITableViewCellReorderControl");
    Ref<NSArray> controls = cell && reorderClass ? BVHierarchy::bvSubviewsOfType(cell, reorderClass) : nullptr;
    // The search lists matches in pre-order, so the last entry is taken when a cell holds several.
    auto* control = controls && controls->count() ? objc_cast<UIView>(controls->objectAtIndex(controls->count() - 1)) : nullptr;
    if (!control)
        return fail(error, "Failed to find reorder control for cell.");
    // A null or too short path becomes section -1, which the range check below refuses;
    // toIndexPath is therefore not null past that check.
    NSInteger section = toIndexPath && toIndexPath->length() >= 2 ? toIndexPath->section() : -1;
    if (section < 0 || section >= self->numberOfSections())
        return fail(error, "Specified toIndexPath section is out of range in section.");
    NSInteger row = toIndexPath->row();
    if (row < 0 || row >= self->numberOfRowsInSection(section))
        return fail(error, "Specified toIndexPath row is out of range.");

    // The run loop runs application code between the events, which could release the table before
    // the drag is done.
    KeepAlive keep(self);
    CGRect controlBounds = control->bounds();
    CGPoint start = control->convertPointToView({ CGRectGetMidX(controlBounds), CGRectGetMidY(controlBounds) }, self);
    CGFloat target = CGRectGetMidY(self->rectForRowAtIndexPath(toIndexPath));

    Ref<UITouch> touch = initAtPoint(start, self);
    setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseBegan);
    sendTouch(self, touch.get(), kReorderHoldSeconds);

    if (std::fabs(start.y - target) > kReorderStep) {
        CGFloat y = start.y;
        bool refined = false;
        do {
            // Once the destination row has a cell, aim at where it is now:
            // its top edge for a drag downwards.
            if (!refined && self->cellForRowAtIndexPath(toIndexPath)) {
                CGRect rect = self->rectForRowAtIndexPath(toIndexPath);
                target = start.y < target ? rect.origin.y : CGRectGetMidY(rect);
                refined = true;
            }
            // Equal step and tolerance keep y from jumping past the target. From y 100 to a row
            // that has a cell, with its middle at 200 and its top at 178, 15 moves end at 175.
            y += y < target ? kReorderStep : -kReorderStep;
            setLocationInWindow(touch.get(), self->convertPointToView({ start.x, y }, nullptr));
            setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseMoved);
            sendTouch(self, touch.get(), kTactoStepSeconds);
        } while (std::fabs(y - target) > kReorderStep);
    }

    setPhaseAndUpdateTimestamp(touch.get(), UITouchPhaseEnded);
    sendTouch(self, touch.get(), kReorderHoldSeconds);
    if (touch->view() == self && self->canBecomeFirstResponder())
        self->becomeFirstResponder();
    return true;
}

}
