#include "Runtime.h"

#include <gtest/gtest.h>

#ifndef LINKED_WHOLE
#error "define LINKED_WHOLE to 0 or 1"
#endif

TEST(StaticLibraryLink, RegistrationsSurviveOnlyAWholeArchiveLink)
{
    Class* widget = NSClassFromString("LinkFixtureWidget");
    bool hookRan = NSObject::staticClass()->instancesRespondToSelector(sel_registerName("linkFixtureHookRan"));
    if (LINKED_WHOLE) {
        ASSERT_NE(widget, nullptr);
        auto list = objc_copyClassList();
        EXPECT_NE(std::find(list.begin(), list.end(), widget), list.end());
        EXPECT_TRUE(class_conformsToProtocol(widget, objc_getProtocol("LinkFixtureProtocol")));
        EXPECT_TRUE(hookRan);
    } else {
        EXPECT_EQ(widget, nullptr);
        EXPECT_FALSE(hookRan);
    }
}
