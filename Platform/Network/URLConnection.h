#pragma once

#include "NSData.h"
#include "NSError.h"
#include "NSObject.h"
#include "NSURLRequest.h"
#include "ProtocolTable.h"
#include "Runtime.h"
#include "DelegateRelay.h"

#include <atomic>
#include <memory>
#include <mutex>

inline constexpr const char* NSURLErrorDomain = "NSURLErrorDomain";

enum NSURLErrorCode : long {
    NSURLErrorCancelled = -999,
    NSURLErrorBadURL = -1000,
    NSURLErrorTimedOut = -1001,
    NSURLErrorUnsupportedURL = -1002,
    NSURLErrorCannotFindHost = -1003,
    NSURLErrorCannotConnectToHost = -1004,
    NSURLErrorNetworkConnectionLost = -1005,
    NSURLErrorHTTPTooManyRedirects = -1007,
    NSURLErrorBadServerResponse = -1011,
    NSURLErrorDataLengthExceedsMaximum = -1103,
    NSURLErrorSecureConnectionFailed = -1200,
    NSURLErrorServerCertificateUntrusted = -1202,
};

class URLConnection;

// Callbacks on the delegate queue (the main queue unless set), each optional.
// A load ends with exactly one of finished and failed, unless cancelled.
struct URLConnectionDelegate {
    OBJC_PROTOCOL(URLConnectionDelegate)
    virtual ~URLConnectionDelegate() = default;
    // (connection, HTTP status of the final response)
    virtual void connectionDidReceiveResponse(URLConnection*, long) { }
    virtual void connectionDidReceiveData(URLConnection*, NSData*) { }
    virtual void connectionDidFinishLoading(URLConnection*) { }
    virtual void connectionDidFailWithError(URLConnection*, NSError*) { }
    using Methods = objc::ProtocolMethods<
        objc::Optional<&URLConnectionDelegate::connectionDidReceiveResponse, "connection:didReceiveResponse:">,
        objc::Optional<&URLConnectionDelegate::connectionDidReceiveData, "connection:didReceiveData:">,
        objc::Optional<&URLConnectionDelegate::connectionDidFinishLoading, "connectionDidFinishLoading:">,
        objc::Optional<&URLConnectionDelegate::connectionDidFailWithError, "connection:didFailWithError:">>;
};

// One GET over HTTPS only: the system trust store with the chain and host
// name verified (SNI sent), redirects followed up to kMaximumRedirects and
// only to https, nothing cached, and a cap on the body: a longer body fails
// the load with NSURLErrorDataLengthExceedsMaximum before more than the cap
// is held. Any thread; I/O on the network I/O thread.
class URLConnection : public NSObject {
    OBJC_CLASS(URLConnection, NSObject)
public:
    static constexpr int kMaximumRedirects = 5;
    static constexpr size_t kDefaultMaximumBodyLength = 64 * 1024;
    static constexpr double kDefaultTimeout = 60;

    URLConnection(Ref<NSURLRequest> request, NSObject* delegate);
    ~URLConnection() override;
    static Ref<URLConnection> connectionWithRequest(Ref<NSURLRequest> request, NSObject* delegate, bool startImmediately = true);

    NSURLRequest* originalRequest() const { return m_request.get(); }
    Ref<NSObject> delegate() const;
    void setDelegateQueue(NetworkDelegateQueue queue);
    // Set before start().
    void setMaximumBodyLength(size_t length) { m_maximumBodyLength = length; }
    void setTimeout(double seconds) { m_timeout = seconds; }

    void start();
    // No callback follows.
    void cancel();

    struct Impl;

private:
    friend struct Impl;

    Ref<NSURLRequest> m_request;
    size_t m_maximumBodyLength { kDefaultMaximumBodyLength };
    double m_timeout { kDefaultTimeout };
    DelegateRelay m_relay;
    std::shared_ptr<Impl> m_impl;
};
