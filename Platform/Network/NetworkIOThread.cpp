#include "NetworkIOThread.h"

#include <cstdio>
#include <exception>

NetworkIOThread& NetworkIOThread::shared()
{
    // Leaked on purpose: see the header.
    static NetworkIOThread* thread = new NetworkIOThread;
    return *thread;
}

NetworkIOThread::NetworkIOThread()
    : m_work(boost::asio::make_work_guard(m_context))
{
    m_thread = std::thread([this] {
        for (;;) {
            try {
                m_context.run();
                return;
            } catch (const std::exception& exception) {
                // A handler must never take the I/O thread down with it.
                std::fprintf(stderr, "NetworkIOThread: uncaught exception in a handler: %s\n", exception.what());
            } catch (...) {
                std::fprintf(stderr, "NetworkIOThread: uncaught exception in a handler\n");
            }
        }
    });
}
