#pragma once

#include "RunLoopTestSupport.h"

#include "CGContext.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIWindow.h"
#include "WebEngineView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

// Web tests run the real engine on the real clock; they need an X display
// (scripts/test starts Xvfb when there is none) and fail without one.
namespace webkit_test {

class WebKitTest : public RunLoopTestBase {
protected:
    // Starting the engine's processes is slow on a busy machine.
    WebKitTest()
        : RunLoopTestBase(std::chrono::seconds(60))
    {
    }
    void SetUp() override
    {
        RunLoopTestBase::SetUp();
        ASSERT_TRUE(WebEngineView::isAvailable()) << "the web engine needs an X display: run under Xvfb (scripts/test does)";
        window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window->setHidden(true);
        window->resignKeyWindow();
        RunLoopTestBase::TearDown();
    }

    // Spins the main loop until `done()`, for at most `seconds` of real time
    // (the engine works in real time); answers done().
    static bool waitFor(const std::function<bool()>& done, double seconds = 15)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            loop()->runMode(NSDefaultRunLoopMode, 0.002);
        }
        return true;
    }

    // The window as drawn now, at one pixel per point.
    Ref<UIImage> renderWindow()
    {
        window->layoutIfNeeded();
        UIGraphicsBeginImageContextWithOptions(window->bounds().size, true, 1);
        window->layer()->renderInContext(UIGraphicsGetCurrentContext());
        Ref<UIImage> image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    Ref<UIWindow> window;
};

}
