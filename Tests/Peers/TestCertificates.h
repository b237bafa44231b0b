/*
 * Builds X.509 certificates in memory with OpenSSL and hands them out as PEM text. The authority
 * signs itself once on construction; issue then makes a new key and a leaf certificate signed with
 * the authority's key. Both go through the same steps: common fields, issuer name, extensions, and
 * the signature last, since it covers all that was set before. ScopedTrustedCA writes the
 * authority's PEM to a temporary file and points the process's environment at it until it is
 * destroyed.
 */
#pragma once

// A throw-away certificate authority made at test time, and the leaf
// identities it issues, for TLS servers on loopback. The CA is trusted for a
// scope through OpenSSL's SSL_CERT_FILE, so the clients use their ordinary
// trust-store path.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

struct TestTLSIdentity {
    std::string certificatePEM;
    std::string keyPEM;
};

class TestCertificateAuthority {
public:
    explicit TestCertificateAuthority(const std::string& commonName = "Brevant Test CA")
        : m_key(newKey())
        , m_certificate(X509_new(), X509_free)
    {
        X509* certificate = m_certificate.get();
        fillCommon(certificate, m_key.get(), commonName, 1);
        // Issuer and subject are the same name, which makes this a self-signed root. fillCommon
        // has to run first, as it sets the subject copied here.
        X509_set_issuer_name(certificate, X509_get_subject_name(certificate));
        addExtension(certificate, certificate, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(certificate, certificate, NID_key_usage, "critical,keyCertSign,cRLSign");
        if (!X509_sign(certificate, m_key.get(), EVP_sha256()))
            throw std::runtime_error("cannot sign the test CA");
    }

    std::string certificatePEM() const { return pem([&](BIO* bio) { PEM_write_bio_X509(bio, m_certificate.get()); }); }

    // A server identity for the names ("DNS:localhost", "IP:127.0.0.1").
    TestTLSIdentity issue(const std::string& subjectAltNames, const std::string& commonName = "localhost") const
    {
        auto key = newKey();
        std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
        // The authority's own certificate has serial 1, so the first leaf gets 2; serials must
        // differ within one issuer.
        fillCommon(certificate.get(), key.get(), commonName, ++m_serial);
        // A verifier finds the issuer by this name, so it must equal the authority's subject
        // exactly.
        X509_set_issuer_name(certificate.get(), X509_get_subject_name(m_certificate.get()));
        addExtension(certificate.get(), m_certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
        addExtension(certificate.get(), m_certificate.get(), NID_subject_alt_name, subjectAltNames.c_str());
        addExtension(certificate.get(), m_certificate.get(), NID_ext_key_usage, "serverAuth");
        if (!X509_sign(certificate.get(), m_key.get(), EVP_sha256()))
            throw std::runtime_error("cannot sign a test certificate");
        TestTLSIdentity identity;
        identity.certificatePEM = pem([&](BIO* bio) { PEM_write_bio_X509(bio, certificate.get()); });
        // The null cipher leaves the key unencrypted, so a server can load it without a
        // passphrase.
        identity.keyPEM = pem([&](BIO* bio) { PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
        return identity;
    }

private:
    using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

    static Key newKey()
    {
        Key key(EVP_EC_gen("P-256"), EVP_PKEY_free);
        if (!key)
            throw std::runtime_error("cannot make a test key");
        return key;
    }

    static void fillCommon(X509* certificate, EVP_PKEY* key, const std::string& commonName, long serial)
    {
        // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
        X509_set_version(certificate, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
        // Valid from an hour ago until a day from now, in seconds; the hour back absorbs small
        // clock differences.
        X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 86400);
        X509_set_pubkey(certificate, key);
        // The name still belongs to the certificate, so the entry is added in place and nothing is
        // freed here.
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    }

    // `value` uses OpenSSL's configuration syntax, where a leading "critical," sets the critical
    // flag. For the self-signed root, issuer and certificate are the same object.
    static void addExtension(X509* certificate, X509* issuer, int nid, const char* value)
    {
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        if (!extension)
            throw std::runtime_error("bad test certificate extension");
        // X509_add_ext stores a copy, so the extension made here must still be freed.
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }

    template<typename Write>
    static std::string pem(Write write)
    {
        BIO* bio = BIO_new(BIO_s_mem());
        write(bio);
        char* data = nullptr;
        long length = BIO_get_mem_data(bio, &data);
        // BIO_get_mem_data gives a pointer into the BIO's own buffer, so the text is copied before
        // BIO_free.
        std::string text(data, size_t(length));
        BIO_free(bio);
        return text;
    }

    Key m_key;
    std::unique_ptr<X509, decltype(&X509_free)> m_certificate;
    // Mutable so that issue can stay const while it counts up.
    mutable long m_serial { 1 };
};

// Makes the clients trust exactly the given CA while it lives.
class ScopedTrustedCA {
public:
    // The file holds its own copy of the certificate, so the authority need not outlive this
    // object. Create it before a client loads its default trust store, as OpenSSL looks up
    // SSL_CERT_FILE at that time.
    explicit ScopedTrustedCA(const TestCertificateAuthority& authority)
    {
        // A writable array, because mkstemp replaces the X's in place with the name it chose.
        char pattern[] = "/tmp/brevant-test-ca-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0)
            throw std::runtime_error("cannot write the test CA");
        m_path = pattern;
        std::string pemText = authority.certificatePEM();
        if (::write(fd, pemText.data(), pemText.size()) != ssize_t(pemText.size()))
            throw std::runtime_error("cannot write the test CA");
        ::close(fd);
        // Copied into a string, since the setenv below may invalidate the pointer from getenv. An
        // empty optional means the variable was not set, which differs from set but empty.
        if (const char* previous = std::getenv("SSL_CERT_FILE"))
            m_previous = previous;
        setenv("SSL_CERT_FILE", m_path.c_str(), 1);
    }
    // Puts back the value found on construction, so nested scopes must end in reverse order.
    ~ScopedTrustedCA()
    {
        if (m_previous)
            setenv("SSL_CERT_FILE", m_previous->c_str(), 1);
        else
            unsetenv("SSL_CERT_FILE");
        std::remove(m_path.c_str());
    }
    // A copy would restore the variable and remove the file a second time, while the other object
    // still relies on them.
    ScopedTrustedCA(const ScopedTrustedCA&) = delete;
    ScopedTrustedCA& operator=(const ScopedTrustedCA&) = delete;

private:
    std::string m_path;
    std::optional<std::string> m_previous;
};
