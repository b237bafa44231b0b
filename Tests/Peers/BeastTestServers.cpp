// Asio and Beast stay in this one source: the tests that run these servers
// include only plain types.

#include "BeastTestServers.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

namespace beasttest {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// The io_context thread and the listening socket both servers share.
class ServerThread {
public:
    ServerThread()
        : m_work(asio::make_work_guard(m_io))
        , m_acceptor(m_io, tcp::endpoint(asio::ip::address_v4::loopback(), 0))
    {
        m_port = m_acceptor.local_endpoint().port();
    }
    virtual ~ServerThread() { stopThread(); }

    uint16_t port() const { return m_port; }

protected:
    void startThread()
    {
        m_thread = std::thread([this] { m_io.run(); });
    }
    void stopThread()
    {
        if (!m_thread.joinable())
            return;
        asio::post(m_io, [this] {
            boost::system::error_code ignored;
            m_acceptor.close(ignored);
            closeAll();
            m_work.reset();
        });
        m_io.stop();
        m_thread.join();
    }
    virtual void closeAll() { }

    template<typename F>
    void run(F function)
    {
        asio::post(m_io, std::move(function));
    }

    asio::io_context m_io;
    asio::executor_work_guard<asio::io_context::executor_type> m_work;
    tcp::acceptor m_acceptor;
    uint16_t m_port { 0 };
    std::thread m_thread;
};

inline std::shared_ptr<asio::ssl::context> serverContext(const TestTLSIdentity& identity)
{
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    context->use_certificate_chain(asio::buffer(identity.certificatePEM));
    context->use_private_key(asio::buffer(identity.keyPEM), asio::ssl::context::pem);
    return context;
}

} // namespace

class WebSocketServerImpl : public ServerThread {
public:
    using Options = TestWebSocketServer::Options;
    using Message = TestWebSocketServer::Message;

    explicit WebSocketServerImpl(Options options)
        : m_options(std::move(options))
    {
        if (m_options.tls)
            m_tls = serverContext(*m_options.tls);
        accept();
        startThread();
    }
    ~WebSocketServerImpl() override { stopThread(); }

    std::string url(const std::string& host = "127.0.0.1", const std::string& path = "/agent") const
    {
        return std::string(m_options.tls ? "wss" : "ws") + "://" + host + ":" + std::to_string(port()) + path;
    }

    // TCP connections taken, and opening handshakes completed.
    size_t attempts() const { return m_attempts; }
    size_t connections() const { return m_connections; }
    // Close frames received from clients, and connections that ended.
    size_t closesReceived() const { return m_closesReceived; }
    size_t ended() const { return m_ended; }
    std::vector<Message> messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }
    size_t messageCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_messages.size();
    }
    double lastExchangeMicroseconds() const
    {
        return std::chrono::duration<double, std::micro>(std::chrono::nanoseconds(m_lastReadAt - m_lastWriteAt)).count();
    }
    std::string lastOfferedProtocols() const
    {
        std::lock_guard lock(m_mutex);
        return m_offered;
    }
    std::string lastHostHeader() const
    {
        std::lock_guard lock(m_mutex);
        return m_hostHeader;
    }

    // To the latest connection.
    void sendText(std::string text) { withLatest([text = std::move(text)](SessionBase& session) mutable { session.queue({ true, std::move(text) }); }); }
    void sendBinary(std::string bytes) { withLatest([bytes = std::move(bytes)](SessionBase& session) mutable { session.queue({ false, std::move(bytes) }); }); }
    void close(uint16_t code = 1000, std::string reason = {}) { withLatest([code, reason](SessionBase& session) { session.close(code, reason); }); }
    // Ends the TCP connection without a close frame.
    void drop() { withLatest([](SessionBase& session) { session.drop(); }); }

