#pragma once

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>

#include <thread>

// The one thread that runs all socket I/O. It is started on first use and
// never stopped: sockets may still be closing while the process exits, and
// their handlers must find the context alive.
class NetworkIOThread {
public:
    static NetworkIOThread& shared();

    boost::asio::io_context& context() { return m_context; }
    bool isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

    NetworkIOThread(const NetworkIOThread&) = delete;
    NetworkIOThread& operator=(const NetworkIOThread&) = delete;

private:
    NetworkIOThread();

    boost::asio::io_context m_context { 1 };
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> m_work;
    std::thread m_thread;
};
