#pragma once

#include "NSError.h"

// Every error the agent makes carries this domain; callers tell errors apart
// by domain and code only.
inline constexpr const char* BVErrorDomain = "com.quorbel.brevant.ErrorDomain";
// A failure that carries a text (BVErrorWithFailure, the value parsers).
inline constexpr NSInteger BVErrorCodeFailure = 0;
// A launch command that does not unarchive.
inline constexpr NSInteger BVErrorCodeUnableToDeserializeCommand = 4103;

class BVError : public NSError {
    OBJC_CLASS(BVError, NSError)
public:
    using NSError::NSError;
    // A plain NSError (not a BVError): code 4103, description
    // "Unable to deserialize command.".
    static Ref<NSError> errorForUnableToDeserializeCommand();

    static void describe(objc::ClassBuilder<BVError>& builder);
};
