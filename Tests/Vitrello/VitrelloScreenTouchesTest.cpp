// Screens in a window on a virtual clock, driven by synthesized touches and
// gestures: what they show while and after their animations run.
#include "UIKitTestSupport.h"

#include "GestureViewController.h"
#include "ImageViewController.h"
#include "PageControlViewController.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIPageControl.h"
#include "UIPinchGestureRecognizer.h"
#include "UIScrollView.h"
#include "VitrelloBundleScope.h"

#include <cmath>

namespace {

using namespace uikit_test;

class VitrelloScreenTouchesTest : public UIKitTest {
protected:
    void TearDown() override
    {
        if (m_screen)
            m_screen->view()->removeFromSuperview();
        m_screen = nullptr;
        UIKitTest::TearDown();
    }

    // The screen made from its phone layout, its view filling the window
    // below 64 points of bars.
    template<typename Screen>
    Screen* show(const std::string& layout)
    {
        auto screen = make<Screen>(layout);
        Screen* shown = screen.get();
        m_screen = std::move(screen);
        shown->view()->setFrame(CGRectMake(0, 64, 320, 504));
        window->addSubview(shown->view());
        window->layoutIfNeeded();
        return shown;
    }

    // The first view of the class below `root`, depth first.
    template<typename View>
    static View* findView(UIView* root)
    {
        if (auto* view = objc_cast<View>(root))
            return view;
        for (const Ref<UIView>& child : root->subviewList()) {
            if (View* found = findView<View>(child.get()))
                return found;
        }
        return nullptr;
    }

private:
    VitrelloBundleScope m_bundle;
    Ref<UIViewController> m_screen;
};

TEST_F(VitrelloScreenTouchesTest, PageControlKeepsTheTappedPageWhileScrollingAndFollowsTheNextSwipe)
{
    auto* screen = show<PageControlViewController>("PageControlViewController");
    auto* scroll = findView<UIScrollView>(screen->view());
    auto* dots = findView<UIPageControl>(screen->view());
    ASSERT_TRUE(scroll);
    ASSERT_TRUE(dots);
    ASSERT_EQ(dots->currentPage(), 0);

    // Right of the dots: one page on. The first half of the scrolling still
    // shows page 0, which must not move the dot back.
    tap(window.get(), { 300, 64 + 482 });
    ASSERT_EQ(dots->currentPage(), 1);
    std::vector<NSInteger> seen;
    for (int frame = 0; frame < 40; ++frame) {
        spin(0.01);
        seen.push_back(dots->currentPage());
    }
    EXPECT_EQ(seen, std::vector<NSInteger>(seen.size(), 1));
    ASSERT_EQ(scroll->contentOffset(), CGPointMake(320, 0));

    // A swipe after the tapped scrolling moves the dot again.
    drag(window.get(), { 300, 64 + 200 }, { 100, 64 + 200 }, 5);
    spin(0.5);
    EXPECT_EQ(scroll->contentOffset(), CGPointMake(640, 0));
    EXPECT_EQ(dots->currentPage(), 2);
}

TEST_F(VitrelloScreenTouchesTest, PinchScalesByOnePlusEachChangeOfScale)
{
    auto* screen = show<ImageViewController>("ImageViewController");
    auto* photo = findView<UIImageView>(screen->view());
    ASSERT_TRUE(photo);
    // Ten callbacks of +0.05 each: 1.05 to the tenth, not 1.5.
    auto pinch = make<UIPinchGestureRecognizer>(screen, "scale:"_sel);
    for (int i = 1; i <= 10; ++i) {
        pinch->setScale(1 + 0.05 * i);
        pinch->setState(i == 1 ? UIGestureRecognizerStateBegan : UIGestureRecognizerStateChanged);
    }
    pinch->setState(UIGestureRecognizerStateEnded);
    EXPECT_NEAR(photo->transform().a, std::pow(1.05, 10), 1e-9);
    EXPECT_NEAR(photo->transform().d, std::pow(1.05, 10), 1e-9);
}

TEST_F(VitrelloScreenTouchesTest, DoubleTapIsNamedAndTheSingleTapNever)
{
    auto* screen = show<GestureViewController>("GestureViewController");
    auto* label = findView<UILabel>(screen->view());
    ASSERT_TRUE(label);
    auto text = [label] { return label->text() ? std::string(label->text()->UTF8String()) : std::string(); };
    label->setText("reset");
    CGPoint point { 160, 64 + 300 };
    tap(window.get(), point);
    EXPECT_EQ(text(), "reset") << "the single tap waits for the double to fail";
    spin(0.05);
    Ref<UITouch> second = makeTouch(window.get(), point);
    second->setTapCount(2);
    send({ second.get() });
    spin(0.01);
    move(second.get(), point, UITouchPhaseEnded);
    send({ second.get() });
    EXPECT_EQ(text(), "Double Tap Gesture Detected");
    spin(1);
    EXPECT_EQ(text(), "Double Tap Gesture Detected");
    // A lone tap is named once the double has failed.
    tap(window.get(), point);
    spin(1);
    EXPECT_EQ(text(), "Tap Gesture Detected");
}

}
