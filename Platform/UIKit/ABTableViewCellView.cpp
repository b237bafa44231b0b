/*
 * Defines the runtime class; its behaviour is all UIView's.
 */
#include "ABTableViewCellView.h"
#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(ABTableViewCellView)
