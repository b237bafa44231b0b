/*
 * Registers TestProvider with the class runtime as an adopter of BVRemoteAutomationProvider.
 */
#include "TestProvider.h"

#include "ClassBuilder.h"

OBJC_IMPLEMENT_CLASS(test_doubles::TestProvider)

namespace test_doubles {

void TestProvider::describe(objc::ClassBuilder<TestProvider>& b)
{
    b.adopts<BVRemoteAutomationProvider>();
}

}
