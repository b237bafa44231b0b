#pragma once

#include "CGGeometry.h"
#include "NSObject.h"

#include <functional>
#include <memory>

class UITouch;
class UIWindow;

// The app's screen in a window of the desktop (GTK): the composed screen at
// its point size, redrawn when it changes, and the pointer's presses, drags
// and releases delivered as touches through the application's event path,
// so a person can use the app and a recording runner sees what they do.
// Main thread only.
class VitrelloDisplay {
public:
    // Null when no window can be shown (no display).
    static std::unique_ptr<VitrelloDisplay> open(CGSize screenSize, std::function<void()> onClose);
    ~VitrelloDisplay();
    VitrelloDisplay(const VitrelloDisplay&) = delete;
    VitrelloDisplay& operator=(const VitrelloDisplay&) = delete;

    // The pointer, in screen points.
    void pointerPressed(CGPoint point, double timestamp);
    void pointerMoved(CGPoint point, double timestamp);
    void pointerReleased(CGPoint point, double timestamp);

    // Renders the screen and shows it when it differs from what is shown.
    void refresh();

    struct Impl;

private:
    explicit VitrelloDisplay(std::unique_ptr<Impl> impl);
    UIWindow* windowAt(CGPoint point) const;
    void send(CGPoint point, int phase, double timestamp);

    std::unique_ptr<Impl> m_impl;
};
