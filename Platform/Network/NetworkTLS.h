#pragma once

#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>

#include <memory>
#include <string>

// TLS for the clients: the system trust store (OpenSSL's default paths, so
// SSL_CERT_FILE and SSL_CERT_DIR are honoured), TLS 1.2 or later, the peer's
// chain verified and its name checked against the host asked for.
namespace NetworkTLS {

std::shared_ptr<boost::asio::ssl::context> clientContext(boost::system::error_code& error);

// Sends SNI for a host name, and makes the handshake check the certificate
// against the name (or against the address, for an IP literal).
bool prepareClient(SSL* ssl, const std::string& host, bool hostIsLiteral, boost::system::error_code& error);

// True when the error is the peer's certificate being refused.
bool isCertificateError(const boost::system::error_code& error);

}
