/*
 * Looks NSString up by name and expects its static class.
 */
#include "ClassBuilder.h"
#include "MessageSend.h"
#include "NSString.h"

#include <gtest/gtest.h>

TEST(Smoke, NSStringIsRegistered)
{
    EXPECT_EQ(NSClassFromString("NSString"), NSString::staticClass());
}
