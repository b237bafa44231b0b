/*
 * Defines the runtime protocol object that declaring classes are matched against.
 */
#include "BVRecordingExtension.h"

OBJC_IMPLEMENT_PROTOCOL("BVRecordingExtension")
