/*
 * Builds self-signed certificates in memory with OpenSSL and returns them with their keys as DER
 * and PEM. Both public makers follow one path: generate a key, let NewCertificate() fill in the
 * names, serial number, validity and public key, add extensions, then call SignAndSerialise().
 * That order matters, because the key identifier is computed from the public key and the signature
 * covers everything set before it. Checked OpenSSL calls go through Require(), which turns a
 * failure into an exception, while the smart pointers release what was already made.
 */
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace
{

// The free function is a template argument, so the deleter holds no state and needs no function
// pointer at run time.
template <class T, void (*Free)(T*)>
struct OpenSslDeleter
{
    void operator()(T* object) const { Free(object); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, OpenSslDeleter<X509_EXTENSION, X509_EXTENSION_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;

void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

// Takes the value in OpenSSL's configuration syntax, such as "CA:FALSE". The certificate is passed
// as both issuer and subject because it signs itself; "hash" reads the public key from the
// subject, so the key must be set first. X509_add_ext stores a copy, so the local extension is
// freed on return.
void AddExtension(X509* certificate, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    Require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

template <typename Write>
std::string Serialise(Write write, const char* what)
{
    BioPtr memory(BIO_new(BIO_s_mem()));
    Require(memory && write(memory.get()) == 1, what);
    char* data = nullptr;
    // `data` points into the BIO's own buffer, so the bytes are copied out before `memory` frees
    // it.
    const long length = BIO_get_mem_data(memory.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

// A certificate for the key, issued by itself to `commonName`, with a random
// serial number; the caller adds its extensions and signs.
CertificatePtr NewCertificate(EVP_PKEY* key, const std::string& commonName, long notBefore, long notAfter)
{
    CertificatePtr certificate(X509_new());
    // Versions are counted from zero: 2 means X.509 v3, the version that allows extensions.
    Require(certificate && X509_set_version(certificate.get(), 2) == 1, "version");
    std::uint64_t serial = 0;
    Require(RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) == 1, "serial");
    // The shift clears the top bit and the OR keeps the number from being zero: 0 becomes 1 and 12
    // becomes 7. The serial is thus positive and fits in eight bytes.
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate.get()), (serial >> 1) | 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), notAfter);
    Require(X509_set_pubkey(certificate.get(), key) == 1, "public key");
    // The name still belongs to the certificate and must not be freed; the issuer is set from it
    // once the common name is in.
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    Require(X509_set_issuer_name(certificate.get(), name) == 1, "issuer");
    return certificate;
}

TestCertificate SignAndSerialise(X509* certificate, EVP_PKEY* key)
{
    // X509_sign returns the signature's length, not 1, hence the test for more than zero. Nothing
    // in the certificate may change after this.
    Require(X509_sign(certificate, key, EVP_sha256()) > 0, "signature");
    TestCertificate made;
    const std::string der = Serialise([certificate](BIO* b) { return i2d_X509_bio(b, certificate); }, "DER");
    made.der.assign(der.begin(), der.end());
    const std::string keyDer = Serialise(
        [key](BIO* b) { return i2d_PKCS8PrivateKey_bio(b, key, nullptr, nullptr, 0, nullptr, nullptr); }, "key DER");
    made.keyDer.assign(keyDer.begin(), keyDer.end());
    made.pem = Serialise([certificate](BIO* b) { return PEM_write_bio_X509(b, certificate); }, "PEM");
    made.keyPem = Serialise(
        [key](BIO* b) { return PEM_write_bio_PKCS8PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); },
        "key PEM");
    return made;
}

} // namespace

TestCertificate MakeTestCertificate(const std::string& commonName, const std::string& applicationUri, long notBefore,
                                    long notAfter)
{
    KeyPtr key(EVP_RSA_gen(2048));
    Require(key != nullptr, "key");
    CertificatePtr certificate = NewCertificate(key.get(), commonName, notBefore, notAfter);
    AddExtension(certificate.get(), NID_subject_key_identifier, "hash");
    AddExtension(certificate.get(), NID_basic_constraints, "CA:FALSE");
    AddExtension(certificate.get(), NID_key_usage,
                 "digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment,keyCertSign");
    AddExtension(certificate.get(), NID_ext_key_usage, "serverAuth,clientAuth");
    AddExtension(certificate.get(), NID_subject_alt_name, "URI:" + applicationUri + ",DNS:localhost,IP:127.0.0.1");
    return SignAndSerialise(certificate.get(), key.get());
}

TestCertificate MakeTlsTestCertificate(const std::vector<std::string>& hostNames,
                                       const std::vector<std::string>& ipAddresses)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key");
    CertificatePtr certificate = NewCertificate(key.get(), "Quorvel test mail server", -3600, 24 * 3600);
    std::string alternativeNames;
    for (const std::string& host : hostNames)
        alternativeNames += (alternativeNames.empty() ? "DNS:" : ",DNS:") + host;
    for (const std::string& address : ipAddresses)
        alternativeNames += (alternativeNames.empty() ? "IP:" : ",IP:") + address;
    AddExtension(certificate.get(), NID_subject_alt_name, alternativeNames);
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_subject_key_identifier, "hash");
    return SignAndSerialise(certificate.get(), key.get());
}

std::string ToBase64(const std::vector<std::uint8_t>& bytes)
{
    // Four characters for each started group of three bytes, plus one for the terminating zero
    // that EVP_EncodeBlock writes. Four bytes reserve 4 * 2 + 1 = 9; the call returns 8 and the
    // resize drops the zero.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}
