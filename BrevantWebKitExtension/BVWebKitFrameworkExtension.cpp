/*
 * Registers the class as a BVRecordingExtension; its answers are inline in the header.
 */
#include "BVWebKitFrameworkExtension.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(BVWebKitFrameworkExtension)

void BVWebKitFrameworkExtension::describe(objc::ClassBuilder<BVWebKitFrameworkExtension>& builder)
{
    builder.adopts<BVRecordingExtension>();
}
