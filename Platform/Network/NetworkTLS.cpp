/*
 * Sets up OpenSSL for outgoing connections and tells a refused certificate apart from other
 * failures. A caller makes a context with clientContext, then passes each SSL made from it to
 * prepareClient before the handshake, since the context alone checks the chain and not whose
 * certificate it is.
 */
#include "NetworkTLS.h"

#include <boost/asio/ssl/error.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

namespace NetworkTLS {

namespace ssl = boost::asio::ssl;

std::shared_ptr<ssl::context> clientContext(boost::system::error_code& error)
{
    auto context = std::make_shared<ssl::context>(ssl::context::tls_client);
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1, error);
    if (!error)
        context->set_default_verify_paths(error);
    if (!error)
        context->set_verify_mode(ssl::verify_peer, error);
    if (error)
        return nullptr;
    return context;
}

bool prepareClient(SSL* ssl, const std::string& host, bool hostIsLiteral, boost::system::error_code& error)
{
    X509_VERIFY_PARAM* parameters = SSL_get0_param(ssl);
    int done;
    if (hostIsLiteral) {
        done = X509_VERIFY_PARAM_set1_ip_asc(parameters, host.c_str());
    } else {
        // A wildcard must fill its whole label: *.example.com can match, w*.example.com cannot.
        X509_VERIFY_PARAM_set_hostflags(parameters, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        done = X509_VERIFY_PARAM_set1_host(parameters, host.c_str(), host.size()) && SSL_set_tlsext_host_name(ssl, host.c_str());
    }
    if (!done) {
        error = boost::system::error_code(static_cast<int>(::ERR_get_error()), boost::asio::error::get_ssl_category());
        return false;
    }
    return true;
}

bool isCertificateError(const boost::system::error_code& error)
{
    // Error values have meaning only within their category, so another category's number must not
    // be unpacked as an OpenSSL code.
    if (error.category() != boost::asio::error::get_ssl_category())
        return false;
    return ERR_GET_REASON(static_cast<unsigned long>(error.value())) == SSL_R_CERTIFICATE_VERIFY_FAILED;
}

}
