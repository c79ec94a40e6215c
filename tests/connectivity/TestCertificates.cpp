/*
 * Makes self-signed RSA certificates with OpenSSL for the tests and writes such data to files.
 * MakeTestCertificate fills in and signs an X509 object, then passes it and its key through
 * Serialise as DER and as PEM. The two WriteTestFile overloads share one implementation, and
 * ToBase64 encodes raw bytes as text.
 */
#include "TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

std::string MemoryText(BIO* memory)
{
    // The pointer refers to the BIO's own buffer, so the text is copied out before Serialise frees
    // the BIO.
    char* data = nullptr;
    const long length = BIO_get_mem_data(memory, &data);
    return std::string(data, static_cast<size_t>(length));
}

template <typename Write>
std::string Serialise(Write write)
{
    BIO* memory = BIO_new(BIO_s_mem());
    if (!memory || write(memory) != 1)
        throw std::runtime_error("cannot serialise a test certificate");
    std::string bytes = MemoryText(memory);
    BIO_free(memory);
    return bytes;
}

// The certificate is passed as both issuer and subject because it signs itself. X509_add_ext
// stores a copy, so the extension is still freed here.
void AddExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension || X509_add_ext(certificate, extension, -1) != 1)
        throw std::runtime_error("cannot add a test certificate extension");
    X509_EXTENSION_free(extension);
}

} // namespace

TestCertificate MakeTestCertificate(const std::string& commonName, const std::string& applicationUri, long notBefore,
                                    long notAfter)
{
    EVP_PKEY* key = EVP_RSA_gen(2048);
    X509* x = X509_new();
    if (!key || !x)
        throw std::runtime_error("cannot make a test key");
    // X.509 versions count from zero, so 2 means version 3, which extensions require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), 4711);
    // Both limits are offsets in seconds from now: a notAfter of -60 gives a certificate that
    // expired a minute ago.
    X509_gmtime_adj(X509_getm_notBefore(x), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(x), notAfter);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(x, name);
    // "hash" derives the identifier from the certificate's public key, so the key must be set
    // before this.
    AddExtension(x, NID_subject_key_identifier, "hash");
    AddExtension(x, NID_basic_constraints, "CA:FALSE");
    AddExtension(x, NID_key_usage, "digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment,keyCertSign");
    AddExtension(x, NID_ext_key_usage, "serverAuth,clientAuth");
    const std::string names = "URI:" + applicationUri + ",DNS:localhost,IP:127.0.0.1";
    AddExtension(x, NID_subject_alt_name, names.c_str());
    // The signature covers all fields and extensions, so it has to come after the last of them.
    if (X509_sign(x, key, EVP_sha256()) <= 0)
        throw std::runtime_error("cannot sign a test certificate");

    TestCertificate made;
    const std::string der = Serialise([x](BIO* b) { return i2d_X509_bio(b, x); });
    made.der.assign(der.begin(), der.end());
    // No cipher and no passphrase: the key is written as unencrypted PKCS#8, here and in the PEM
    // form.
    const std::string keyDer =
        Serialise([key](BIO* b) { return i2d_PKCS8PrivateKey_bio(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    made.keyDer.assign(keyDer.begin(), keyDer.end());
    made.pem = Serialise([x](BIO* b) { return PEM_write_bio_X509(b, x); });
    made.keyPem =
        Serialise([key](BIO* b) { return PEM_write_bio_PKCS8PrivateKey(b, key, nullptr, nullptr, 0, nullptr, nullptr); });
    X509_free(x);
    EVP_PKEY_free(key);
    return made;
}

void WriteTestFile(const std::filesystem::path& file, const std::string& bytes, std::filesystem::perms mode)
{
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        if (!out)
            throw std::runtime_error("cannot write " + file.string());
    }
    // The inner block has closed the stream by now; replace sets exactly `mode`, whatever the file
    // had before.
    std::filesystem::permissions(file, mode, std::filesystem::perm_options::replace);
}

void WriteTestFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                   std::filesystem::perms mode)
{
    WriteTestFile(file, std::string(bytes.begin(), bytes.end()), mode);
}

std::string ToBase64(const std::vector<std::uint8_t>& bytes)
{
    // Every three bytes, or part of three, become four characters, and EVP_EncodeBlock adds a
    // terminating zero. Five bytes need 4 * 2 + 1 = 9.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    // The returned length leaves out the terminator, so five bytes end as 8 characters and empty
    // input as an empty string.
    text.resize(static_cast<size_t>(length));
    return text;
}