private:
    struct SessionBase {
        virtual ~SessionBase() = default;
        virtual void queue(Message message) = 0;
        virtual void close(uint16_t code, std::string reason) = 0;
        virtual void drop() = 0;
    };

    template<typename Next>
    struct Session : SessionBase, std::enable_shared_from_this<Session<Next>> {
        static constexpr bool kSecure = !std::is_same_v<Next, beast::tcp_stream>;

        template<typename... A>
        Session(WebSocketServerImpl& server, A&&... args)
            : server(server)
            , attempt(server.m_attempts)
            , ws(std::forward<A>(args)...)
        {
        }

        WebSocketServerImpl& server;
        size_t attempt;
        websocket::stream<Next> ws;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        std::deque<Message> outgoing;
        bool writing { false };
        bool done { false };
        // Until the accept has completed its response write may still be
        // pending, and a second write on the stream is not allowed: sends and
        // a close asked for meanwhile wait for it.
        bool open { false };
        std::optional<websocket::close_reason> closeWhenOpen;

        void run()
        {
            auto self = this->shared_from_this();
            if constexpr (kSecure) {
                ws.next_layer().async_handshake(asio::ssl::stream_base::server, [self](const boost::system::error_code& code) {
                    if (!code)
                        self->readRequest();
                    else
                        self->finish();
                });
            } else {
                readRequest();
            }
        }

        void readRequest()
        {
            auto self = this->shared_from_this();
            http::async_read(ws.next_layer(), buffer, request, [self](const boost::system::error_code& code, size_t) { self->onRequest(code); });
        }

        void onRequest(const boost::system::error_code& code)
        {
            if (code)
                return finish();
            {
                std::lock_guard lock(server.m_mutex);
                server.m_offered = std::string(request[http::field::sec_websocket_protocol]);
                server.m_hostHeader = std::string(request[http::field::host]);
            }
            auto self = this->shared_from_this();
            if (server.m_options.dropBeforeHandshake || (server.m_options.hangUpOnAttempt && server.m_options.hangUpOnAttempt(attempt)))
                return drop();
            if (server.m_options.refuseWithStatus) {
                auto response = std::make_shared<http::response<http::string_body>>(http::status(server.m_options.refuseWithStatus), 11);
                response->body() = "refused";
                response->prepare_payload();
                http::async_write(ws.next_layer(), *response, [self, response](const boost::system::error_code&, size_t) { self->drop(); });
                return;
            }
            std::string reply = server.m_options.protocolReply;
            ws.set_option(websocket::stream_base::decorator([reply](websocket::response_type& response) {
                if (!reply.empty())
                    response.set(http::field::sec_websocket_protocol, reply);
            }));
            ws.async_accept(request, [self](const boost::system::error_code& code) {
                if (code)
                    return self->finish();
                ++self->server.m_connections;
                if (self->server.m_options.dropAfterOpen)
                    return self->drop();
                self->open = true;
                if (!self->server.m_options.silent)
                    self->read();
                self->pump();
                if (self->closeWhenOpen)
                    self->startClose(*std::exchange(self->closeWhenOpen, std::nullopt));
            });
        }

        void read()
        {
            buffer.clear();
            auto self = this->shared_from_this();
            ws.async_read(buffer, [self](const boost::system::error_code& code, size_t) {
                if (code == websocket::error::closed)
                    ++self->server.m_closesReceived;
                if (code)
                    return self->finish();
                self->server.m_lastReadAt = WebSocketServerImpl::now();
                Message message { self->ws.got_text(), beast::buffers_to_string(self->buffer.data()) };
                {
                    std::lock_guard lock(self->server.m_mutex);
                    self->server.m_messages.push_back(message);
                }
                if (self->server.m_options.echo)
                    self->queue(std::move(message));
                self->read();
            });
        }

        void queue(Message message) override
        {
            if (done)
                return;
            outgoing.push_back(std::move(message));
            pump();
        }

        void pump()
        {
            if (writing || outgoing.empty() || done || !open)
                return;
            writing = true;
            server.m_lastWriteAt = WebSocketServerImpl::now();
            ws.text(outgoing.front().text);
            auto self = this->shared_from_this();
            ws.async_write(asio::buffer(outgoing.front().data), [self](const boost::system::error_code& code, size_t) {
                self->writing = false;
                if (code)
                    return;
                self->outgoing.pop_front();
                self->pump();
            });
        }

        void close(uint16_t code, std::string reason) override
        {
            if (done)
                return;
            websocket::close_reason frame(code);
            frame.reason = reason;
            if (!open) {
                closeWhenOpen = frame;
                return;
            }
            startClose(frame);
        }

        void startClose(const websocket::close_reason& frame)
        {
            auto self = this->shared_from_this();
            ws.async_close(frame, [self](const boost::system::error_code&) { self->finish(); });
        }

        void drop() override
        {
            boost::system::error_code ignored;
            beast::get_lowest_layer(ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
            beast::get_lowest_layer(ws).socket().close(ignored);
            finish();
        }

        void finish()
        {
            if (done)
                return;
            done = true;
            ++server.m_ended;
        }
    };

    void accept()
    {
        m_acceptor.async_accept([this](const boost::system::error_code& code, tcp::socket socket) {
            if (code)
                return;
            ++m_attempts;
            socket.set_option(tcp::no_delay(true));
            std::shared_ptr<SessionBase> session;
            if (m_tls) {
                auto secure = std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(*this, beast::tcp_stream(std::move(socket)), *m_tls);
                secure->run();
                session = secure;
            } else {
                auto plain = std::make_shared<Session<beast::tcp_stream>>(*this, beast::tcp_stream(std::move(socket)));
                plain->run();
                session = plain;
            }
            m_sessions.push_back(session);
            accept();
        });
    }

    template<typename F>
    void withLatest(F function)
    {
        run([this, function = std::move(function)]() mutable {
            if (!m_sessions.empty())
                function(*m_sessions.back());
        });
    }

    void closeAll() override
    {
        for (auto& session : m_sessions)
            session->drop();
        m_sessions.clear();
    }

    Options m_options;
    std::shared_ptr<asio::ssl::context> m_tls;
    std::vector<std::shared_ptr<SessionBase>> m_sessions;
    std::atomic<size_t> m_attempts { 0 };
    std::atomic<size_t> m_connections { 0 };
    std::atomic<size_t> m_closesReceived { 0 };
    std::atomic<size_t> m_ended { 0 };
    // Steady-clock nanoseconds, taken on the server's thread.
    static int64_t now() { return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count(); }
    std::atomic<int64_t> m_lastWriteAt { 0 };
    std::atomic<int64_t> m_lastReadAt { 0 };
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
    std::string m_offered;
    std::string m_hostHeader;
};

