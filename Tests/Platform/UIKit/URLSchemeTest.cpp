#include "NSDelayedPerform.h"
#include "TemporaryFolder.h"
#include "TestURLSchemes.h"
#include "UIApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

std::string readWhenWritten(const std::string& path)
{
    std::string text;
    for (int i = 0; i < 500 && text.empty(); ++i) {
        std::ifstream file(path);
        std::stringstream content;
        content << file.rdbuf();
        text = content.str();
        if (text.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
}

}

// The desktop names the program; it gets the URL as one argument, every
// registered argument exactly as given, and the opener's process id.
TEST(UIApplication, OpensURLsThroughTheProgramTheDesktopNamesForTheirScheme)
{
    auto* application = UIApplication::sharedApplication();
    application->setURLOpener(nullptr);
    EXPECT_FALSE(application->openURL("bvtestscheme://x"));
    EXPECT_FALSE(application->canOpenURL("bvtestscheme://x"));
    EXPECT_FALSE(application->openURL("not a url"));

    TemporaryFolder folder;
    std::string output = folder.file("opened.txt");
    const std::string awkward = R"(two words "quoted" $HOME `cmd` back\slash 100% ;|&)";
    {
        ScopedURLSchemeHandler handler("bvtestscheme",
            { "/bin/sh", "-c", R"(printf '%s\n' "$1" "$2" "$UIKIT_OPENER_PID" > "$0")", output, "%u", awkward });
        EXPECT_TRUE(application->canOpenURL("BVTestScheme://x"));
        EXPECT_TRUE(application->openURL("bvtestscheme://x/y?z=1"));
        EXPECT_EQ(readWhenWritten(output), "bvtestscheme://x/y?z=1\n" + awkward + "\n" + std::to_string(::getpid()) + "\n");
        EXPECT_FALSE(application->canOpenURL("otherscheme://x"));
    }
    EXPECT_FALSE(application->canOpenURL("bvtestscheme://x"));

    // A declared program that is not there does not count; once the desktop
    // has seen a later declaration, it has seen that one too.
    ASSERT_TRUE(UIURLSchemeRegistry::registerHandler(testDataFolder(), "bvmissing", { "/nonexistent/program", "%u" }));
    {
        ScopedURLSchemeHandler later("bvtestscheme", { "/bin/true", "%u" });
        EXPECT_FALSE(application->canOpenURL("bvmissing://x"));
        EXPECT_FALSE(application->openURL("bvmissing://x"));
    }
    UIURLSchemeRegistry::unregisterHandler(testDataFolder(), "bvmissing");

    int terminated = 0;
    UIApplication::setTerminator([&] { ++terminated; });
    performSelector(application, "terminateWithSuccess"_sel);
    UIApplication::setTerminator(nullptr);
    EXPECT_EQ(terminated, 1);
}
