#include "NSDelayedPerform.h"
#include "UIApplication.h"

#include <gtest/gtest.h>

TEST(UIApplication, OpensURLsThroughTheProgramRegisteredForTheirScheme)
{
    auto* application = UIApplication::sharedApplication();
    application->setURLOpener(nullptr);
    EXPECT_FALSE(application->openURL("bvtestscheme://x"));
    EXPECT_FALSE(application->canOpenURL("bvtestscheme://x"));
    UIApplication::registerURLSchemeHandler("BVTestScheme", "/bin/true");
    EXPECT_TRUE(application->canOpenURL("bvtestscheme://x"));
    EXPECT_TRUE(application->openURL("bvtestscheme://x"));
    EXPECT_FALSE(application->openURL("not a url"));
    UIApplication::registerURLSchemeHandler("bvtestscheme", "/nonexistent/program");
    EXPECT_FALSE(application->openURL("bvtestscheme://x"));
    UIApplication::registerURLSchemeHandler("bvtestscheme", "");
    EXPECT_FALSE(application->canOpenURL("bvtestscheme://x"));

    int terminated = 0;
    UIApplication::setTerminator([&] { ++terminated; });
    performSelector(application, "terminateWithSuccess"_sel);
    UIApplication::setTerminator(nullptr);
    EXPECT_EQ(terminated, 1);
}
