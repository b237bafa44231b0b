/*
 * Loads one https URL with a GET request and reports the outcome to a delegate. URLConnection is
 * the caller's handle; start() creates an Impl that works on a strand. There load() parses the
 * address, resolves, connects and does the TLS handshake, sendRequest() writes the request and
 * starts the read, and didRead() either goes back to load() for a redirect or posts the result.
 * Errors on the way go to fail(), which stops the I/O and posts an NSError unless the load has
 * already finished. The Impl holds its owner weakly, so a running load does not keep a dropped
 * connection alive.
 */
#include "URLConnection.h"

#include "NetworkAddress.h"
#include "NetworkStrand.h"
#include "NetworkTLS.h"
#include "ProtocolSend.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <optional>
#include <type_traits>

OBJC_IMPLEMENT_CLASS(URLConnection)
OBJC_IMPLEMENT_PROTOCOL("URLConnectionDelegate")

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

Ref<NSError> urlError(long code, std::string description)
{
    return NSError::errorWithDescription(NSURLErrorDomain, code, std::move(description));
}

// The tests run from single codes to whole categories, and a code that matches none of them counts
// as a lost connection.
Ref<NSError> urlErrorFromCode(const boost::system::error_code& code)
{
    if (code == beast::error::timeout)
        return urlError(NSURLErrorTimedOut, "The request timed out.");
    if (code == http::error::body_limit)
        return urlError(NSURLErrorDataLengthExceedsMaximum, "The response body is longer than allowed.");
    if (code.category() == asio::error::get_netdb_category() || code.category() == asio::error::get_addrinfo_category())
        return urlError(NSURLErrorCannotFindHost, "A server with the specified hostname could not be found: " + code.message());
    // Asio keeps OpenSSL's errors in one category and its own TLS stream errors, such as a peer
    // closing without a TLS shutdown, in another, so both are tested.
    if (code.category() == asio::error::get_ssl_category() || code.category() == asio::ssl::error::get_stream_category()) {
        if (NetworkTLS::isCertificateError(code))
            return urlError(NSURLErrorServerCertificateUntrusted, "The certificate for this server is invalid: " + code.message());
        return urlError(NSURLErrorSecureConnectionFailed, "A TLS error occurred: " + code.message());
    }
    if (code == asio::error::connection_refused || code == asio::error::host_unreachable || code == asio::error::network_unreachable)
        return urlError(NSURLErrorCannotConnectToHost, "Could not connect to the server: " + code.message());
    return urlError(NSURLErrorNetworkConnectionLost, "The network connection was lost: " + code.message());
}

// Other 3xx codes, such as 300 and 304, are left out and reach the delegate as ordinary responses.
bool isRedirect(unsigned status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The Location of a redirect against the address it came from.
std::string resolveLocation(const NetworkAddress& from, std::string_view location)
{
    if (location.find("://") != std::string_view::npos)
        return std::string(location);
    if (location.starts_with("//"))
        return from.scheme + ":" + std::string(location);
    std::string base = from.scheme + "://" + from.hostHeader();
    if (location.starts_with("/"))
        return base + std::string(location);
    // The query goes first because it may itself contain a slash. With target "/a/b?p=x/y" and
    // location "c", the path becomes "/a/b", the part up to its last slash is "/a/", and the
    // result ends in "/a/c".
    std::string path = from.target.substr(0, from.target.find('?'));
    return base + path.substr(0, path.rfind('/') + 1) + std::string(location);
}

}

struct URLConnection::Impl : NetworkStrand<URLConnection::Impl> {
    using Stream = beast::ssl_stream<beast::tcp_stream>;

