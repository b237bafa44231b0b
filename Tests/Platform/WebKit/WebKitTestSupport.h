#pragma once

#include "RunLoopTestSupport.h"
#include "TestTime.h"

#include "CGContext.h"
#include "Clock.h"
#include "UIGraphics.h"
#include "UIImage.h"
#include "UIWindow.h"
#include "WebEngineView.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <glib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Web tests run the real engine on the real clock; they need an X display
// (scripts/test starts Xvfb when there is none) and fail without one.
namespace webkit_test {

// A local port that takes connections and does not answer: a page loading
// from it stays loading, and a page's synchronous request to it holds the
// page's script, until release().
class SilentServer {
public:
    SilentServer()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(m_socket, 8) == 0
            && getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        release();
        for (int caller : m_answered)
            ::close(caller);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }
    // Whether a caller is waiting to be taken.
    bool hasCaller() const
    {
        pollfd entry { m_socket, POLLIN, 0 };
        return m_socket >= 0 && ::poll(&entry, 1, 0) == 1;
    }
    // Answers the callers waiting now with an empty reply and takes no more:
    // a held script goes on, a later request fails at once.
    void release()
    {
        while (hasCaller()) {
            int caller = ::accept(m_socket, nullptr, nullptr);
            if (caller < 0)
                break;
            static constexpr char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            if (::write(caller, kReply, sizeof kReply - 1) < 0)
                ADD_FAILURE() << "no reply to a caller of the silent server";
            // Open until the end, so the reply is not cut by a reset.
            m_answered.push_back(caller);
        }
        if (m_socket >= 0)
            ::close(m_socket);
        m_socket = -1;
    }
    // A script that asks the port synchronously: it runs until release().
    std::string blockingScript() const
    {
        return "(function () { try { var r = new XMLHttpRequest(); r.open('GET', 'http://127.0.0.1:" + std::to_string(m_port)
            + "/hold', false); r.send(); } catch (e) { } return 'released'; })()";
    }

private:
    int m_socket { -1 };
    int m_port { 0 };
    std::vector<int> m_answered;
};

// Runs `action` once, on the main thread, as soon as the server has a
// caller: from within any turn of the main loop, including the one an
// evaluation waits in while the page's script is held by the server.
class WhenServerCalled {
public:
    WhenServerCalled(const SilentServer& server, std::function<void()> action)
        : m_server(server)
        , m_action(std::move(action))
    {
        m_source = g_timeout_add(5, &WhenServerCalled::check, this);
    }
    ~WhenServerCalled()
    {
        if (m_source)
            g_source_remove(m_source);
    }
    WhenServerCalled(const WhenServerCalled&) = delete;
    WhenServerCalled& operator=(const WhenServerCalled&) = delete;
    bool ran() const { return m_source == 0; }

private:
    static gboolean check(gpointer data)
    {
        auto* self = static_cast<WhenServerCalled*>(data);
        if (!self->m_server.hasCaller())
            return G_SOURCE_CONTINUE;
        self->m_source = 0;
        self->m_action();
        return G_SOURCE_REMOVE;
    }

    const SilentServer& m_server;
    std::function<void()> m_action;
    guint m_source { 0 };
};

// A page script held past an evaluation's time limit: a virtual clock is
// installed for the holder's life and jumps past `limit` once a script waits
// on the server (blockingScript()). The server lets go when the holder goes.
class ScriptHeldPastLimit {
public:
    explicit ScriptHeldPastLimit(double limit)
        : m_scope(m_clock)
        , m_jump(server, [this, limit] { m_clock.advance(limit + 1); })
    {
    }
    bool jumped() const { return m_jump.ran(); }

    SilentServer server;

private:
    ManualClock m_clock;
    Clock::Scope m_scope;
    WhenServerCalled m_jump;
};

class WebKitTest : public RunLoopTestBase {
protected:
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
        auto end = bv_test::Deadline(seconds).end();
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
