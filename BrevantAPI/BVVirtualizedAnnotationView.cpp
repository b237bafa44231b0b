/*
 * Gives the annotation protocol its runtime definition under its own name.
 */
#include "BVVirtualizedAnnotationView.h"

OBJC_IMPLEMENT_PROTOCOL("BVVirtualizedAnnotationView")
