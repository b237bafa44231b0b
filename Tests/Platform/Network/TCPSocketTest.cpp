/*
 * Exercises a TCP socket class over real loopback connections. A listener accepts a
 * LoopbackClient, the accepted server socket is given reads, writes or a close, and the client
 * plays the peer. Sockets post their callbacks as blocks to TestQueue, and the test thread runs
 * them inside `runUntil`, where each one reaches a SocketRecorder method. The recorder's vectors
 * therefore need no lock, but nothing shows up in them until a test drains the queue. One test
 * uses the main queue and the run loop instead.
 */
#include "LoopbackClient.h"
#include "TCPSocket.h"

#include "ClassBuilder.h"
#include "NSRunLoop.h"
#include "NSThread.h"
#include "TestTime.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace {

// A serial delegate queue that the test thread drains while it waits, so each
// wait is bounded and callbacks run on the test thread.
class TestQueue {
public:
    // The returned function captures `this`, so the queue has to outlive every socket it was
    // handed to.
    TCPSocketDelegateQueue queue()
    {
        return [this](std::function<void()> block) {
            // Sockets may post from their own threads, so the push is made under the lock that the
            // waiting side uses.
            std::lock_guard lock(m_mutex);
            m_blocks.push_back(std::move(block));
            m_condition.notify_all();
        };
    }
    // Runs blocks one at a time on the calling thread and checks `done` before each. Blocks left
    // over when it turns true stay queued for the next call. Returns true once `done` holds, or
    // the result of a last check when the time is up.
    template<typename Done>
    bool runUntil(Done done, double seconds = 5)
    {
        auto deadline = bv_test::Deadline(seconds).end();
        while (!done()) {
            std::unique_lock lock(m_mutex);
            // Short slices: `done` may also turn true without a block.
            auto slice = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(2));
            if (!m_condition.wait_until(lock, slice, [&] { return !m_blocks.empty(); })) {
                // One more check, because `done` may have turned true during the last slice
                // without a block.
                if (std::chrono::steady_clock::now() >= deadline)
                    return done();
                continue;
            }
            auto block = std::move(m_blocks.front());
            m_blocks.pop_front();
            // The block was moved out and the lock is released before it runs. A callback may lead
            // to another post, which takes the same non-recursive mutex and would otherwise
            // deadlock.
            lock.unlock();
            block();
        }
        return true;
    }
    // Runs whatever arrives within `seconds`.
    void drainFor(double seconds)
    {
        // A condition that never holds turns the wait into a timed drain, and its result carries
        // no meaning.
        runUntil([] { return false; }, seconds);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<std::function<void()>> m_blocks;
};

}

// Records every callback; accepted sockets are kept.
class SocketRecorder : public NSObject {
    OBJC_CLASS(SocketRecorder, NSObject)
public:
    struct ReadEvent {
        TCPSocket* socket;
        std::string bytes;
        long tag;
    };
    // These references keep accepted sockets alive. Tests mostly work with raw pointers into this
    // list, and clearing it drops the sockets.
    std::vector<Ref<TCPSocket>> accepted;
    std::vector<ReadEvent> reads;
    std::vector<long> writes;
    // The error is null when a connection ended without a failure.
    std::vector<std::pair<TCPSocket*, Ref<NSError>>> disconnects;
    std::vector<bool> onMainThread;
    std::function<void(TCPSocket*, const ReadEvent&)> onRead;

    void didAccept(TCPSocket*, TCPSocket* socket)
    {
        onMainThread.push_back(NSThread::isMainThread());
        accepted.push_back(socket);
    }
    void didRead(TCPSocket* socket, NSData* data, long tag)
    {
        // The bytes are copied, so an event stays valid after the NSData is gone.
        reads.push_back({ socket, std::string(reinterpret_cast<const char*>(data->bytes()), data->length()), tag });
        if (onRead)
            onRead(socket, reads.back());
    }
    void didWrite(TCPSocket*, long tag) { writes.push_back(tag); }
    void didDisconnect(TCPSocket* socket, NSError* error) { disconnects.emplace_back(socket, error); }

