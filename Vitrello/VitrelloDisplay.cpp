/*
 * Shows the app's screen in a GTK window and turns the mouse into touches. A timer renders all
 * visible windows into a scratch surface, compares it with the one on show, and swaps the two and
 * asks for a repaint only when they differ. In the other direction, GTK's button and motion
 * signals call the pointer methods, which keep one touch at a time and pass it to the application
 * as an event. Rendering, input and timer share the Impl without locks, so all of it must stay on
 * the main thread.
 */
#include "VitrelloDisplay.h"

#include "CGContext.h"
#include "Clock.h"
#include "UIApplication.h"
#include "UIEvent.h"
#include "UITouch.h"
#include "UIWindow.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// How often the screen is rendered to see whether it changed. A rendering
// that runs late makes the next one wait as long as it took: renderings
// never follow each other back to back, and commands and input keep at
// least half of the main thread however long the screen takes to draw.
constexpr guint refreshMilliseconds = 40;
// A press this soon after, and this near to, the last release adds a tap.
constexpr double multiTapSeconds = 0.35;
// Both multi-tap limits are inclusive and measured from the last release, not the last press.
constexpr double multiTapDistance = 12;
// A touch that strays further than this from its start is no longer a tap.
constexpr double tapSlop = 10;

}

// The state behind the window, with the GTK callbacks. Each callback receives this object as its
// untyped data pointer, so it must outlive the signal connections and the timer.
struct VitrelloDisplay::Impl {
    // A plain back pointer, set in open() before any callback can use it.
    VitrelloDisplay* owner { nullptr };
    GtkWidget* window { nullptr };
    GtkWidget* area { nullptr };
    // The id of the pending timer, or 0 when none is waiting.
    guint timer { 0 };
    CGSize size {};
    // The last picture that differed from the one before; the draw callback paints this one.
    cairo_surface_t* shown { nullptr };
    cairo_surface_t* scratch { nullptr };
    bool rendering { false };
    std::function<void()> onClose;

    // The touch in progress, null while the button is up.
    Ref<UITouch> touch;
    CGPoint touchStart {};
    CGPoint lastRelease {};
    // Negative until the first release, so the first press never counts as a repeat.
    double lastReleaseTime { -1 };
    NSUInteger tapCount { 0 };

    static gboolean draw(GtkWidget*, cairo_t* cr, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        if (self->shown) {
            cairo_set_source_surface(cr, self->shown, 0, 0);
            cairo_paint(cr);
        }
        return TRUE;
    }
    static gboolean pressed(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        // GTK adds a separate double-press event to the ordinary presses; testing the type keeps a
        // click from being counted twice.
        if (event->button == 1 && event->type == GDK_BUTTON_PRESS)
            static_cast<Impl*>(data)->owner->pointerPressed(CGPointMake(event->x, event->y), Clock::current().now());
        return TRUE;
    }
    static gboolean moved(GtkWidget*, GdkEventMotion* event, gpointer data)
    {
        if (event->state & GDK_BUTTON1_MASK)
            static_cast<Impl*>(data)->owner->pointerMoved(CGPointMake(event->x, event->y), Clock::current().now());
        return TRUE;
    }
    static gboolean released(GtkWidget*, GdkEventButton* event, gpointer data)
    {
        if (event->button == 1)
            static_cast<Impl*>(data)->owner->pointerReleased(CGPointMake(event->x, event->y), Clock::current().now());
        return TRUE;
    }
    // This source ends when the callback returns, so its id is cleared first and refreshAndWait()
    // then stores that of a new timer.
    static gboolean tick(gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        self->timer = 0;
        self->refreshAndWait();
        return G_SOURCE_REMOVE;
    }
    // The wait is the longer of 40 ms and the time the rendering took: 10 ms of drawing waits 40,
    // 90 ms waits 90. GLib's clock counts microseconds, hence the division.
    void refreshAndWait()
    {
        gint64 start = g_get_monotonic_time();
        owner->refresh();
        gint64 took = (g_get_monotonic_time() - start) / 1000;
        timer = g_timeout_add(static_cast<guint>(std::clamp<gint64>(took, refreshMilliseconds, G_MAXUINT)), &Impl::tick, this);
    }
    static gboolean closing(GtkWidget*, GdkEvent*, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        if (self->onClose)
            self->onClose();
        // The window goes with the app, not before it.
        return TRUE;
    }
};

