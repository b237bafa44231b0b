/*
 * Implements the socket on Boost.Asio by splitting it into a public object, whose methods mostly
 * post work, and a shared Impl that does the work on its strand and may outlive its owner. Reads
 * wait in a queue served from one buffer filled by a single outstanding kernel read; writes wait
 * in a second queue and are sent one at a time. The exception is a write with nothing before it,
 * which is tried on the calling thread under descriptorMutex. Closing goes through closeWithError,
 * which empties both queues, and results go back through the owner's delegate relay.
 */
#include "TCPSocket.h"

#include "ClassBuilder.h"
#include "ProtocolSend.h"
#include "NSRunLoop.h"
#include "NetworkIOThread.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ip/v6_only.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>

#include <poll.h>
#include <sys/socket.h>

OBJC_IMPLEMENT_CLASS(TCPSocket)
OBJC_IMPLEMENT_PROTOCOL("TCPSocketDelegate")

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// An operating system error keeps its number, so ECONNRESET arrives as that errno value in the
// POSIX domain. Codes of other categories have numbers that mean nothing there, so they share
// TCPSocketSystemError and keep only their message.
Ref<NSError> socketErrorFromCode(const boost::system::error_code& code)
{
    if (code.category() == boost::system::system_category() || code.category() == boost::system::generic_category())
        return NSError::errorWithDescription("NSPOSIXErrorDomain", code.value(), code.message());
    return NSError::errorWithDescription(TCPSocketErrorDomain, TCPSocketSystemError, code.message());
}

Ref<NSError> socketError(TCPSocketError code, std::string description)
{
    return NSError::errorWithDescription(TCPSocketErrorDomain, code, std::move(description));
}

// How much one read asks the kernel for: a little read-ahead for small
// requests, and large requests in slices so memory grows with what arrives.
constexpr size_t kMinimumReadChunk = 64 * 1024;
constexpr size_t kMaximumReadChunk = 16 * 1024 * 1024;
constexpr size_t kFrameHeaderLength = 4;
// A buffer this large is given back once it is drained.
constexpr size_t kRetainedBufferLimit = 1024 * 1024;

}

struct TCPSocket::Impl : std::enable_shared_from_this<TCPSocket::Impl> {
    struct Read {
        size_t length;
        long tag;
        // Identifies this read to its timer, as tags come from the caller and may repeat. The
        // timer is null when the read has no time-out.
        uint64_t serial;
        std::shared_ptr<asio::steady_timer> timer;
        // A frame read: `length` is the header's until it has been read.
        std::optional<uint32_t> maximumFrame {};
    };
    struct Write {
        std::vector<uint8_t> bytes;
        long tag;
        uint64_t serial;
        std::shared_ptr<asio::steady_timer> timer;
    };

    explicit Impl(TCPSocket* owner)
        : io(NetworkIOThread::shared().context())
        , strand(asio::make_strand(io))
        , owner(owner)
    {
    }

    asio::io_context& io;
    asio::strand<asio::io_context::executor_type> strand;
    // Set at construction, read from the I/O thread: never reassigned.
    const WeakPtr<TCPSocket> owner;

    // Thread-safe views for the owner's getters.
    std::atomic<bool> connected { false };
    std::atomic<bool> listening { false };
    std::atomic<uint16_t> listenPort { 0 };
    std::atomic<bool> opened { false };
    // Written before the accepted socket is handed out, then only read.
    std::string peerHost;
    uint16_t peerPort { 0 };

    // Everything below is touched on the strand only.
    std::optional<tcp::socket> socket;
    std::optional<tcp::acceptor> acceptor;
    bool closed { false };
    std::deque<Read> reads;
    std::vector<uint8_t> buffer;
    // The unread bytes are buffer[start, filled), with start <= filled <= buffer.size(). Taking
    // data only advances start; the bytes move to the front in startRead, when no kernel read is
    // aiming into the buffer.
    size_t start { 0 };
    size_t filled { 0 };
    bool reading { false };
    std::deque<Write> writes;
    bool writing { false };
    bool closeAfterWrites { false };
    uint64_t nextSerial { 1 };
    // Set by disconnect requests: the owner stays alive until its close is
    // reported, even if everyone else drops it right after asking.
    Ref<TCPSocket> closingOwner;

