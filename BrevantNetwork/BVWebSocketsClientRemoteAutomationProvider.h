#pragma once

#include "BVRemoteAutomationProvider.h"
#include "NSData.h"
#include "NSError.h"
#include "NSObject.h"
#include "NSURL.h"
#include "URLConnection.h"
#include "WebSocket.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The WebSocket client transport: the agent connects out to a runner service,
// one text frame per message, subprotocol "bv-automation-protocol". In cloud
// mode the WebSocket address comes from an HTTPS lookup first. Events, start
// and stop run on the main thread; sendMessage() may come from any thread.
class BVWebSocketsClientRemoteAutomationProvider : public NSObject, public BVRemoteAutomationProvider, public WebSocketDelegate, public URLConnectionDelegate {
    OBJC_CLASS(BVWebSocketsClientRemoteAutomationProvider, NSObject)
public:
    static constexpr const char* kSubprotocol = "bv-automation-protocol";
    static constexpr const char* kLookupPath = "/cvCloudServer/getZtrUrl";
    static constexpr int kMaximumRetryAttempts = 3;
    static constexpr size_t kMaximumLookupReplyLength = 64 * 1024;

    // An environment marker found in a "wss" cloud address selects its lookup host.
    struct LookupHost {
        const char* marker;
        const char* host;
    };
    static const std::vector<LookupHost>& lookupHosts();
    static const char* defaultLookupHost();
    // The lookup address for a cloud address: built on the marker's host for
    // "wss", the address itself otherwise.
    static Ref<NSURL> lookupURLForAddress(NSURL* address, std::string_view sharedKey);
    // The WebSocket address a lookup reply names; nil (logged) unless the body
    // is JSON with a "ws" or "wss" "wsUrl".
    static Ref<NSURL> webSocketURLFromLookupReply(std::string_view body);

    BVWebSocketsClientRemoteAutomationProvider(Ref<NSURL> url, int providerMode, std::string hackFixSharedKey);
    ~BVWebSocketsClientRemoteAutomationProvider() override;
    static Ref<BVWebSocketsClientRemoteAutomationProvider> initWithURL(Ref<NSURL> url, int providerMode, std::string hackFixSharedKey = {})
    {
        return make<BVWebSocketsClientRemoteAutomationProvider>(std::move(url), providerMode, std::move(hackFixSharedKey));
    }

    NSURL* serverUrl() const { return m_serverUrl.get(); }
    NSURL* cloudUrl() const { return m_cloudUrl.get(); }
    Ref<WebSocket> webSocket() const;
    URLConnection* urlConnection() const { return m_urlConnection.get(); }
    bool shouldStop() const { return m_shouldStop; }
    int64_t retryAttempt() const { return m_retryAttempt; }
    // The WebSocket's keepalive period; tests shorten it. Takes effect at the next socket.
    double keepaliveInterval() const { return m_keepaliveInterval; }
    void setKeepaliveInterval(double seconds) { m_keepaliveInterval = seconds; }

    Ref<NSObject> connectionInfo() override;
    int providerType() override { return BVRemoteAutomationProviderTypeWebSocketsClient; }
    void start() override;
    void stop(bool force) override;
    void stop(bool force, bool isFailure) override;
    void sendMessage(const std::string& message) override;
    Ref<NSObject> delegate() override { return m_delegate.lock(); }
    void setDelegate(NSObject* delegate) override { m_delegate = delegate; }
    int providerMode() override { return m_providerMode; }

    void startWebSocket();

    void webSocketDidOpen(WebSocket* socket) override;
    void webSocketDidReceiveMessage(WebSocket* socket, NSObject* message) override;
    void webSocketDidClose(WebSocket* socket, long code, NSString* reason, bool wasClean) override;
    void webSocketDidFail(WebSocket* socket, NSError* error) override;

    void connectionDidReceiveResponse(URLConnection* connection, long status) override;
    void connectionDidReceiveData(URLConnection* connection, NSData* data) override;
    void connectionDidFinishLoading(URLConnection* connection) override;
    void connectionDidFailWithError(URLConnection* connection, NSError* error) override;

    static void describe(objc::ClassBuilder<BVWebSocketsClientRemoteAutomationProvider>& builder);

protected:
    void dealloc() override;

private:
    bool isCloud() const { return m_providerMode == BVRemoteAutomationProviderModeCloud; }
    void setWebSocket(Ref<WebSocket> socket);
    // The close or failure that a stop of our own waited for.
    void finishOwnStop(WebSocket* socket);
    // Detaches, closes and drops the socket, then starts over.
    void retry();
    void reportEnded();
    void reportDidStop();
    void reportFailure(int code);

    int m_providerMode;
    Ref<NSURL> m_serverUrl;
    Ref<NSURL> m_cloudUrl;
    // Changed on main, read by senders on any thread.
    mutable std::mutex m_webSocketMutex;
    Ref<WebSocket> m_webSocket;
    Ref<URLConnection> m_urlConnection;
    std::vector<uint8_t> m_responseData;
    bool m_shouldStop { false };
    int64_t m_retryAttempt { 0 };
    // The current connection's end has been reported; a later stop only
    // reports did-stop.
    bool m_endReported { false };
    double m_keepaliveInterval { WebSocket::kDefaultKeepaliveInterval };
    WeakPtr<NSObject> m_delegate;
};
