/*
 * Expands the class implementation macro for WrapperTestActionTarget in one source file.
 */
#include "BVWrapperTestSupport.h"

namespace bv_wrapper_test {

OBJC_IMPLEMENT_CLASS(WrapperTestActionTarget)

}
