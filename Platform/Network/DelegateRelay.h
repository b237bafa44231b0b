#pragma once

#include "NSObject.h"
#include "ProtocolSend.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

// Where delegate callbacks run: a function that takes a block and runs it
// later, in order. mainDelegateQueue() posts to the main queue.
using NetworkDelegateQueue = std::function<void(std::function<void()>)>;
NetworkDelegateQueue mainDelegateQueue();

// The delegate (not owned) of a network object and the queue its callbacks
// run on, shared by the I/O thread that posts and the threads that set them.
class DelegateRelay {
public:
    DelegateRelay(NSObject* delegate, NetworkDelegateQueue queue)
        : m_delegate(delegate)
        , m_queue(std::move(queue))
    {
    }

    Ref<NSObject> delegate() const
    {
        std::lock_guard lock(m_mutex);
        return m_delegate.lock();
    }
    void setDelegate(NSObject* delegate)
    {
        std::lock_guard lock(m_mutex);
        m_delegate = delegate;
    }
    NetworkDelegateQueue queue() const
    {
        std::lock_guard lock(m_mutex);
        return m_queue;
    }
    void setQueue(NetworkDelegateQueue queue)
    {
        std::lock_guard lock(m_mutex);
        m_queue = std::move(queue);
    }
    // No callback runs any more, not even one already posted.
    void silence() { m_silenced = true; }

    // Posts the protocol member's send with `owner` first. The owner and the
    // arguments are held until the block has run; the delegate is read again
    // then, as it may have been cleared or replaced in between.
    template<auto Member, typename Owner, typename... A>
    void post(Ref<Owner> owner, A... args)
    {
        NetworkDelegateQueue queue;
        {
            std::lock_guard lock(m_mutex);
            if (m_delegate.isNull() || m_silenced)
                return;
            queue = m_queue;
        }
        if (!queue)
            return;
        queue([this, owner = std::move(owner), ... args = std::move(args)] {
            if (!m_silenced)
                objc::send<Member>(delegate(), owner.get(), raw(args)...);
        });
    }

private:
    template<typename T>
    static T* raw(const Ref<T>& object)
    {
        return object.get();
    }
    template<typename T>
        requires std::is_arithmetic_v<T>
    static T raw(T value)
    {
        return value;
    }

    mutable std::mutex m_mutex;
    WeakPtr<NSObject> m_delegate;
    NetworkDelegateQueue m_queue;
    std::atomic<bool> m_silenced { false };
};
