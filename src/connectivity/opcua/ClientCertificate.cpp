/*
 * Checks the client certificate on disk and, when it or its key cannot be used, makes a new
 * self-signed pair. PrepareClientCertificate drives this: it classifies the DER file, looks for
 * the key file and, if needed, hands the start-up parameters to CreateClientCertificate. There the
 * key is generated, BuildCertificate fills and signs the X.509 structure, and both are serialized
 * in memory before WriteMade puts them on disk. The helpers report failure as a null pointer,
 * false or empty bytes, which the step above turns into its own result.
 */
#include "connectivity/opcua/ClientCertificate.h"

#include "core/AtomicFile.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>

namespace {

// The free function is part of the deleter's type, so a unique_ptr made with it needs no function
// pointer stored or passed in.
template <typename T, void (*Free)(T*)>
struct OpenSslDeleter
{
    void operator()(T* p) const { Free(p); }
};
using X509Ptr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;

constexpr long SevenDays = 7 * 86400;

// A null certificate, as left by a failed parse, is unparsable and leaves `issuerDiffers`
// untouched. Otherwise the name comparison is made before the dates are looked at, so the caller
// gets it for an expired certificate too.
CertificateCheck Classify(const X509* certificate, bool* issuerDiffers)
{
    if (!certificate)
        return CERTIFICATE_UNPARSABLE;
    if (issuerDiffers)
        *issuerDiffers = X509_NAME_cmp(X509_get_issuer_name(certificate), X509_get_subject_name(certificate)) != 0;
    const ASN1_TIME* notAfter = X509_get0_notAfter(certificate);
    // 0 means the time field itself is malformed: such a file holds no usable certificate.
    const int againstNow = X509_cmp_current_time(notAfter);
    if (againstNow == 0)
        return CERTIFICATE_UNPARSABLE;
    if (againstNow < 0)
        return CERTIFICATE_EXPIRED;
    // With 3 days left, notAfter lies before now + 604800 seconds, so the comparison is negative
    // and the result is CERTIFICATE_EXPIRES_SOON; with 30 days left it is positive and the result
    // is CERTIFICATE_VALID.
    time_t inSevenDays = std::time(nullptr) + SevenDays;
    const int againstLimit = X509_cmp_time(notAfter, &inSevenDays);
    if (againstLimit == 0)
        return CERTIFICATE_UNPARSABLE;
    return againstLimit < 0 ? CERTIFICATE_EXPIRES_SOON : CERTIFICATE_VALID;
}

std::int32_t RandomSerial()
{
    std::random_device seed;
    std::mt19937 generator(seed());
    return std::uniform_int_distribution<std::int32_t>(1, INT32_MAX)(generator);
}

bool AddSubjectEntry(X509_NAME* subject, const char* field, const wxString& value)
{
    if (value.empty())
        return true; // an empty component is left out rather than failing the whole name
    const wxScopedCharBuffer utf8 = value.utf8_str();
    // The first -1 lets OpenSSL measure the terminated text; the second -1 and the 0 append the
    // entry as a component of its own, so the order of the calls is the order within the name.
    return X509_NAME_add_entry_by_txt(subject, field, MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char*>(utf8.data()), -1, -1, 0) == 1;
}

bool AddTextExtension(X509* certificate, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate is its own issuer, so it stands in both roles. The key identifiers are
    // worked out from it, which is why its public key must be set before they are added.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    // X509_add_ext stores a copy, so the extension made here is freed whether or not adding it
    // worked.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// On success the list owns the new entry; on failure everything allocated here is freed and the
// list is unchanged.
bool PushName(GENERAL_NAMES* names, int type, const std::string& value)
{
    // An IP address is stored as its raw octets, four for IPv4, while DNS names and URIs are IA5
    // text.
    ASN1_STRING* content = type == GEN_IPADD ? ASN1_OCTET_STRING_new() : ASN1_IA5STRING_new();
    GENERAL_NAME* name = GENERAL_NAME_new();
    if (!content || !name || ASN1_STRING_set(content, value.data(), static_cast<int>(value.size())) != 1) {
        ASN1_STRING_free(content);
        GENERAL_NAME_free(name);
        return false;
    }
    // From here on the name owns its content, so freeing the name alone releases both.
    GENERAL_NAME_set0_value(name, type, content);
    if (sk_GENERAL_NAME_push(names, name) <= 0) {
        GENERAL_NAME_free(name);
        return false;
    }
    return true;
}

bool AddSubjectAltNames(X509* certificate, const wxString& uri)
{
    const std::string host = wxGetHostName().utf8_string();
    std::vector<wxString> addresses;
    GetLocalIPv4Addresses(addresses);
    while (addresses.size() < 2)
        addresses.push_back("127.0.0.1");

    GENERAL_NAMES* names = sk_GENERAL_NAME_new_null();
    bool ok = names && PushName(names, GEN_DNS, host) && PushName(names, GEN_DNS, host);
    for (size_t i = 0; ok && i < 2; ++i) {
        const auto bytes = IPv4AddressBytes(addresses[i]);
        ok = PushName(names, GEN_IPADD, std::string(bytes.begin(), bytes.end()));
    }
    ok = ok && PushName(names, GEN_URI, uri.utf8_string());
    // The names are encoded into the certificate, not handed over, so the list is freed afterwards
    // in either case.
    ok = ok && X509_add1_ext_i2d(certificate, NID_subject_alt_name, names, 0, X509V3_ADD_DEFAULT) == 1;
    GENERAL_NAMES_free(names);
    return ok;
}

X509Ptr BuildCertificate(EVP_PKEY* key, const CertificateParams& params)
{
    X509Ptr certificate(X509_new());
    if (!certificate)
        return nullptr;
    X509* x = certificate.get();
    // A serial number must be positive, so a negative request is treated like 0.
    const std::int32_t serial = params.serial > 0 ? params.serial : RandomSerial();
    // This points into the certificate itself, so entries added to it need no separate call to
    // store the subject.
    X509_NAME* subject = X509_get_subject_name(x);
    // The chain stops at the first step that fails, and its order matters. The value 2 means X.509
    // version 3, which extensions require. The issuer is copied from the subject, so it follows
    // the last subject entry. The authority key identifier takes its key id from the subject key
    // identifier already added. Signing comes last because the signature covers everything set
    // before it.
    const bool built = X509_set_version(x, 2) == 1 && ASN1_INTEGER_set(X509_get_serialNumber(x), serial) == 1 &&
                       X509_gmtime_adj(X509_getm_notBefore(x), 0) &&
                       X509_gmtime_adj(X509_getm_notAfter(x), static_cast<long>(params.days) * 86400) &&
                       X509_set_pubkey(x, key) == 1 && AddSubjectEntry(subject, "C", params.country) &&
                       AddSubjectEntry(subject, "L", params.locality) &&
                       AddSubjectEntry(subject, "O", params.organization) &&
                       AddSubjectEntry(subject, "CN", params.commonName) && X509_set_issuer_name(x, subject) == 1 &&
                       AddTextExtension(x, NID_subject_key_identifier, "hash") &&
                       AddTextExtension(x, NID_authority_key_identifier, "keyid,issuer") &&
                       AddTextExtension(x, NID_basic_constraints, "CA:FALSE") &&
                       AddTextExtension(x, NID_key_usage,
                                        "digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment,keyCertSign") &&
                       AddTextExtension(x, NID_ext_key_usage,
                                        "TLS Web Server Authentication,TLS Web Client Authentication") &&
                       AddSubjectAltNames(x, params.uri) && X509_sign(x, key, EVP_sha256()) > 0;
    // A conditional expression does not move a local by itself, and a unique_ptr cannot be copied,
    // so the move is spelled out.
    return built ? std::move(certificate) : nullptr;
}

std::string TakeBytes(BIO* memory)
{
    char* data = nullptr;
    // The pointer leads into the BIO's own buffer, so the bytes are copied out before the caller
    // frees the BIO.
    const long length = BIO_get_mem_data(memory, &data);
    return length > 0 ? std::string(data, static_cast<size_t>(length)) : std::string();
}

std::string CertificateDer(X509* certificate)
{
    BioPtr memory(BIO_new(BIO_s_mem()));
    return memory && i2d_X509_bio(memory.get(), certificate) == 1 ? TakeBytes(memory.get()) : std::string();
}

std::string CertificatePem(X509* certificate)
{
    BioPtr memory(BIO_new(BIO_s_mem()));
    return memory && PEM_write_bio_X509(memory.get(), certificate) == 1 ? TakeBytes(memory.get()) : std::string();
}

std::string KeyPkcs8Der(EVP_PKEY* key, const wxString& passphrase)
{
    BioPtr memory(BIO_new(BIO_s_mem()));
    if (!memory)
        return {};
    int written = 0;
    if (passphrase.empty()) {
        // With a null cipher OpenSSL writes the plain PKCS#8 structure and asks for no pass
        // phrase.
        written = i2d_PKCS8PrivateKey_bio(memory.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
    } else {
        const std::string secret = passphrase.utf8_string();
        written = i2d_PKCS8PrivateKey_bio(memory.get(), key, EVP_des_ede3_cbc(), secret.data(),
                                          static_cast<int>(secret.size()), nullptr, nullptr);
    }
    return written == 1 ? TakeBytes(memory.get()) : std::string();
}

// Empty bytes mean that making them failed: nothing is written then. The
// first write that fails is named in `failure`.
bool WriteMade(const std::filesystem::path& path, const std::string& bytes, std::filesystem::perms mode,
               wxString* failure)
{
    if (bytes.empty())
        return false;
    std::error_code error;
    if (WriteFileAtomically(path, bytes, error, mode))
        return true;
    // A text already present is kept, so the caller must pass an empty one to learn of a failure
    // from this run.
    if (failure != nullptr && failure->empty())
        *failure = WriteFailureText(wxString::FromUTF8(path.string()), error);
    return false;
}

// The key's folder must not be readable by others, whatever created it.
void KeepFolderPrivate(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const auto permissions = fs::status(folder, error).permissions();
    // A folder with mode 0755 has the bits 0055 in this mask and is set to 0700; one that is
    // already 0700 is left alone.
    if (!error && (permissions & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
}

} // namespace

CertificateCheck CheckClientCertificate(const wxString& fileName, bool* issuerDiffers)
{
    const std::string path = fileName.utf8_string();
    std::error_code error;
    // With an error code given, exists() does not throw; a path that cannot be examined gives
    // false and so counts as missing.
    if (!std::filesystem::exists(path, error))
        return CERTIFICATE_MISSING;
    BioPtr file(BIO_new_file(path.c_str(), "rb"));
    if (!file)
        return CERTIFICATE_UNREADABLE;
    // The extension is compared in lower case, so "CERT.DER" is read as DER too.
    const bool der = wxFileName(fileName).GetExt().Lower() == "der";
    X509Ptr certificate(der ? d2i_X509_bio(file.get(), nullptr) : PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr));
    return Classify(certificate.get(), issuerDiffers);
}

CertificateCheck CheckClientCertificateBytes(const std::vector<std::uint8_t>& der, bool* issuerDiffers)
{
    const unsigned char* data = der.data();
    // Empty or broken bytes parse to null, which Classify reports as CERTIFICATE_UNPARSABLE.
    X509Ptr certificate(d2i_X509(nullptr, &data, static_cast<long>(der.size())));
    return Classify(certificate.get(), issuerDiffers);
}

bool CreateClientCertificate(const wxString& folder, const CertificateParams& params, wxString* failure)
{
    // Up to the first WriteMade call a failure returns false with `failure` untouched and the
    // existing files as they were.
    if (params.days < 1)
        return false;
    KeyPtr key(EVP_RSA_gen(2048));
    if (!key)
        return false;
    X509Ptr certificate = BuildCertificate(key.get(), params);
    if (!certificate)
        return false;
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS, nullptr);

    const std::filesystem::path base(folder.utf8_string());
    KeepFolderPrivate(base);
    // Every file is attempted even after a failure, so that what can be
    // written is there; the result says whether all of them were.
    constexpr auto readable = std::filesystem::perms(0644);
    constexpr auto ownerOnly = std::filesystem::perms(0600);
    bool ok = WriteMade(base / ClientCertificateFile, CertificateDer(certificate.get()), readable, failure);
    // The write stands to the left of `&& ok` so that it runs even after an earlier failure; the
    // other way round, short-circuiting would skip it.
    ok = WriteMade(base / ClientCertificatePemFile, CertificatePem(certificate.get()), readable, failure) && ok;
    ok = WriteMade(base / ClientKeyFile, KeyPkcs8Der(key.get(), params.passphrase), ownerOnly, failure) && ok;
    return ok;
}

CertificateParams StartUpCertificateParams()
{
    CertificateParams params;
    params.days = 365;
    params.serial = 0;
    params.commonName = "QUorvelClient@" + wxGetHostName();
    params.country = "DE";
    params.locality = "Here";
    params.organization = "Quorvel";
    params.uri = ClientApplicationUri;
    return params;
}

ClientCertificateStatus PrepareClientCertificate(const wxString& folder)
{
    ClientCertificateStatus status;
    status.check = CheckClientCertificate(wxFileName(folder, ClientCertificateFile).GetFullPath());
    status.keyFound = wxFileName::FileExists(wxFileName(folder, ClientKeyFile).GetFullPath());
    // A certificate within its last seven days still counts as usable and is not replaced at this
    // start.
    const bool usable = status.check == CERTIFICATE_VALID || status.check == CERTIFICATE_EXPIRES_SOON;
    // Certificate and key match only as a pair, so a missing key also replaces a valid
    // certificate. `check` and `keyFound` keep describing what was found before the renewal.
    if (!usable || !status.keyFound) {
        status.renewed = true;
        status.renewalFailed = !CreateClientCertificate(folder, StartUpCertificateParams(), &status.failure);
    }
    return status;
}

std::vector<std::uint8_t> IPv4AddressBytes(const wxString& text)
{
    // The '\0' turns off wxSplit's escape character, so a backslash is treated like other text.
    const wxArrayString parts = wxSplit(text, '.', '\0');
    if (parts.size() != 4)
        return {255, 255, 255, 255};
    std::vector<std::uint8_t> bytes;
    for (const wxString& part : parts) {
        long number = 0;
        bytes.push_back(part.ToLong(&number, 10) ? static_cast<std::uint8_t>(number & 0xFF) : 255);
    }
    return bytes;
}