    // The socket reaches its delegate through these selector names, so a renamed method must keep
    // its string.
    static void describe(objc::ClassBuilder<SocketRecorder>& b)
    {
        b.adoptsProtocol(TCPSocketDelegateProtocolName);
        b.method<&SocketRecorder::didAccept>("socket:didAcceptNewSocket:");
        b.method<&SocketRecorder::didRead>("socket:didReadData:withTag:");
        b.method<&SocketRecorder::didWrite>("socket:didWriteDataWithTag:");
        b.method<&SocketRecorder::didDisconnect>("socketDidDisconnect:withError:");
    }
};
OBJC_IMPLEMENT_CLASS(SocketRecorder)

// A delegate that does not take accepted sockets.
class SilentDelegate : public NSObject {
    OBJC_CLASS(SilentDelegate, NSObject)
};
OBJC_IMPLEMENT_CLASS(SilentDelegate)

class TCPSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder = make<SocketRecorder>();
        listener = make<TCPSocket>(recorder.get(), queue.queue());
        Ref<NSError> error;
        // Port 0 lets the system pick a free port, which keeps parallel runs apart. The chosen one
        // is read back from the listener for clients to use.
        ASSERT_TRUE(listener->acceptOnInterface("127.0.0.1", 0, &error)) << (error ? error->localizedDescription() : "");
        port = listener->localPort();
        ASSERT_NE(port, 0);
    }

    // Connects a client and waits for the server side of it.
    TCPSocket* connectClient(LoopbackClient& client)
    {
        // The count is taken before connecting, so the wait ends on this client's socket even if
        // earlier ones are still listed. The pointer returned is owned by `recorder->accepted` and
        // stays valid while its entry does. It is null if no socket arrived in time.
        size_t before = recorder->accepted.size();
        EXPECT_TRUE(client.connect(port));
        EXPECT_TRUE(queue.runUntil([&] { return recorder->accepted.size() > before; }));
        return recorder->accepted.size() > before ? recorder->accepted.back().get() : nullptr;
    }

    // Declared first and so destroyed last, after the listener and the recorder's sockets, which
    // hold a function pointing into it.
    TestQueue queue;
    Ref<SocketRecorder> recorder;
    Ref<TCPSocket> listener;
    uint16_t port { 0 };
};

TEST_F(TCPSocketTest, ListenerIsNotConnectedAndCannotListenTwice)
{
    EXPECT_FALSE(listener->isConnected());
    EXPECT_TRUE(listener->isListening());
    Ref<NSError> error;
    EXPECT_FALSE(listener->acceptOnPort(0, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), TCPSocketAlreadyOpenError);

    auto other = make<TCPSocket>(recorder.get(), queue.queue());
    // Reset before each attempt, so that an error seen afterwards belongs to that attempt.
    error = nullptr;
    EXPECT_FALSE(other->acceptOnInterface("127.0.0.1", port, &error)) << "the port is taken";
    EXPECT_TRUE(error);
    // A failed attempt leaves the socket unopened, so the same object can try again with another
    // address below.
    EXPECT_FALSE(other->isListening());
    error = nullptr;
    EXPECT_FALSE(other->acceptOnInterface("not-an-address", 0, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), TCPSocketBadParamError);
}

