/*
 * Declares a controller that is also the delegate of its scroll view, which ties the two lifetimes
 * together: it must detach itself before either the view or the controller goes.
 */
#pragma once

#include "UIImageView.h"
#include "UIScrollView.h"
#include "UIScrollViewDelegate.h"
#include "UIViewController.h"

// "UIScrollView w/Image": the logo, zoomable from a quarter to four times.
class ImageScrollViewController : public UIViewController, public UIScrollViewDelegate {
    OBJC_CLASS(ImageScrollViewController, UIViewController)
public:
    static constexpr const char* imageName = "quorbel_logo.jpg";

    explicit ImageScrollViewController(std::string nibName = {});
    ~ImageScrollViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    Ref<NSObject> viewForZoomingInScrollView(UIScrollView* scrollView) override;

    static void describe(objc::ClassBuilder<ImageScrollViewController>& builder);

protected:
    void dealloc() override;

private:
    Ref<UIScrollView> m_scrollView;
    // Made in viewDidLoad from imageName; it is both the scroll view's content and the view that
    // zooming scales.
    Ref<UIImageView> m_imageView;
};