class HTTPSServerImpl : public ServerThread {
public:
    using Reply = TestHTTPSServer::Reply;
    using Handler = TestHTTPSServer::Handler;

    HTTPSServerImpl(const TestTLSIdentity& identity, Handler handler)
        : m_tls(serverContext(identity))
        , m_handler(std::move(handler))
    {
        accept();
        startThread();
    }
    ~HTTPSServerImpl() override { stopThread(); }

    std::string url(const std::string& target, const std::string& host = "localhost") const { return "https://" + host + ":" + std::to_string(port()) + target; }

    std::vector<std::string> targets() const
    {
        std::lock_guard lock(m_mutex);
        return m_targets;
    }

private:
    struct Session : std::enable_shared_from_this<Session> {
        Session(HTTPSServerImpl& server, tcp::socket socket)
            : server(server)
            , stream(beast::tcp_stream(std::move(socket)), *server.m_tls)
        {
        }
        HTTPSServerImpl& server;
        beast::ssl_stream<beast::tcp_stream> stream;
        beast::flat_buffer buffer;
        http::request<http::string_body> request;
        http::response<http::string_body> response;

        void run()
        {
            auto self = shared_from_this();
            stream.async_handshake(asio::ssl::stream_base::server, [self](const boost::system::error_code& code) {
                if (code)
                    return;
                http::async_read(self->stream, self->buffer, self->request, [self](const boost::system::error_code& code, size_t) {
                    if (code)
                        return;
                    std::string target(self->request.target());
                    {
                        std::lock_guard lock(self->server.m_mutex);
                        self->server.m_targets.push_back(target);
                    }
                    Reply reply = self->server.m_handler(target);
                    self->response = http::response<http::string_body>(http::status(reply.status), 11);
                    for (auto& [name, value] : reply.headers)
                        self->response.set(name, value);
                    self->response.body() = reply.body;
                    if (reply.chunked)
                        self->response.chunked(true);
                    else
                        self->response.prepare_payload();
                    self->response.keep_alive(false);
                    http::async_write(self->stream, self->response, [self](const boost::system::error_code&, size_t) {
                        boost::system::error_code ignored;
                        beast::get_lowest_layer(self->stream).socket().shutdown(tcp::socket::shutdown_both, ignored);
                        beast::get_lowest_layer(self->stream).socket().close(ignored);
                    });
                });
            });
        }
    };

