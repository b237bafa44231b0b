// The app's screen in a desktop window: its refresh leaves the main thread
// to commands and input however slowly the screen draws.
#include "RunLoopTestSupport.h"

#include "UIWindow.h"
#include "VitrelloDisplay.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Moment = std::chrono::steady_clock::time_point;

// Takes a while to draw, and notes when each drawing began and ended.
class SlowToDrawView : public UIView {
public:
    using UIView::UIView;

    void drawRect(CGRect) override
    {
        Moment began = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        drawings.push_back({ began, std::chrono::steady_clock::now() });
    }

    std::vector<std::pair<Moment, Moment>> drawings;
};

class VitrelloDisplayTest : public RunLoopTestBase { };

TEST_F(VitrelloDisplayTest, ARenderingThatRunsLateMakesTheNextWaitAsLong)
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        GTEST_SKIP() << "the window needs a display";
    // As the web engine starts GTK in a test process: without the
    // accessibility bus, whose connection lives until the process ends.
    setenv("NO_AT_BRIDGE", "1", 0);
    auto window = make<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto view = make<SlowToDrawView>(CGRectMake(0, 0, 320, 568));
    window->addSubview(view.get());
    std::unique_ptr<VitrelloDisplay> display = VitrelloDisplay::open({ 320, 568 }, [] { });
    ASSERT_TRUE(display);

    Moment end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    spinUntil([&] { return std::chrono::steady_clock::now() >= end; });
    display.reset();
    window->setHidden(true);
    window->resignKeyWindow();

    ASSERT_GE(view->drawings.size(), 3u);
    for (size_t i = 1; i < view->drawings.size(); ++i) {
        auto took = view->drawings[i - 1].second - view->drawings[i - 1].first;
        auto waited = view->drawings[i].first - view->drawings[i - 1].second;
        // A timer may come due a millisecond early.
        EXPECT_GE(waited, took - std::chrono::milliseconds(2)) << "drawing " << i;
    }
}

}
