/*
 * Shows an image in a scroll view and lets the user zoom it. viewDidLoad makes the image view,
 * fits the scrolling area to it and sets this controller as delegate; during a zoom the scroll
 * view asks viewForZoomingInScrollView which view to scale. The controller takes itself off as
 * delegate on unload and on dealloc.
 */
#include "ImageScrollViewController.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "UIImage.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(ImageScrollViewController)
VITRELLO_SCREEN(ImageScrollViewController);

ImageScrollViewController::ImageScrollViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

ImageScrollViewController::~ImageScrollViewController() = default;

void ImageScrollViewController::dealloc()
{
    // A scroll view does not retain its delegate and may outlive this controller, so the pointer
    // is cleared before the object goes.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    UIViewController::dealloc();
}

void ImageScrollViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    m_imageView = UIImageView::imageViewWithImage(UIImage::imageNamed(imageName).get());
    if (m_scrollView) {
        // The image view starts at the size of its image, so a 300 by 200 image gives a scrolling
        // area of 300 by 200.
        m_scrollView->setContentSize(m_imageView->frame().size);
        m_scrollView->setMaximumZoomScale(4.0);
        m_scrollView->setMinimumZoomScale(0.25);
        m_scrollView->setClipsToBounds(true);
        m_scrollView->setDelegate(this);
        m_scrollView->addSubview(m_imageView.get());
    }
    setTitle("UIScrollView w/Image");
}

void ImageScrollViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    // This has to come before the Ref is dropped, as the scroll view cannot be reached afterwards.
    if (m_scrollView)
        m_scrollView->setDelegate(nullptr);
    m_scrollView = nullptr;
}

Ref<NSObject> ImageScrollViewController::viewForZoomingInScrollView(UIScrollView*)
{
    return m_imageView;
}

void ImageScrollViewController::describe(objc::ClassBuilder<ImageScrollViewController>& b)
{
    objc::adoptProtocol<UIScrollViewDelegate, &UIScrollViewDelegate::viewForZoomingInScrollView>(b);
    b.ivar<&ImageScrollViewController::m_scrollView>("scrollView");
    b.ivar<&ImageScrollViewController::m_imageView>("imageView");
}