    // A write with nothing queued before it leaves from the calling thread in
    // one non-blocking send, without the hop to the I/O thread. The mutex
    // keeps the descriptor open meanwhile and orders such writes with those
    // handed to the strand, which `pendingWrites` counts until they are done.
    std::mutex descriptorMutex;
    int descriptor { -1 };
    bool writable { false };
    size_t pendingWrites { 0 };

    // Polled from the caller's thread: the descriptor stays open meanwhile.
    bool peerHasClosed()
    {
        std::lock_guard lock(descriptorMutex);
        if (descriptor < 0)
            return true;
        // POLLRDHUP reports the peer's end of stream even while unread data sits before it. The
        // zero time-out makes this a look without waiting, and both no event and a failed poll
        // count as not closed.
        pollfd request { descriptor, POLLRDHUP, 0 };
        if (::poll(&request, 1, 0) <= 0)
            return false;
        return request.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL);
    }

    void stopWritingFromCallers()
    {
        std::lock_guard lock(descriptorMutex);
        writable = false;
    }
    // Each count given here was added by a writeFromCaller that answered false. A missed one would
    // leave pendingWrites above zero and send every later write through the strand.
    void writesFinished(size_t count)
    {
        if (count == 0)
            return;
        std::lock_guard lock(descriptorMutex);
        pendingWrites -= count;
    }
    // Sends what it can now when nothing is queued; false when the bytes (or
    // what is left of them) must go through the strand, counted as pending.
    bool writeFromCaller(std::vector<uint8_t>& bytes)
    {
        std::lock_guard lock(descriptorMutex);
        if (writable && pendingWrites == 0 && !bytes.empty()) {
            // With 100000 bytes and room for 60000, send takes 60000, the 40000 left go to the
            // strand and pendingWrites becomes 1, so later writes cannot overtake them. After a
            // failed send (-1) the bytes are untouched and the strand's own write meets the error.
            ssize_t sent = ::send(descriptor, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (sent == ssize_t(bytes.size()))
                return true;
            // Errors and a full buffer are the strand's to meet.
            if (sent > 0)
                bytes.erase(bytes.begin(), bytes.begin() + sent);
        }
        ++pendingWrites;
        return false;
    }

    // Post never runs the function inline, so calls made one after another run in that order, and
    // the captured shared pointer keeps Impl alive until they have.
    template<typename F>
    void onStrand(F function)
    {
        asio::post(strand, [self = shared_from_this(), function = std::move(function)]() mutable { function(*self); });
    }

    Ref<TCPSocket> lockOwner() { return owner.lock(); }

    // Runs on the listener's strand before anyone else holds the new socket, which is why it may
    // set strand-only fields directly.
    void adopt(tcp::socket accepted)
    {
        boost::system::error_code ignored;
        accepted.set_option(tcp::no_delay(true), ignored);
        auto remote = accepted.remote_endpoint(ignored);
        if (!ignored) {
            auto address = remote.address();
            // A dual-stack listener sees IPv4 peers as mapped IPv6 addresses.
            if (address.is_v6() && address.to_v6().is_v4_mapped())
                address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
            peerHost = address.to_string();
            peerPort = remote.port();
        }
        socket.emplace(std::move(accepted));
        {
            std::lock_guard lock(descriptorMutex);
            descriptor = socket->native_handle();
            writable = true;
        }
        // Set after peerHost and peerPort, because the getters read those only when connected is
        // true.
        opened = true;
        connected = true;
    }

    std::shared_ptr<asio::steady_timer> armTimer(double timeout, uint64_t serial, bool isRead)
    {
        // Written as a negation so that NaN also means no time-out.
        if (!(timeout > 0))
            return nullptr;
        auto timer = std::make_shared<asio::steady_timer>(strand);
        timer->expires_after(std::chrono::duration_cast<asio::steady_timer::duration>(std::chrono::duration<double>(timeout)));
        timer->async_wait([self = shared_from_this(), serial, isRead](const boost::system::error_code& code) {
            if (code || self->closed)
                return;
            // Cancelling cannot recall a handler that is already queued with success, so the
            // serial is looked up: if the operation has finished, its serial is no longer in the
            // queue and nothing happens.
            if (isRead) {
                if (std::any_of(self->reads.begin(), self->reads.end(), [&](const Read& read) { return read.serial == serial; }))
                    self->closeWithError(socketError(TCPSocketReadTimeoutError, "Read operation timed out"));
            } else if (std::any_of(self->writes.begin(), self->writes.end(), [&](const Write& write) { return write.serial == serial; })) {
                self->closeWithError(socketError(TCPSocketWriteTimeoutError, "Write operation timed out"));
            }
        });
        return timer;
    }

    void queueRead(size_t length, double timeout, long tag, std::optional<uint32_t> maximumFrame = std::nullopt)
    {
        if (closed || !socket)
            return;
        // The clock starts when the read is queued, not when it reaches the front, so time spent
        // waiting behind earlier reads counts. For a frame read the one timer covers header and
        // body.
        uint64_t serial = nextSerial++;
        reads.push_back({ length, tag, serial, armTimer(timeout, serial, true), maximumFrame });
        pumpReads();
    }

    // Turns a frame read whose header has arrived into a read of its body;
    // false when the socket closed on an oversized frame.
    bool takeFrameHeader(Read& read)
    {
        const uint8_t* b = buffer.data() + start;
        // The header bytes 00 00 01 02 give 1 * 256 + 2 = 258. Each byte is widened before the
        // shift, as a shift by 24 could overflow an int.
        uint32_t length = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
        if (length > *read.maximumFrame) {
            // Closing empties the read queue and so destroys `read`; the caller must not touch it
            // after false.
            closeWithError(socketError(TCPSocketFrameTooLongError, "frame of " + std::to_string(length) + " bytes exceeds the maximum of " + std::to_string(*read.maximumFrame) + " bytes"));
            return false;
        }
        start += kFrameHeaderLength;
        read.length = length;
        read.maximumFrame.reset();
        return true;
    }

    void pumpReads()
    {
        // A zero-length read, or a frame with an empty body, meets this condition with no bytes
        // buffered and is answered without asking the kernel.
        while (!closed && !reads.empty() && filled - start >= reads.front().length) {
            if (reads.front().maximumFrame) {
                if (!takeFrameHeader(reads.front()))
                    return;
                // Back to the condition, as the body may be only partly here. With a 258-byte body
                // and 104 bytes buffered, the header takes 4, 100 remain, and the read waits for
                // 158 more.
                continue;
            }
            Read read = std::move(reads.front());
            reads.pop_front();
            if (read.timer)
                read.timer->cancel();
            Ref<NSData> data = NSData::dataWithBytes(buffer.data() + start, read.length);
            start += read.length;
            deliverRead(std::move(data), read.tag);
        }
        // An outstanding read still writes at the old `filled` offset, so the buffer may be
        // neither reset nor freed until it completes.
        if (!reading && start == filled) {
            start = filled = 0;
            if (buffer.size() > kRetainedBufferLimit)
                std::vector<uint8_t>().swap(buffer);
        }
        if (!closed && !reads.empty() && !reading)
            startRead();
    }

    void startRead()
    {
        if (start > 0) {
            std::memmove(buffer.data(), buffer.data() + start, filled - start);
            filled -= start;
            start = 0;
        }
        // pumpReads left the front read short of bytes, so this is at least 1. If 4 bytes are
        // missing, 64 KiB are asked for; if 100 MiB are missing, 16 MiB are, and further slices
        // follow from pumpReads.
        size_t missing = reads.front().length - filled;
        size_t chunk = std::clamp(missing, kMinimumReadChunk, kMaximumReadChunk);
        if (buffer.size() < filled + chunk)
            buffer.resize(filled + chunk);
        reading = true;
        socket->async_read_some(asio::buffer(buffer.data() + filled, chunk),
            asio::bind_executor(strand, [self = shared_from_this()](const boost::system::error_code& code, size_t count) {
                self->reading = false;
                if (self->closed)
                    return;
                self->filled += count;
                if (code) {
                    // The peer's orderly close is no error.
                    self->closeWithError(code == asio::error::eof ? nullptr : socketErrorFromCode(code));
                    return;
                }
                self->pumpReads();
            }));
    }

    void queueWrite(std::vector<uint8_t> bytes, double timeout, long tag)
    {
        // writeFromCaller has already counted this write, so dropping it must take the count back.
        // No write callback follows.
        if (closed || !socket || closeAfterWrites) {
            writesFinished(1);
            return;
        }
        uint64_t serial = nextSerial++;
        writes.push_back({ std::move(bytes), tag, serial, armTimer(timeout, serial, false) });
        pumpWrites();
    }

    void pumpWrites()
    {
        if (writing || closed)
            return;
        if (writes.empty()) {
            if (closeAfterWrites)
                closeWithError(nullptr);
            return;
        }
        writing = true;
        // The front entry stays in the deque until completion because Asio does not copy the
        // bytes; appending to a deque leaves references to its elements valid.
        asio::async_write(*socket, asio::buffer(writes.front().bytes),
            asio::bind_executor(strand, [self = shared_from_this()](const boost::system::error_code& code, size_t) {
                self->writing = false;
                if (self->closed)
                    return;
                if (code) {
                    self->closeWithError(socketErrorFromCode(code));
                    return;
                }
                Write done = std::move(self->writes.front());
                self->writes.pop_front();
                if (done.timer)
                    done.timer->cancel();
                // The callback is passed on before the count drops. In the other order a caller
                // could send directly and have its callback posted ahead of this one.
                self->deliverWrite(done.tag);
                self->writesFinished(1);
                self->pumpWrites();
            }));
    }

    void disconnectAfterWriting()
    {
        if (closed)
            return;
        if (!socket) {
            closeWithError(nullptr);
            return;
        }
        closeAfterWrites = true;
        // Reads end now; only the queued writes are still wanted.
        for (Read& read : reads) {
            if (read.timer)
                read.timer->cancel();
        }
        reads.clear();
        pumpWrites();
    }

    void closeWithError(Ref<NSError> error, bool report = true)
    {
        if (closed)
            return;
        // Set first: handlers still to run, including those the close below aborts, see it and
        // leave the queues alone.
        closed = true;
        connected = false;
        listening = false;
        boost::system::error_code ignored;
        if (socket) {
            // Held because the system may reuse a closed descriptor's number at once, and a
            // caller's send or poll would then reach something else.
            std::lock_guard lock(descriptorMutex);
            writable = false;
            descriptor = -1;
            socket->shutdown(tcp::socket::shutdown_both, ignored);
            socket->close(ignored);
        }
        if (acceptor)
            acceptor->close(ignored);
        for (Read& read : reads) {
            if (read.timer)
                read.timer->cancel();
        }
        for (Write& write : writes) {
            if (write.timer)
                write.timer->cancel();
        }
        reads.clear();
        // Called after the block above has released the mutex, which is not recursive, and before
        // clear() loses the size.
        writesFinished(writes.size());
        writes.clear();
        if (report)
            deliverDisconnect(std::move(error));
        // May release the owner here, on the I/O thread; its destructor only posts.
        closingOwner = nullptr;
    }

    void startAccepting(tcp::acceptor prepared)
    {
        // A disconnect can reach the strand before the acceptor does. acceptOnInterface may then
        // have set listening after the close cleared it, so it is cleared again here.
        if (closed) {
            boost::system::error_code ignored;
            prepared.close(ignored);
            listening = false;
            return;
        }
        acceptor.emplace(std::move(prepared));
        acceptNext();
    }

    void acceptNext()
    {
        // The accepted socket gets the plain context as its executor, not this listener's strand:
        // each connection binds its handlers to the strand of its own Impl.
        acceptor->async_accept(io, asio::bind_executor(strand, [self = shared_from_this()](const boost::system::error_code& code, tcp::socket accepted) {
            if (self->closed)
                return;
            if (code) {
                if (code == asio::error::operation_aborted)
                    return;
                // Out of descriptors and the like: keep listening, a little later.
                auto timer = std::make_shared<asio::steady_timer>(self->strand, std::chrono::milliseconds(100));
                timer->async_wait([self, timer](const boost::system::error_code& waitCode) {
                    if (!waitCode && !self->closed)
                        self->acceptNext();
                });
                return;
            }
            self->deliverAccept(std::move(accepted));
            self->acceptNext();
        }));
    }

    void deliverAccept(tcp::socket accepted)
    {
        Ref<TCPSocket> listener = lockOwner();
        if (!listener)
            return;
        Ref<NSObject> delegate = listener->m_relay.delegate();
        TCPSocketDelegateQueue queue = listener->m_relay.queue();
        // Without a delegate the new socket is dropped here, which closes it.
        if (!delegate || !queue)
            return;
        Ref<TCPSocket> child = make<TCPSocket>(delegate.get(), queue);
        // Adopted before the post, so the delegate gets a socket that is already connected and can
        // be read at once.
        child->m_impl->adopt(std::move(accepted));
        listener->m_relay.post<&TCPSocketDelegate::socketDidAcceptNewSocket>(listener, child);
    }

    void deliverRead(Ref<NSData> data, long tag)
    {
        if (Ref<TCPSocket> socket = lockOwner()) {
            socket->m_relay.post<&TCPSocketDelegate::socketDidReadData>(socket, std::move(data), tag);
        }
    }

    void deliverWrite(long tag)
    {
        if (Ref<TCPSocket> socket = lockOwner()) {
            socket->m_relay.post<&TCPSocketDelegate::socketDidWriteData>(socket, tag);
        }
    }

    void deliverDisconnect(Ref<NSError> error)
    {
        if (Ref<TCPSocket> socket = lockOwner()) {
            socket->m_relay.post<&TCPSocketDelegate::socketDidDisconnect>(socket, std::move(error));
        }
    }
};

