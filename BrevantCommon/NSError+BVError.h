#pragma once

#include "BVError.h"

#include <string_view>

// An error in the agent domain, code 0, whose failure reason
// (NSLocalizedFailureReasonErrorKey) is the given text.
Ref<NSError> BVErrorWithFailure(std::string_view failure);