std::unique_ptr<VitrelloDisplay> VitrelloDisplay::open(CGSize screenSize, std::function<void()> onClose)
{
    const char* name = std::getenv("DISPLAY");
    // An unset or empty DISPLAY is turned away before GTK is asked to start.
    if (!name || !*name || !gtk_init_check(nullptr, nullptr))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->size = screenSize;
    impl->onClose = std::move(onClose);
    // Fractions round up so no edge is cut off, and a zero size still gives one pixel.
    int width = std::max(1, static_cast<int>(std::ceil(screenSize.width)));
    int height = std::max(1, static_cast<int>(std::ceil(screenSize.height)));
    impl->shown = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    impl->scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);

    impl->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(impl->window), "VitrelloQA");
    gtk_window_set_resizable(GTK_WINDOW(impl->window), FALSE);
    impl->area = gtk_drawing_area_new();
    gtk_widget_set_size_request(impl->area, width, height);
    // A drawing area does not get button events unless asked; motion is requested only while
    // button 1 is down.
    gtk_widget_add_events(impl->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON1_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(impl->window), impl->area);

    // The constructor is private, out of reach of std::make_unique, so new is used.
    std::unique_ptr<VitrelloDisplay> display(new VitrelloDisplay(std::move(impl)));
    Impl* self = display->m_impl.get();
    self->owner = display.get();
    g_signal_connect(self->area, "draw", G_CALLBACK(&Impl::draw), self);
    g_signal_connect(self->area, "button-press-event", G_CALLBACK(&Impl::pressed), self);
    g_signal_connect(self->area, "motion-notify-event", G_CALLBACK(&Impl::moved), self);
    g_signal_connect(self->area, "button-release-event", G_CALLBACK(&Impl::released), self);
    g_signal_connect(self->window, "delete-event", G_CALLBACK(&Impl::closing), self);
    // Rendered once before the window appears, so that its first draw has a picture.
    self->refreshAndWait();
    gtk_widget_show_all(self->window);
    return display;
}

VitrelloDisplay::VitrelloDisplay(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

// The timer and signal handlers go first, since they hold a raw pointer to the Impl; then the
// window, and last the surfaces it was painted from.
VitrelloDisplay::~VitrelloDisplay()
{
    if (m_impl->timer)
        g_source_remove(m_impl->timer);
    g_signal_handlers_disconnect_by_data(m_impl->area, m_impl.get());
    g_signal_handlers_disconnect_by_data(m_impl->window, m_impl.get());
    gtk_widget_destroy(m_impl->window);
    cairo_surface_destroy(m_impl->shown);
    cairo_surface_destroy(m_impl->scratch);
}

void VitrelloDisplay::refresh()
{
    // Drawing a view can run the main loop (a web page's snapshot); no
    // second rendering starts inside the first.
    if (m_impl->rendering)
        return;
    m_impl->rendering = true;
    cairo_t* cr = cairo_create(m_impl->scratch);
    // The scratch surface still holds an older picture, so it is painted black before the windows
    // are drawn.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    {
        // The inner block gives up this context before cairo_destroy() ends the cairo_t it was
        // made from.
        auto context = make<CGContext>(cr);
        for (const Ref<UIWindow>& window : UIApplication::sharedApplication()->windowList()) {
            if (window->isHidden())
                continue;
            window->layoutIfNeeded();
            // The wrapper's state and cairo's own are both saved, so one window's clip or
            // transform does not reach the next.
            context->saveGState();
            cairo_save(cr);
            window->layer()->renderInContext(context.get());
            cairo_restore(cr);
            context->restoreGState();
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(m_impl->scratch);
    cairo_surface_flush(m_impl->shown);
    // Both surfaces have the same size and format, so one byte count fits both: 320 by 568 gives
    // 1280 * 568 = 727040.
    size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(m_impl->scratch)) * static_cast<size_t>(cairo_image_surface_get_height(m_impl->scratch));
    if (std::memcmp(cairo_image_surface_get_data(m_impl->scratch), cairo_image_surface_get_data(m_impl->shown), bytes) != 0) {
        // Swapping avoids a copy; the old picture becomes the next scratch surface.
        std::swap(m_impl->scratch, m_impl->shown);
        cairo_surface_mark_dirty(m_impl->shown);
        gtk_widget_queue_draw(m_impl->area);
    }
    m_impl->rendering = false;
}

// Finds the window for a press. Later windows are painted over earlier ones, so the search runs
// from the back of the list and the topmost hit wins.
UIWindow* VitrelloDisplay::windowAt(CGPoint point) const
{
    std::vector<Ref<UIWindow>> windows = UIApplication::sharedApplication()->windowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        UIWindow* window = it->get();
        if (window->isHidden() || !window->isUserInteractionEnabled())
            continue;
        // hitTest() is given the window's own coordinates: screen point (50, 70) in a window at
        // (10, 20) becomes (40, 50).
        CGPoint local = CGPointMake(point.x - window->frame().origin.x, point.y - window->frame().origin.y);
        if (window->hitTest(local, nullptr))
            return window;
    }
    return nullptr;
}