TCPSocket::TCPSocket()
    : TCPSocket(nullptr, nullptr)
{
}

TCPSocket::TCPSocket(NSObject* delegate, TCPSocketDelegateQueue delegateQueue)
    : m_relay(delegate, std::move(delegateQueue))
{
    m_impl = std::make_shared<Impl>(this);
}

TCPSocket::~TCPSocket()
{
    // The owner is going: close quietly, no callback can reach it any more.
    m_impl->onStrand([](Impl& impl) { impl.closeWithError(nullptr, false); });
}

TCPSocketDelegateQueue TCPSocket::mainQueue()
{
    return mainDelegateQueue();
}

Ref<NSObject> TCPSocket::delegate() const
{
    return m_relay.delegate();
}

void TCPSocket::setDelegate(NSObject* delegate)
{
    m_relay.setDelegate(delegate);
}

void TCPSocket::setDelegateQueue(TCPSocketDelegateQueue queue)
{
    m_relay.setQueue(std::move(queue));
}

bool TCPSocket::acceptOnPort(uint16_t port, Ref<NSError>* error)
{
    return acceptOnInterface({}, port, error);
}

bool TCPSocket::acceptOnInterface(const std::string& interface, uint16_t port, Ref<NSError>* error)
{
    auto fail = [&](Ref<NSError> failure) {
        if (error)
            *error = std::move(failure);
        return false;
    };
    // The exchange claims the socket in one step, so of two simultaneous calls only one proceeds;
    // the failures below give the claim back.
    if (m_impl->opened.exchange(true))
        return fail(socketError(TCPSocketAlreadyOpenError, "Attempting to accept while connected or accepting connections. Disconnect first."));

    boost::system::error_code code;
    std::vector<tcp::endpoint> candidates;
    if (interface.empty()) {
        // The IPv6 wildcard comes first because with v6_only off it serves IPv4 peers as well. The
        // IPv4 one is tried only when the first cannot be opened, bound or listened on.
        candidates = { tcp::endpoint(tcp::v6(), port), tcp::endpoint(tcp::v4(), port) };
    } else if (interface == "localhost") {
        candidates = { tcp::endpoint(asio::ip::address_v4::loopback(), port) };
    } else {
        auto address = asio::ip::make_address(interface, code);
        if (code) {
            m_impl->opened = false;
            return fail(socketError(TCPSocketBadParamError, "Unknown interface: " + interface));
        }
        candidates = { tcp::endpoint(address, port) };
    }

    tcp::acceptor acceptor(m_impl->strand);
    for (const tcp::endpoint& endpoint : candidates) {
        code.clear();
        acceptor.open(endpoint.protocol(), code);
        if (code)
            continue;
        acceptor.set_option(tcp::acceptor::reuse_address(true), code);
        if (endpoint.address().is_v6() && endpoint.address().is_unspecified())
            acceptor.set_option(asio::ip::v6_only(false), code);
        // Failed options are forgotten: from here only bind and listen decide whether this
        // candidate is used.
        code.clear();
        acceptor.bind(endpoint, code);
        if (!code)
            acceptor.listen(asio::socket_base::max_listen_connections, code);
        if (!code)
            break;
        boost::system::error_code ignored;
        acceptor.close(ignored);
    }
    if (code || !acceptor.is_open()) {
        m_impl->opened = false;
        return fail(socketErrorFromCode(code ? code : boost::system::errc::make_error_code(boost::system::errc::address_not_available)));
    }
    // Asked of the system because port 0 is replaced by a real one at bind. Stored before
    // listening, which localPort checks first.
    m_impl->listenPort = acceptor.local_endpoint(code).port();
    m_impl->listening = true;
    m_impl->onStrand([acceptor = std::move(acceptor)](Impl& impl) mutable { impl.startAccepting(std::move(acceptor)); });
    return true;
}

