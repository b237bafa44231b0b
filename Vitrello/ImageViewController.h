#pragma once

#include "UIImageView.h"
#include "UIViewController.h"

// "UIImageView": the photo scaled, rotated and moved by gestures on the canvas.
class ImageViewController : public UIViewController {
    OBJC_CLASS(ImageViewController, UIViewController)
public:
    explicit ImageViewController(std::string nibName = {});
    ~ImageViewController() override;

    void viewDidLoad() override;
    void viewDidUnload() override;
    void scale(NSObject* sender);
    void rotate(NSObject* sender);
    void move(NSObject* sender);

    // The step to scale by between two pinch callbacks: one plus the change
    // of scale. Never zero or below: a fall by a whole unit or more in one
    // callback scales by the ratio of the scales instead.
    static CGFloat scaleStep(CGFloat lastScale, CGFloat scale);

    static void describe(objc::ClassBuilder<ImageViewController>& builder);

private:
    Ref<UIView> m_canvas;
    Ref<UIImageView> m_photoImage;
    CGFloat m_lastScale { 1 };
    CGFloat m_lastRotation { 0 };
    CGFloat m_firstX { 0 };
    CGFloat m_firstY { 0 };
};
