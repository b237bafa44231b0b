/*
 * Attaches seven gesture recognizers to the screen's view and names the one that fired in a label.
 * viewDidLoad makes the recognizers with this controller as their target, and describe ties their
 * selectors to the handlers, which all write through show. A selector must be spelled the same in
 * both places, or the gesture finds no handler. Two failure requirements settle the pairs that
 * would otherwise compete for the same touches.
 */
#include "GestureViewController.h"

#include "ClassBuilder.h"
#include "UILongPressGestureRecognizer.h"
#include "UIPanGestureRecognizer.h"
#include "UIPinchGestureRecognizer.h"
#include "UIRotationGestureRecognizer.h"
#include "UISwipeGestureRecognizer.h"
#include "UITapGestureRecognizer.h"
#include "VitrelloScreens.h"

OBJC_IMPLEMENT_CLASS(GestureViewController)
VITRELLO_SCREEN(GestureViewController);

GestureViewController::GestureViewController(std::string nibName)
    : UIViewController(std::move(nibName))
{
}

GestureViewController::~GestureViewController() = default;

void GestureViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    auto tap = make<UITapGestureRecognizer>(this, "handleTapGesture:"_sel);
    tap->setNumberOfTapsRequired(1);
    auto doubleTap = make<UITapGestureRecognizer>(this, "handleDoubleTapGesture:"_sel);
    doubleTap->setNumberOfTapsRequired(2);
    auto pinch = make<UIPinchGestureRecognizer>(this, "handlePinchGesture:"_sel);
    auto rotation = make<UIRotationGestureRecognizer>(this, "handleRotationGesture:"_sel);
    auto swipe = make<UISwipeGestureRecognizer>(this, "handleSwipeGesture:"_sel);
    auto pan = make<UIPanGestureRecognizer>(this, "handlePanGesture:"_sel);
    auto longPress = make<UILongPressGestureRecognizer>(this, "handleLongPressGesture:"_sel);
    // The first half of a double tap is also a complete single tap. The single tap therefore waits
    // until the double tap has failed, at the price of a short delay before its text appears.
    tap->requireGestureRecognizerToFail(doubleTap.get());
    // A quick swipe also moves far enough to count as a pan. The pan holds back until the swipe
    // has failed, so a fast flick is named as a swipe and a slower drag as a pan.
    pan->requireGestureRecognizerToFail(swipe.get());
    // The list holds plain pointers, kept valid by the local Refs until the method returns; from
    // then on it is the view that keeps the recognizers.
    for (UIGestureRecognizer* recognizer : std::initializer_list<UIGestureRecognizer*> { tap.get(), doubleTap.get(), pinch.get(), rotation.get(), swipe.get(), pan.get(), longPress.get() })
        view()->addGestureRecognizer(recognizer);
}

void GestureViewController::viewDidUnload()
{
    UIViewController::viewDidUnload();
    m_label = nullptr;
}

void GestureViewController::show(const char* text)
{
    // Without a label, as after viewDidUnload, the text is dropped.
    if (m_label)
        m_label->setText(text);
}

void GestureViewController::handleTapGesture(NSObject*) { show("Tap Gesture Detected"); }
void GestureViewController::handleDoubleTapGesture(NSObject*) { show("Double Tap Gesture Detected"); }
void GestureViewController::handlePinchGesture(NSObject*) { show("Pinch Gesture Detected"); }
void GestureViewController::handleRotationGesture(NSObject*) { show("Rotation Gesture Detected"); }
void GestureViewController::handleSwipeGesture(NSObject*) { show("Swipe Gesture Detected"); }
void GestureViewController::handlePanGesture(NSObject*) { show("Pan Gesture Detected"); }
void GestureViewController::handleLongPressGesture(NSObject*) { show("Long Press Gesture Detected"); }

void GestureViewController::describe(objc::ClassBuilder<GestureViewController>& b)
{
    // The colon is part of the selector and stands for the one sender argument; a name without it
    // would be a different selector.
    b.method<&GestureViewController::handleTapGesture>("handleTapGesture:");
    b.method<&GestureViewController::handleDoubleTapGesture>("handleDoubleTapGesture:");
    b.method<&GestureViewController::handlePinchGesture>("handlePinchGesture:");
    b.method<&GestureViewController::handleRotationGesture>("handleRotationGesture:");
    b.method<&GestureViewController::handleSwipeGesture>("handleSwipeGesture:");
    b.method<&GestureViewController::handlePanGesture>("handlePanGesture:");
    b.method<&GestureViewController::handleLongPressGesture>("handleLongPressGesture:");
    b.ivar<&GestureViewController::m_label>("label");
}