void TCPSocket::readDataToLength(size_t length, double timeout, long tag)
{
    m_impl->onStrand([length, timeout, tag](Impl& impl) { impl.queueRead(length, timeout, tag); });
}

void TCPSocket::readFrame(uint32_t maximumLength, double timeout, long tag)
{
    // The length given is only the header's. The maximum marks the read as a frame, and
    // takeFrameHeader later puts in the body's length.
    m_impl->onStrand([maximumLength, timeout, tag](Impl& impl) { impl.queueRead(kFrameHeaderLength, timeout, tag, maximumLength); });
}

void TCPSocket::writeData(const NSData* data, double timeout, long tag)
{
    writeBytes(data ? data->byteVector() : std::vector<uint8_t>(), timeout, tag);
}

void TCPSocket::writeBytes(std::vector<uint8_t> bytes, double timeout, long tag)
{
    if (m_impl->writeFromCaller(bytes)) {
        m_impl->deliverWrite(tag);
        return;
    }
    m_impl->onStrand([bytes = std::move(bytes), timeout, tag](Impl& impl) mutable { impl.queueWrite(std::move(bytes), timeout, tag); });
}

void TCPSocket::disconnect()
{
    // Done on the calling thread, so a write made after this call cannot leave directly; it queues
    // on the strand behind the close and is dropped there.
    m_impl->stopWritingFromCallers();
    m_impl->onStrand([self = Ref<TCPSocket>(this)](Impl& impl) mutable {
        if (impl.closed)
            return;
        impl.closingOwner = std::move(self);
        impl.closeWithError(nullptr);
    });
}

void TCPSocket::disconnectAfterWriting()
{
    m_impl->stopWritingFromCallers();
    m_impl->onStrand([self = Ref<TCPSocket>(this)](Impl& impl) mutable {
        // Checked before storing the owner: after the close nothing would clear closingOwner, and
        // owner and Impl would keep each other alive.
        if (impl.closed)
            return;
        impl.closingOwner = std::move(self);
        impl.disconnectAfterWriting();
    });
}

bool TCPSocket::isConnected() const
{
    return m_impl->connected;
}

bool TCPSocket::hasPeerClosed() const
{
    // A socket that never opened also has descriptor -1, and `opened` keeps it from counting as
    // closed.
    return m_impl->opened && !m_impl->listening && m_impl->peerHasClosed();
}

bool TCPSocket::isListening() const
{
    return m_impl->listening;
}

uint16_t TCPSocket::localPort() const
{
    return m_impl->listening ? m_impl->listenPort.load() : 0;
}

std::string TCPSocket::connectedHost() const
{
    return m_impl->connected ? m_impl->peerHost : std::string();
}

uint16_t TCPSocket::connectedPort() const
{
    return m_impl->connected ? m_impl->peerPort : 0;
}
