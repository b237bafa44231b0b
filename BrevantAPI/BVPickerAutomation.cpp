#include "BVPickerAutomation.h"

OBJC_IMPLEMENT_PROTOCOL("BVPickerAutomation")