    // A zero, negative or NaN timeout fails the comparison and falls back to the default.
    // Converting from seconds held as a double keeps fractions, so 0.5 becomes 500 ms.
    Impl(URLConnection* owner, size_t maximumBodyLength, double timeout)
        : owner(owner)
        , resolver(strand)
        , maximumBodyLength(maximumBodyLength)
        , timeout(std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout > 0 ? timeout : kDefaultTimeout)))
    {
    }

    const WeakPtr<URLConnection> owner;
    tcp::resolver resolver;
    size_t maximumBodyLength;
    std::chrono::steady_clock::duration timeout;

    // Strand only.
    int redirects { 0 };
    NetworkAddress address;
    std::shared_ptr<asio::ssl::context> tls;
    std::unique_ptr<Stream> stream;
    // The asynchronous write and read refer to the request, parser and buffer until they complete,
    // so these are members and not locals.
    http::request<http::empty_body> request;
    std::optional<http::response_parser<http::string_body>> parser;
    beast::flat_buffer buffer;


    // Runs for the first URL and again for each redirect, so the https test also covers redirect
    // targets: one that points to http ends in NSURLErrorUnsupportedURL.
    void load(const std::string& url)
    {
        auto parsed = NetworkAddress::parse(url);
        if (!parsed)
            return fail(urlError(NSURLErrorBadURL, "Not a loadable URL: " + url));
        if (parsed->scheme != "https")
            return fail(urlError(NSURLErrorUnsupportedURL, "Only https URLs are loaded: " + url));
        address = *parsed;
        // After a redirect this is still the previous hop's stream, whose socket is closed before
        // a new stream takes its place. On the first hop there is none.
        closeStream();
        boost::system::error_code code;
        tls = NetworkTLS::clientContext(code);
        if (tls) {
            stream = std::make_unique<Stream>(strand, *tls);
            NetworkTLS::prepareClient(stream->native_handle(), address.host, address.hostIsLiteral, code);
        }
        if (code)
            return fail(urlErrorFromCode(code));
        resolver.async_resolve(address.host, std::to_string(address.port), bound([](Impl& impl, const boost::system::error_code& code, const tcp::resolver::results_type& results) {
            if (code)
                return impl.fail(urlErrorFromCode(code));
            // The deadline is not renewed later, so connect, TLS handshake, write and read share
            // it. A redirect builds a new stream and gets the full time again.
            beast::get_lowest_layer(*impl.stream).expires_after(impl.timeout);
            beast::get_lowest_layer(*impl.stream).async_connect(results, impl.bound([](Impl& impl, const boost::system::error_code& code, const tcp::endpoint&) {
                if (code)
                    return impl.fail(urlErrorFromCode(code));
                impl.stream->async_handshake(asio::ssl::stream_base::client, impl.bound([](Impl& impl, const boost::system::error_code& code) {
                    if (code)
                        return impl.fail(urlErrorFromCode(code));
                    impl.sendRequest();
                }));
            }));
        }));
    }

    void sendRequest()
    {
        request = {};
        request.method(http::verb::get);
        request.target(address.target);
        request.version(11);
        request.set(http::field::host, address.hostHeader());
        request.set(http::field::user_agent, "Brevant");
        request.set(http::field::accept, "*/*");
        request.set(http::field::connection, "close");
        http::async_write(*stream, request, bound([](Impl& impl, const boost::system::error_code& code, size_t) {
            if (code)
                return impl.fail(urlErrorFromCode(code));
            // A parser handles a single message, so a new hop needs a new one, and the limit must
            // be set before the read starts. A body of exactly the limit passes; one byte more
            // gives body_limit.
            impl.parser.emplace();
            impl.parser->body_limit(impl.maximumBodyLength);
            impl.buffer.clear();
            http::async_read(*impl.stream, impl.buffer, *impl.parser, impl.bound([](Impl& impl, const boost::system::error_code& code, size_t) { impl.didRead(code); }));
        }));
    }

    void didRead(const boost::system::error_code& code)
    {
        if (code)
            return fail(urlErrorFromCode(code));
        auto& response = parser->get();
        unsigned status = response.result_int();
        // A redirect status without a Location header is delivered as the final response.
        if (isRedirect(status) && response.count(http::field::location)) {
            // With a maximum of 5, the fifth redirect brings the counter to 5 and is followed; the
            // sixth makes it 6 and fails.
            if (++redirects > kMaximumRedirects)
                return fail(urlError(NSURLErrorHTTPTooManyRedirects, "Too many redirects."));
            // Built as a separate string because load() overwrites the address and the next
            // sendRequest() replaces the parser that owns the header.
            std::string next = resolveLocation(address, response[http::field::location]);
            return load(next);
        }
        std::string body = std::move(response.body());
        closeStream();
        // Set before posting, so that a later fail() stays silent. The response goes first, then
        // the data unless the body is empty, then the finish.
        finished = true;
        if (Ref<URLConnection> connection = owner.lock()) {
            connection->m_relay.post<&URLConnectionDelegate::connectionDidReceiveResponse>(connection, long(status));
            if (!body.empty())
                connection->m_relay.post<&URLConnectionDelegate::connectionDidReceiveData>(connection, NSData::dataWithBytes(body.data(), body.size()));
            connection->m_relay.post<&URLConnectionDelegate::connectionDidFinishLoading>(connection);
        }
    }

    void closeStream()
    {
        if (!stream)
            return;
        // The peer may already have gone, so errors from shutting down are of no interest.
        boost::system::error_code ignored;
        auto& socket = beast::get_lowest_layer(*stream).socket();
        if (socket.is_open()) {
            socket.shutdown(tcp::socket::shutdown_both, ignored);
            socket.close(ignored);
        }
    }

    void cancel()
    {
        finished = true;
        resolver.cancel();
        closeStream();
    }

    // The first failure wins: cancel() sets finished, which turns away later calls.
    void fail(Ref<NSError> error)
    {
        if (finished)
            return;
        cancel();
        if (Ref<URLConnection> connection = owner.lock())
            connection->m_relay.post<&URLConnectionDelegate::connectionDidFailWithError>(connection, std::move(error));
    }
};

URLConnection::URLConnection(Ref<NSURLRequest> request, NSObject* delegate)
    : m_request(std::move(request))
    , m_relay(delegate, mainDelegateQueue())
{
}

// The resolver and stream belong to the strand, so stopping them is queued there. It goes through
// cancel() and not fail(), so no error is posted.
URLConnection::~URLConnection()
{
    if (m_impl)
        m_impl->onStrand([](Impl& impl) { impl.cancel(); });
}

Ref<URLConnection> URLConnection::connectionWithRequest(Ref<NSURLRequest> request, NSObject* delegate, bool startImmediately)
{
    auto connection = make<URLConnection>(std::move(request), delegate);
    if (startImmediately)
        connection->start();
    return connection;
}

Ref<NSObject> URLConnection::delegate() const
{
    return m_relay.delegate();
}

void URLConnection::setDelegateQueue(NetworkDelegateQueue queue)
{
    m_relay.setQueue(std::move(queue));
}

// A non-null m_impl marks the load as started, so a second call does nothing. The limits are
// copied into the Impl here, which is why the setters have to come first.
void URLConnection::start()
{
    if (m_impl)
        return;
    m_impl = std::make_shared<Impl>(this, m_maximumBodyLength, m_timeout);
    std::string url = m_request && m_request->URL() ? m_request->URL()->absoluteString() : std::string();
    m_impl->onStrand([url](Impl& impl) { impl.load(url); });
}

void URLConnection::cancel()
{
    // Silencing comes first, as the I/O stops only when the strand gets to it.
    m_relay.silence();
    if (m_impl)
        m_impl->onStrand([](Impl& impl) { impl.cancel(); });
}
