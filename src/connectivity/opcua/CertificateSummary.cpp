/*
 * Decodes Base64 text to DER bytes, parses them with OpenSSL and turns the names, the validity
 * dates and a SHA-256 digest into display text. The result is none when decoding, parsing or
 * hashing fails, while a name or date that cannot be printed only leaves its field empty.
 */
#include "connectivity/opcua/CertificateSummary.h"

#include "connectivity/opcua/UaText.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct X509Deleter
{
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioDeleter
{
    void operator()(BIO* bio) const { BIO_free(bio); }
};

wxString NameText(const X509_NAME* name)
{
    std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
    // Without ESC_MSB, bytes above 127 are not escaped, so UTF-8 names stay readable.
    if (!bio || X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) < 0)
        return wxString();
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    return wxString::FromUTF8(data, static_cast<size_t>(length));
}

wxString TimeText(const ASN1_TIME* time)
{
    std::tm parts{};
    if (!time || ASN1_TIME_to_tm(time, &parts) != 1)
        return wxString();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

} // namespace

std::optional<CertificateSummary> SummarizeCertificate(const wxString& base64Der, std::time_t now)
{
    std::vector<std::uint8_t> der;
    if (base64Der.empty() || !DecodeBase64Strict(base64Der, der))
        return std::nullopt;
    // d2i_X509 advances the pointer it is given, hence a separate cursor.
    const unsigned char* cursor = der.data();
    std::unique_ptr<X509, X509Deleter> certificate(d2i_X509(nullptr, &cursor, static_cast<long>(der.size())));
    if (!certificate)
        return std::nullopt;

    CertificateSummary summary;
    summary.subject = NameText(X509_get_subject_name(certificate.get()));
    summary.issuer = NameText(X509_get_issuer_name(certificate.get()));
    const ASN1_TIME* notBefore = X509_get0_notBefore(certificate.get());
    const ASN1_TIME* notAfter = X509_get0_notAfter(certificate.get());
    summary.validFrom = TimeText(notBefore);
    summary.validTo = TimeText(notAfter);
    std::time_t at = now;
    // X509_cmp_time gives 0 for a malformed time, which fails either comparison, so such a
    // certificate counts as not valid now.
    summary.validNow = X509_cmp_time(notBefore, &at) < 0 && X509_cmp_time(notAfter, &at) > 0;

    // The thumbprint of the bytes as sent, so it matches what any other tool shows for the file.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(der.data(), der.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    // The bytes 0x0A and 0xFF become "0A:FF"; the first pair has no colon before it.
    for (unsigned int i = 0; i < length; ++i)
        summary.thumbprint += wxString::Format(i == 0 ? "%02X" : ":%02X", digest[i]);
    return summary;
}