    void accept()
    {
        m_acceptor.async_accept([this](const boost::system::error_code& code, tcp::socket socket) {
            if (code)
                return;
            std::make_shared<Session>(*this, std::move(socket))->run();
            accept();
        });
    }

    std::shared_ptr<asio::ssl::context> m_tls;
    Handler m_handler;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_targets;
};


TestWebSocketServer::TestWebSocketServer()
    : TestWebSocketServer(Options())
{
}

TestWebSocketServer::TestWebSocketServer(Options options)
    : m_impl(std::make_unique<WebSocketServerImpl>(std::move(options)))
{
}

TestWebSocketServer::~TestWebSocketServer() = default;

uint16_t TestWebSocketServer::port() const { return m_impl->port(); }
std::string TestWebSocketServer::url(const std::string& host, const std::string& path) const { return m_impl->url(host, path); }
size_t TestWebSocketServer::attempts() const { return m_impl->attempts(); }
size_t TestWebSocketServer::connections() const { return m_impl->connections(); }
size_t TestWebSocketServer::closesReceived() const { return m_impl->closesReceived(); }
size_t TestWebSocketServer::ended() const { return m_impl->ended(); }
std::vector<TestWebSocketServer::Message> TestWebSocketServer::messages() const { return m_impl->messages(); }
size_t TestWebSocketServer::messageCount() const { return m_impl->messageCount(); }
double TestWebSocketServer::lastExchangeMicroseconds() const { return m_impl->lastExchangeMicroseconds(); }
std::string TestWebSocketServer::lastOfferedProtocols() const { return m_impl->lastOfferedProtocols(); }
std::string TestWebSocketServer::lastHostHeader() const { return m_impl->lastHostHeader(); }
void TestWebSocketServer::sendText(std::string text) { m_impl->sendText(std::move(text)); }
void TestWebSocketServer::sendBinary(std::string bytes) { m_impl->sendBinary(std::move(bytes)); }
void TestWebSocketServer::close(uint16_t code, std::string reason) { m_impl->close(code, std::move(reason)); }
void TestWebSocketServer::drop() { m_impl->drop(); }

TestHTTPSServer::TestHTTPSServer(const TestTLSIdentity& identity, Handler handler)
    : m_impl(std::make_unique<HTTPSServerImpl>(identity, std::move(handler)))
{
}

TestHTTPSServer::~TestHTTPSServer() = default;

uint16_t TestHTTPSServer::port() const { return m_impl->port(); }
std::string TestHTTPSServer::url(const std::string& target, const std::string& host) const { return m_impl->url(target, host); }
std::vector<std::string> TestHTTPSServer::targets() const { return m_impl->targets(); }

uint16_t unusedLoopbackPort()
{
    asio::io_context io;
    tcp::acceptor probe(io, { asio::ip::address_v4::loopback(), 0 });
    return probe.local_endpoint().port();
}

}
