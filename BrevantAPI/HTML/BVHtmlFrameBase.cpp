/*
 * Implements the shared frame base, whose describe registers no methods.
 */
#include "BVHtmlFrameBase.h"

OBJC_IMPLEMENT_CLASS(BVHtmlFrameBase)

void BVHtmlFrameBase::describe(objc::ClassBuilder<BVHtmlFrameBase>&)
{
}