void VitrelloDisplay::pointerPressed(CGPoint point, double timestamp)
{
    // Only one touch is tracked, so one still open is ended before another begins.
    if (m_impl->touch)
        pointerReleased(point, timestamp);
    // A press that hits no window makes no touch, and the moves and release after it are then
    // ignored.
    UIWindow* window = windowAt(point);
    if (!window)
        return;
    // After a release at (100, 100) at 1.0 s, a press at (106, 108) at 1.3 s is 10 away and 0.3 s
    // later, so the tap count rises by one.
    bool again = m_impl->lastReleaseTime >= 0 && timestamp - m_impl->lastReleaseTime <= multiTapSeconds
        && std::hypot(point.x - m_impl->lastRelease.x, point.y - m_impl->lastRelease.y) <= multiTapDistance;
    m_impl->tapCount = again ? m_impl->tapCount + 1 : 1;
    CGPoint local = CGPointMake(point.x - window->frame().origin.x, point.y - window->frame().origin.y);
    auto touch = make<UITouch>();
    touch->setWindow(window);
    touch->setTapCount(m_impl->tapCount);
    touch->setLocationInWindow(local, true);
    touch->setView(window->hitTest(local, nullptr));
    touch->setIsFirstTouchForView(true);
    touch->setIsTap(true);
    // Stored before sending, because send() reads the touch from here.
    m_impl->touch = touch;
    m_impl->touchStart = point;
    send(point, UITouchPhaseBegan, timestamp);
}

void VitrelloDisplay::pointerMoved(CGPoint point, double timestamp)
{
    if (!m_impl->touch)
        return;
    // The flag is only ever cleared here, so coming back to the start does not make a tap again. A
    // shift of (6, 8) is exactly 10 and still passes.
    if (std::hypot(point.x - m_impl->touchStart.x, point.y - m_impl->touchStart.y) > tapSlop)
        m_impl->touch->setIsTap(false);
    send(point, UITouchPhaseMoved, timestamp);
}

void VitrelloDisplay::pointerReleased(CGPoint point, double timestamp)
{
    if (!m_impl->touch)
        return;
    // The end is sent while the touch is still stored; only then is it dropped and its place and
    // time kept for the next press.
    send(point, UITouchPhaseEnded, timestamp);
    m_impl->touch = nullptr;
    m_impl->lastRelease = point;
    m_impl->lastReleaseTime = timestamp;
}

void VitrelloDisplay::send(CGPoint point, int phase, double timestamp)
{
    // A reference of its own keeps the touch alive even if handling the event clears the stored
    // one.
    Ref<UITouch> touch = m_impl->touch;
    UIWindow* window = touch->window();
    if (!window)
        return;
    // The location for the began phase was already set in pointerPressed(), with true as the
    // second argument.
    if (phase != UITouchPhaseBegan)
        touch->setLocationInWindow(CGPointMake(point.x - window->frame().origin.x, point.y - window->frame().origin.y), false);
    touch->setPhase(static_cast<UITouchPhase>(phase));
    touch->setTimestamp(timestamp);
    UIApplication* application = UIApplication::sharedApplication();
    UIEvent* event = application->touchesEvent();
    // The application's one touch event is used again each time, so earlier touches are removed
    // first.
    event->clearTouches();
    event->setTimestamp(timestamp);
    event->addTouch(touch.get(), false);
    application->sendEvent(event);
}
