/*
 * Lets the user scale, turn and drag a photo. viewDidLoad puts three recognizers on the canvas,
 * and their selectors lead to scale, rotate and move. The first two add only the change since the
 * previous callback to the photo's transform, so they remember the last value; move instead adds
 * the whole translation to the centre saved when the drag began.
 */
#include "ImageViewController.h"

#include "ClassBuilder.h"
#include "UIPanGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIRotationGestureRecognizer.h"
#include "VitrelloScreens.h"

#include <cmath>

OBJC_IMPLEMENT_CLASS(ImageViewController)
VITRELLO_SCREEN(ImageViewController);

ImageViewController::ImageViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

ImageViewController::~ImageViewController() = default;

void ImageViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (!m_canvas)
        return;
    auto pinch = make<UIPinchGestureRecognizer>(this, "scale:"_sel);
    pinch->setDelegate(this);
    m_canvas->addGestureRecognizer(pinch.get());
    auto rotation = make<UIRotationGestureRecognizer>(this, "rotate:"_sel);
    rotation->setDelegate(this);
    m_canvas->addGestureRecognizer(rotation.get());
    auto pan = make<UIPanGestureRecognizer>(this, "move:"_sel);
    // Exactly one finger drags, which keeps the two-finger pinch and rotation from moving the
    // photo as well.
    pan->setMinimumNumberOfTouches(1);
    pan->setMaximumNumberOfTouches(1);
    pan->setDelegate(this);
    m_canvas->addGestureRecognizer(pan.get());
}

void ImageViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_canvas = nullptr;
    m_photoImage = nullptr;
}

CGFloat ImageViewController::scaleStep(CGFloat lastScale, CGFloat scale)
{
    // A scale going from 1.2 to 1.5 gives a step of 1.3.
    CGFloat step = 1.0 - (lastScale - scale);
    if (step > 0 && std::isfinite(step))
        return step;
    // A coarse pinch can fall by a whole unit in one callback; the step
    // would then give a singular or flipped transform.
    CGFloat ratio = scale / lastScale;
    // From 2.0 down to 0.8 the step above would be -0.2, so the ratio 0.4 is used. If the ratio is
    // no use either, as when a scale is zero, 1 leaves the photo as it is.
    return ratio > 0 && std::isfinite(ratio) ? ratio : 1;
}

void ImageViewController::scale(NSObject* sender)
{
    auto* pinch = objc_cast<UIPinchGestureRecognizer>(sender);
    if (!pinch || !m_photoImage)
        return;
    // A recognizer counts its scale from 1 in each new pinch. Without this reset the first step
    // would be measured from the end of the previous pinch.
    if (pinch->state() == UIGestureRecognizerStateBegan)
        m_lastScale = 1.0;
    CGFloat step = scaleStep(m_lastScale, pinch->scale());
    m_photoImage->setTransform(CGAffineTransformScale(m_photoImage->transform(), step, step));
    m_lastScale = pinch->scale();
}

void ImageViewController::rotate(NSObject* sender)
{
    auto* rotation = objc_cast<UIRotationGestureRecognizer>(sender);
    if (!rotation || !m_photoImage)
        return;
    // The next gesture counts its rotation from zero again, so the remembered angle goes back to
    // zero too.
    if (rotation->state() == UIGestureRecognizerStateEnded) {
        m_lastRotation = 0;
        return;
    }
    // The transform already holds the earlier turns. A reading of 0.5 after one of 0.3 therefore
    // turns the photo by 0.2 radians, not by another 0.5.
    m_photoImage->setTransform(CGAffineTransformRotate(m_photoImage->transform(), rotation->rotation() - m_lastRotation));
    m_lastRotation = rotation->rotation();
}

void ImageViewController::move(NSObject* sender)
{
    auto* pan = objc_cast<UIPanGestureRecognizer>(sender);
    if (!pan || !m_photoImage)
        return;
    CGPoint translation = pan->translationInView(m_canvas.get());
    // The translation is counted from the start of the drag, so the starting centre is saved once.
    // With a centre x of 100, translations of 30 and then 50 put it at 130 and then 150; adding to
    // the current centre would give 180.
    if (pan->state() == UIGestureRecognizerStateBegan) {
        m_firstX = m_photoImage->center().x;
        m_firstY = m_photoImage->center().y;
    }
    m_photoImage->setCenter(CGPointMake(m_firstX + translation.x, m_firstY + translation.y));
}

void ImageViewController::describe(objc::ClassBuilder<ImageViewController>& b)
{
    b.adoptsProtocol("UIGestureRecognizerDelegate");
    b.method<&ImageViewController::scale>("scale:");
    b.method<&ImageViewController::rotate>("rotate:");
    b.method<&ImageViewController::move>("move:");
    b.ivar<&ImageViewController::m_canvas>("canvas");
    b.ivar<&ImageViewController::m_photoImage>("photoImage");
}
