/*
 * Wraps a failure text in an agent-domain error by way of its user info dictionary.
 */
#include "NSError+BVError.h"

Ref<NSError> BVErrorWithFailure(std::string_view failure)
{
    auto info = NSMutableDictionary::dictionary();
    info->setObject(NSString::create(std::string(failure)), NSLocalizedFailureReasonErrorKey);
    return NSError::errorWithDomain(BVErrorDomain, BVErrorCodeFailure, info);
}