TEST_F(TCPSocketTest, ReadsExactLengthsInOrderWhateverTheSegments)
{
    LoopbackClient client;
    TCPSocket* server = connectClient(client);
    ASSERT_TRUE(server);
    EXPECT_TRUE(server->isConnected());
    EXPECT_EQ(server->connectedHost(), "127.0.0.1");

    // Several requests served from one segment.
    server->readDataToLength(3, -1, 1);
    // A read of zero bytes takes its turn in the queue and completes with empty data, so the tags
    // come back as 1, 7, 2. The eight bytes sent fill the other two reads exactly, 3 + 5.
    server->readDataToLength(0, -1, 7);
    server->readDataToLength(5, -1, 2);
    ASSERT_TRUE(client.send("abcdefgh"));
    ASSERT_TRUE(queue.runUntil([&] { return recorder->reads.size() == 3; }));
    EXPECT_EQ(recorder->reads[0].bytes, "abc");
    EXPECT_EQ(recorder->reads[0].tag, 1);
    EXPECT_EQ(recorder->reads[1].bytes, "");
    EXPECT_EQ(recorder->reads[1].tag, 7);
    EXPECT_EQ(recorder->reads[2].bytes, "defgh");
    EXPECT_EQ(recorder->reads[2].tag, 2);

    // One request fed byte by byte arrives once, whole.
    server->readDataToLength(6, -1, 3);
    for (char c : std::string("split!")) {
        ASSERT_TRUE(client.send(&c, 1));
        // The pause makes it likely that each byte travels and is received on its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(queue.runUntil([&] { return recorder->reads.size() == 4; }));
    EXPECT_EQ(recorder->reads[3].bytes, "split!");

    // Bytes that arrive before anyone asks wait for the request.
    ASSERT_TRUE(client.send("early"));
    // Gives a read delivered by mistake time to appear. With no request pending, the count has to
    // stay at 4.
    queue.drainFor(0.02);
    EXPECT_EQ(recorder->reads.size(), 4u);
    server->readDataToLength(5, -1, 4);
    ASSERT_TRUE(queue.runUntil([&] { return recorder->reads.size() == 5; }));
    EXPECT_EQ(recorder->reads[4].bytes, "early");
}

TEST_F(TCPSocketTest, LargeReadArrivesWhole)
{
    LoopbackClient client;
    TCPSocket* server = connectClient(client);
    ASSERT_TRUE(server);
    // The odd 17 bytes keep the size off any round buffer boundary. Every 4099th byte gets a
    // letter derived from its offset, 'a' at 0, 'r' at 4099, 'i' at 8198, so a lost or swapped
    // chunk changes the comparison.
    std::string big(3 * 1024 * 1024 + 17, 'x');
    for (size_t i = 0; i < big.size(); i += 4099)
        big[i] = char('a' + i % 26);
    server->readDataToLength(big.size(), -1, 9);
    // Sending this much can block once the socket buffers are full, so it runs beside the test
    // thread, which has to stay free to run the callbacks.
    std::thread sender([&] { client.send(big); });
    ASSERT_TRUE(queue.runUntil([&] { return recorder->reads.size() == 1; }, 20));
    sender.join();
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of text.
    EXPECT_TRUE(recorder->reads[0].bytes == big);
}

TEST_F(TCPSocketTest, FramesArriveAsOneReadOfTheBodyAndOversizedOnesClose)
{
    LoopbackClient client;
    TCPSocket* server = connectClient(client);
    ASSERT_TRUE(server);
    // Turns the framed bytes, a header followed by the body, into a string so that frames can be
    // joined or cut.
    auto frame = [](std::string_view body) {
        auto bytes = LoopbackClient::frame(body);
        return std::string(bytes.begin(), bytes.end());
    };
    // Two frames in one segment, an empty one, and one split inside its header.
    server->readFrame(16, -1, 5);
    server->readFrame(16, -1, 6);
    server->readFrame(16, -1, 7);
    ASSERT_TRUE(client.send(frame("first") + frame("")));
    std::string split = frame("third");
    ASSERT_TRUE(client.send(split.substr(0, 2)));
    // Lets the two header bytes arrive alone, so the socket has to keep a partial header until the
    // rest comes.
    queue.drainFor(0.01);
    ASSERT_TRUE(client.send(split.substr(2)));
    ASSERT_TRUE(queue.runUntil([&] { return recorder->reads.size() == 3; }));
    EXPECT_EQ(recorder->reads[0].bytes, "first");
    EXPECT_EQ(recorder->reads[0].tag, 5);
    EXPECT_EQ(recorder->reads[1].bytes, "");
    EXPECT_EQ(recorder->reads[2].bytes, "third");

    // A header over the cap closes at once, without reading the body.
    server->readFrame(16, -1, 8);
    // The cap of 16 applies to the body and not to the header: this body has 17 bytes, the number
    // the error message reports.
    ASSERT_TRUE(client.send(frame(std::string(17, 'x'))));
    ASSERT_TRUE(queue.runUntil([&] { return !recorder->disconnects.empty(); }));
    // The refused frame must not be delivered as a read, so the count stays at the three earlier
    // ones.
    EXPECT_EQ(recorder->reads.size(), 3u);
    ASSERT_TRUE(recorder->disconnects[0].second);
    EXPECT_EQ(recorder->disconnects[0].second->code(), TCPSocketFrameTooLongError);
    EXPECT_EQ(recorder->disconnects[0].second->localizedDescription(), "frame of 17 bytes exceeds the maximum of 16 bytes");
}

TEST_F(TCPSocketTest, WritesFromManyThreadsArriveWholeAndInOrderPerThread)
{
    LoopbackClient client;
    TCPSocket* server = connectClient(client);
    ASSERT_TRUE(server);
    constexpr int threads = 4;
    constexpr int perThread = 50;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([server, t] {
            for (int i = 0; i < perThread; ++i) {
                // The body names its writer and its place, such as "2:17" for the eighteenth frame
                // of thread 2, so the client can check the order without knowing how the threads
                // interleaved.
                std::string body = std::to_string(t) + ":" + std::to_string(i);
                server->writeBytes(LoopbackClient::frame(body), -1, t);
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    // Holds the next index expected from each thread. Receiving "2:0", "0:0", "2:1" passes, while
    // "2:1" before "2:0" fails. A body that does not parse would show that two writes had mixed
    // their bytes.
    std::vector<int> next(threads, 0);
    for (int n = 0; n < threads * perThread; ++n) {
        auto body = client.readFrame();
        ASSERT_TRUE(body);
        int t = std::stoi(body->substr(0, body->find(':')));
        int i = std::stoi(body->substr(body->find(':') + 1));
        EXPECT_EQ(i, next[t]++);
    }
    // Every write is confirmed once, 4 * 50 = 200 in all.
    ASSERT_TRUE(queue.runUntil([&] { return recorder->writes.size() == threads * perThread; }));
}

TEST_F(TCPSocketTest, DisconnectAfterWritingSendsEverythingFirst)
{
    LoopbackClient client;
    TCPSocket* server = connectClient(client);
    ASSERT_TRUE(server);
    // This read never gets its four bytes. It must neither hold up the close nor be reported as a
    // read.
    server->readDataToLength(4, -1, 1);
    // Two megabytes usually exceed what the socket buffers take at once, so the close is asked for
    // while much of the payload is still waiting.
    std::vector<uint8_t> payload(2 * 1024 * 1024, 0x5a);
    server->writeBytes(payload, -1, 5);
    server->disconnectAfterWriting();
    server->writeBytes({ 1, 2, 3 }, -1, 6); // after the close was asked for: dropped
    auto received = client.readExactly(payload.size(), 10);
    ASSERT_TRUE(received);
    EXPECT_TRUE(*received == payload);
    EXPECT_TRUE(client.waitClosed());
    ASSERT_TRUE(queue.runUntil([&] { return recorder->disconnects.size() == 1; }));
    EXPECT_EQ(recorder->disconnects[0].first, server);
    EXPECT_FALSE(recorder->disconnects[0].second) << "our own close is no error";
    // Only the payload's tag is confirmed. The write dropped after the close produces no callback.
    EXPECT_EQ(recorder->writes, std::vector<long>({ 5 }));
    EXPECT_FALSE(server->isConnected());
    EXPECT_TRUE(recorder->reads.empty());
}

TEST_F(TCPSocketTest, WritesAskedForAfterACloseAreDroppedEvenWithNothingQueued)
{
    struct Case {
        const char* name;
        // A pointer to the member function, so both ways of closing run through the same steps.
        void (TCPSocket::*close)();
    };
    for (const Case& c : { Case { "disconnect", &TCPSocket::disconnect }, Case { "disconnect after writing", &TCPSocket::disconnectAfterWriting } }) {
        SCOPED_TRACE(c.name);
        recorder->writes.clear();
        recorder->disconnects.clear();
        LoopbackClient client;
        TCPSocket* server = connectClient(client);
        ASSERT_TRUE(server);
        server->writeBytes({ 7 }, -1, 1);
        auto first = client.readExactly(1, 20);
        ASSERT_TRUE(first);
        EXPECT_EQ((*first)[0], 7);
        // Waiting for the confirmation makes sure the write queue is empty before the close. The
        // later write is then turned away because a close was asked for, not because it stands
        // behind other data.
        ASSERT_TRUE(queue.runUntil([&] { return recorder->writes.size() == 1; }, 20));
        (server->*c.close)();
        server->writeBytes({ 1, 2, 3 }, -1, 2);
        // Nothing can be read because the connection ends first. A result here would mean that the
        // late write had slipped out.
        EXPECT_FALSE(client.readExactly(1, 20)) << "no byte after the close";
        EXPECT_TRUE(client.waitClosed(20));
        ASSERT_TRUE(queue.runUntil([&] { return recorder->disconnects.size() == 1; }, 20));
        EXPECT_EQ(recorder->writes, std::vector<long>({ 1 }));
    }
}

TEST_F(TCPSocketTest, PeerCloseAndResetAreReported)
{
    struct Case {
        const char* name;
        bool reset;
    };
    for (const Case& c : { Case { "orderly close", false }, Case { "reset", true } }) {
        SCOPED_TRACE(c.name);
        recorder->disconnects.clear();
        LoopbackClient client;
        TCPSocket* server = connectClient(client);
        ASSERT_TRUE(server);
        server->readDataToLength(4, -1, 1);
        // Two of the four bytes asked for, so the read is still incomplete when the peer leaves.
        client.send("ab");
        if (c.reset)
            client.abort();
        else
            client.close();
        ASSERT_TRUE(queue.runUntil([&] { return recorder->disconnects.size() == 1; }));
        // An orderly close is reported without an error and a reset with one, even though a read
        // was pending both times.
        EXPECT_EQ(bool(recorder->disconnects[0].second), c.reset);
        EXPECT_FALSE(server->isConnected());
        // Further requests on a closed socket do nothing.
        server->readDataToLength(1, -1, 1);
        server->writeBytes({ 1 }, -1, 1);
        // Leaves time for a second disconnect callback, which must not come: an ended connection
        // is reported once.
        queue.drainFor(0.01);
        EXPECT_EQ(recorder->disconnects.size(), 1u);
    }
}

TEST_F(TCPSocketTest, ReadTimeOutClosesWithError)
{
    LoopbackClient client;
    TCPSocket* server = connectClient(client);
    ASSERT_TRUE(server);
    // The client sends nothing, so the time runs out. The timeout ends the whole connection and
    // not just this read, as the client's side confirms.
    server->readDataToLength(4, 0.02, 1);
    ASSERT_TRUE(queue.runUntil([&] { return recorder->disconnects.size() == 1; }));
    ASSERT_TRUE(recorder->disconnects[0].second);
    EXPECT_EQ(recorder->disconnects[0].second->code(), TCPSocketReadTimeoutError);
    EXPECT_TRUE(client.waitClosed());
}

TEST_F(TCPSocketTest, DroppedSocketsCloseWithoutCallbacks)
{
    {
        LoopbackClient client;
        TCPSocket* server = connectClient(client);
        ASSERT_TRUE(server);
        server->readDataToLength(4, -1, 1);
        // Drops the reference that kept the socket alive, so `server` must not be used from here
        // on. The connection closes with a read still pending, and neither a read nor a disconnect
        // may be reported for it.
        recorder->accepted.clear();
        EXPECT_TRUE(client.waitClosed());
    }
    // A listener whose delegate does not take connections closes them.
    auto silent = make<SilentDelegate>();
    listener->setDelegate(silent.get());
    LoopbackClient refused(port);
    ASSERT_TRUE(refused.isOpen());
    // `waitClosed` blocks, so it runs on another thread while this one goes on running the queue's
    // blocks, which the listener may need in order to deal with the new connection.
    auto closed = std::async(std::launch::async, [&] { return refused.waitClosed(); });
    // A wait of zero seconds only asks whether the result is ready, which keeps the condition from
    // blocking the queue.
    queue.runUntil([&] { return closed.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_TRUE(closed.get());
    queue.drainFor(0.01);
    EXPECT_TRUE(recorder->disconnects.empty());
    EXPECT_TRUE(recorder->reads.empty());
}

TEST_F(TCPSocketTest, ListenerDisconnectIsReportedAndStopsAccepting)
{
    // With no writes waiting, a listener closes right away. It is reported through the same
    // callback as a connection, with the listener itself as the socket.
    listener->disconnectAfterWriting();
    ASSERT_TRUE(queue.runUntil([&] { return recorder->disconnects.size() == 1; }));
    EXPECT_EQ(recorder->disconnects[0].first, listener.get());
    EXPECT_FALSE(listener->isListening());
    LoopbackClient late;
    EXPECT_FALSE(late.connect(port));
}

TEST(TCPSocketMainQueueTest, CallbacksRunOnTheMainThread)
{
    ASSERT_TRUE(NSThread::isMainThread());
    auto recorder = make<SocketRecorder>();
    // The main queue takes the place of TestQueue here, so the callbacks arrive only while the
    // main run loop is running. This is why the test does without the fixture.
    auto listener = make<TCPSocket>(recorder.get(), TCPSocket::mainQueue());
    ASSERT_TRUE(listener->acceptOnInterface("127.0.0.1", 0));
    LoopbackClient client(listener->localPort());
    auto deadline = bv_test::Deadline(std::chrono::seconds(5)).end();
    // Runs the loop in short slices, so the condition and the deadline are looked at between them.
    while (recorder->accepted.empty() && std::chrono::steady_clock::now() < deadline)
        NSRunLoop::mainRunLoop()->runMode(NSDefaultRunLoopMode, 0.01);
    ASSERT_EQ(recorder->accepted.size(), 1u);
    EXPECT_EQ(recorder->onMainThread, std::vector<bool>({ true }));
}

// The end of a peer is seen without a read and without waiting, however it
// left; a live peer with unread bytes is still there.
TEST_F(TCPSocketTest, PeerClosedIsSeenWithoutReading)
{
    struct Case {
        const char* name;
        std::function<void(LoopbackClient&)> leave;
    };
    const Case cases[] = {
        { "orderly close", [](LoopbackClient& client) { client.close(); } },
        { "reset", [](LoopbackClient& client) { client.abort(); } },
        { "end of sending only", [](LoopbackClient& client) { client.shutdownWrite(); } },
        { "a frame, then close", [](LoopbackClient& client) {
             client.sendFrame("last words");
             client.close();
         } },
    };
    // A listener has no peer, so it has none that could have left.
    EXPECT_FALSE(listener->hasPeerClosed());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackClient client;
        Ref<TCPSocket> server(connectClient(client));
        ASSERT_TRUE(server);
        // These bytes stay unread for the whole case. Looking at the next byte would find data and
        // not the end, so the close has to be noticed in spite of them.
        ASSERT_TRUE(client.send("unread"));
        // Gives the bytes time to arrive, so the next check is made on a live peer with data
        // waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(server->hasPeerClosed());
        c.leave(client);
        bool seen = false;
        // The close needs a moment to cross the loopback, so the check is repeated, up to 5000
        // times with a pause of a millisecond, which allows about five seconds.
        for (int attempt = 0; attempt < 5000 && !seen; ++attempt) {
            seen = server->hasPeerClosed();
            if (!seen)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(seen);
        EXPECT_TRUE(server->isConnected()) << "nothing was read: the socket itself is still open";
    }

    // A connection closed from this side counts as ended too.
    LoopbackClient client;
    Ref<TCPSocket> server(connectClient(client));
    ASSERT_TRUE(server);
    server->disconnect();
    // Waits for the callback of this very socket, so the close has gone through before the
    // question is asked.
    ASSERT_TRUE(queue.runUntil([&] { return !recorder->disconnects.empty() && recorder->disconnects.back().first == server.get(); }));
    EXPECT_TRUE(server->hasPeerClosed());
}
