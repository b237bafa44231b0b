#pragma once

#include "NetworkIOThread.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>

#include <memory>
#include <type_traits>
#include <utility>

// The base of a connection's inner state: everything it does runs on its own
// strand of the network I/O thread. Once `finished` is set, completions still
// in flight are dropped.
template<typename Derived>
struct NetworkStrand : std::enable_shared_from_this<Derived> {
    NetworkStrand()
        : strand(boost::asio::make_strand(NetworkIOThread::shared().context()))
    {
    }

    boost::asio::strand<boost::asio::io_context::executor_type> strand;
    bool finished { false };

    template<typename F>
    void onStrand(F function)
    {
        boost::asio::post(strand, [self = this->shared_from_this(), function = std::move(function)]() mutable { function(*self); });
    }

    // A completion handler that runs `function(derived, results...)` on the strand.
    template<typename F>
    auto bound(F function)
    {
        return boost::asio::bind_executor(strand, [self = this->shared_from_this(), function = std::move(function)](auto&&... args) mutable
            requires std::is_invocable_v<F&, Derived&, decltype(args)...>
        {
            if (self->finished)
                return;
            function(*self, std::forward<decltype(args)>(args)...);
        });
    }
};
