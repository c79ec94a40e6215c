/*
 * Checks how the client's own certificate is made, judged and renewed, using real files in
 * temporary folders. Created pairs are read back through OpenSSL rather than through the code
 * under test, so their fields, key and encryption are confirmed independently. The expiry checks
 * use certificates made with chosen validity windows, since the outcome depends on the current
 * time. The last test puts the parts together: it damages or replaces the files step by step and
 * looks at what start-up reports and what it leaves on disk.
 */
#include "connectivity/opcua/ClientCertificate.h"

#include "TempDir.h"
#include "TestCertificates.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Valid parameters for the tests to vary; the serial is left at its default, which gives a random
// one.
CertificateParams StartUpParams(int days = 365)
{
    CertificateParams params;
    params.days = days;
    params.commonName = "QUorvelClient@host";
    params.country = "DE";
    params.locality = "Here";
    params.organization = "Quorvel";
    params.uri = ClientApplicationUri;
    return params;
}

struct X509Deleter
{
    void operator()(X509* x) const { X509_free(x); }
};

// Returns null when the bytes are no certificate, so callers test the result before using it.
std::unique_ptr<X509, X509Deleter> ReadDer(const fs::path& file)
{
    const std::string bytes = ReadFileBytes(file);
    // d2i_X509 moves the pointer it is given past the data it has read, hence a separate variable.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    return std::unique_ptr<X509, X509Deleter>(d2i_X509(nullptr, &data, static_cast<long>(bytes.size())));
}

// Reads from the subject. A missing entry leaves the zeroed buffer as it is and gives an empty
// string.
std::string NameEntry(X509* certificate, int nid)
{
    char text[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificate), nid, text, sizeof text);
    return text;
}

} // namespace

TEST(ClientCertificate, CreatesTheSelfSignedPairWithItsFields)
{
    TempDir folder;
    ASSERT_TRUE(CreateClientCertificate(folder.Path().string(), StartUpParams()));

    auto certificate = ReadDer(folder / ClientCertificateFile);
    ASSERT_TRUE(certificate);
    // The version field counts from zero, so 2 means X.509 v3, which extensions require.
    EXPECT_EQ(X509_get_version(certificate.get()), 2);
    EXPECT_EQ(NameEntry(certificate.get(), NID_countryName), "DE");
    EXPECT_EQ(NameEntry(certificate.get(), NID_localityName), "Here");
    EXPECT_EQ(NameEntry(certificate.get(), NID_organizationName), "Quorvel");
    EXPECT_EQ(NameEntry(certificate.get(), NID_commonName), "QUorvelClient@host");
    // An issuer equal to the subject, together with the signature check against its own key below,
    // shows the certificate to be self-signed.
    EXPECT_EQ(X509_NAME_cmp(X509_get_subject_name(certificate.get()), X509_get_issuer_name(certificate.get())), 0);
    EXPECT_GT(ASN1_INTEGER_get(X509_get0_serialNumber(certificate.get())), 0);
    EXPECT_EQ(X509_get_signature_nid(certificate.get()), NID_sha256WithRSAEncryption);

    // The key is borrowed from the certificate: it is not freed here and is valid as long as the
    // certificate lives.
    EVP_PKEY* key = X509_get0_pubkey(certificate.get());
    EXPECT_EQ(EVP_PKEY_get_bits(key), 2048);
    EXPECT_EQ(X509_verify(certificate.get(), key), 1);
    const long validity = 365L * 86400;
    int days = 0, seconds = 0;
    // The difference comes as whole days plus remaining seconds, so both are joined before the
    // comparison with 365 * 86400 = 31536000.
    ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(certificate.get()),
                             X509_get0_notAfter(certificate.get())), 1);
    EXPECT_EQ(days * 86400L + seconds, validity);

    EXPECT_EQ(X509_get_extension_flags(certificate.get()) & EXFLAG_CA, 0u);
    EXPECT_TRUE(X509_get_key_usage(certificate.get()) & KU_KEY_CERT_SIGN);
    EXPECT_TRUE(X509_get_extended_key_usage(certificate.get()) & XKU_SSL_CLIENT);
    ASSERT_NE(X509_get0_subject_key_id(certificate.get()), nullptr);

    // Unlike the get0 calls, this one returns a decoded copy that the test has to free.
    auto* names = static_cast<GENERAL_NAMES*>(
        X509_get_ext_d2i(certificate.get(), NID_subject_alt_name, nullptr, nullptr));
    ASSERT_NE(names, nullptr);
    ASSERT_EQ(sk_GENERAL_NAME_num(names), 5);
    // The order matters: the checks below take the first IP address from index 2 and the URI from
    // index 4.
    const int expectedTypes[] = {GEN_DNS, GEN_DNS, GEN_IPADD, GEN_IPADD, GEN_URI};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sk_GENERAL_NAME_value(names, i)->type, expectedTypes[i]);
    const ASN1_IA5STRING* uri = sk_GENERAL_NAME_value(names, 4)->d.uniformResourceIdentifier;
    // The length is passed along because ASN.1 string data need not end with a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(uri)), ASN1_STRING_length(uri)),
              ClientApplicationUri);
    // Four bytes mean an IPv4 address in binary form, not its text.
    EXPECT_EQ(ASN1_STRING_length(sk_GENERAL_NAME_value(names, 2)->d.iPAddress), 4);
    GENERAL_NAMES_free(names);

    // The key file is an unencrypted PKCS#8 PrivateKeyInfo belonging to the certificate.
    const std::string keyBytes = ReadFileBytes(folder / ClientKeyFile);
    const auto* keyData = reinterpret_cast<const unsigned char*>(keyBytes.data());
    // An encrypted key file has a different outer structure and would fail to parse here.
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO(nullptr, &keyData, static_cast<long>(keyBytes.size()));
    ASSERT_NE(info, nullptr);
    // The extracted key is an object of its own, so key and info are freed separately.
    EVP_PKEY* privateKey = EVP_PKCS82PKEY(info);
    EXPECT_EQ(EVP_PKEY_eq(privateKey, key), 1);
    EVP_PKEY_free(privateKey);
    PKCS8_PRIV_KEY_INFO_free(info);
}

TEST(ClientCertificate, KeepsTheKeyPrivateAndLeavesTheMailCertificateAlone)
{
    TempDir home;
    const fs::path folder = home / "Certificates";
    fs::create_directory(folder);
    // Folder and old key file start out open to all users, so the modes checked below must have
    // been set by the call, even on things that already existed.
    fs::permissions(folder, fs::perms::all, fs::perm_options::replace);
    WriteTestFile(folder / "mail_cert.pem", std::string("the mail server's authority"), fs::perms::owner_read |
                                                                                         fs::perms::owner_write);
    WriteTestFile(folder / ClientKeyFile, std::string("old"), fs::perms::all);

    ASSERT_TRUE(CreateClientCertificate(folder.string(), StartUpParams()));
    EXPECT_EQ(FileMode(folder / ClientKeyFile), 0600u);
    EXPECT_EQ(FileMode(folder), 0700u);
    EXPECT_EQ(ReadFileBytes(folder / "mail_cert.pem"), "the mail server's authority");
    EXPECT_EQ(CheckClientCertificate((folder / ClientCertificatePemFile).string()), CERTIFICATE_VALID);
    // The mail certificate, the key, and the certificate in its DER and PEM forms.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 4); // no temporary left
}

TEST(ClientCertificate, PassPhraseEncryptsTheKey)
{
    TempDir folder;
    CertificateParams params = StartUpParams();
    params.passphrase = "opensesame";
    ASSERT_TRUE(CreateClientCertificate(folder.Path().string(), params));

    const std::string keyBytes = ReadFileBytes(folder / ClientKeyFile);
    // Tries to open the key file with one pass phrase. The function used expects the encrypted
    // form, so a key stored in clear would fail with either phrase.
    auto decrypt = [&keyBytes](const char* passphrase) {
        // Reading uses up the BIO, so each try gets a new one over the same bytes.
        BIO* in = BIO_new_mem_buf(keyBytes.data(), static_cast<int>(keyBytes.size()));
        // With no callback given, OpenSSL takes the last argument as the zero-terminated pass
        // phrase and does not prompt for one.
        EVP_PKEY* key = d2i_PKCS8PrivateKey_bio(in, nullptr, nullptr, const_cast<char*>(passphrase));
        BIO_free(in);
        const bool ok = key != nullptr;
        EVP_PKEY_free(key);
        return ok;
    };
    EXPECT_TRUE(decrypt("opensesame"));
    EXPECT_FALSE(decrypt("wrong"));
}

TEST(ClientCertificate, RandomSerialsDifferAndNothingIsMadeForNoDays)
{
    TempDir first, second, none;
    ASSERT_TRUE(CreateClientCertificate(first.Path().string(), StartUpParams()));
    ASSERT_TRUE(CreateClientCertificate(second.Path().string(), StartUpParams()));
    // Each temporary certificate lives until the end of the whole expression, which keeps the
    // borrowed serial numbers valid for the comparison.
    EXPECT_NE(ASN1_INTEGER_get(X509_get0_serialNumber(ReadDer(first / ClientCertificateFile).get())),
              ASN1_INTEGER_get(X509_get0_serialNumber(ReadDer(second / ClientCertificateFile).get())));

    CertificateParams fixed = StartUpParams();
    fixed.serial = 1234;
    // Written over the pair already in this folder, which also shows that existing files are
    // replaced.
    ASSERT_TRUE(CreateClientCertificate(first.Path().string(), fixed));
    EXPECT_EQ(ASN1_INTEGER_get(X509_get0_serialNumber(ReadDer(first / ClientCertificateFile).get())), 1234);

    // A validity of 0 days is refused before anything is written, so the folder stays empty.
    EXPECT_FALSE(CreateClientCertificate(none.Path().string(), StartUpParams(0)));
    EXPECT_TRUE(fs::is_empty(none.Path()));
    // A folder that does not exist makes the call fail.
    EXPECT_FALSE(CreateClientCertificate((none / "missing").string(), StartUpParams()));
}

TEST(ClientCertificate, ChecksByExpiryDate)
{
    TempDir folder;
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write;
    // Stores the bytes under the given name and returns the full path. The extension counts,
    // because the check picks the format by it.
    const auto write = [&](const char* name, const std::vector<std::uint8_t>& der) {
        WriteTestFile(folder / name, der, readable);
        return (folder / name).string();
    };
    const std::string valid = write("valid.der", MakeTestCertificate("a", "urn:a").der);
    // Five days left is reported as expiring soon, while the default of 30 days above is valid, so
    // the limit lies between them.
    const std::string soon = write("soon.der", MakeTestCertificate("b", "urn:b", -3600, 5L * 86400).der);
    // The window ran from three days ago to one day ago.
    const std::string expired = write("expired.der", MakeTestCertificate("c", "urn:c", -3 * 86400, -86400).der);
    const std::string future = write("future.der", MakeTestCertificate("d", "urn:d", 86400, 30L * 86400).der);
    // An existing file with no bytes is unparsable, which differs from a missing one.
    const std::string empty = write("empty.der", {});
    WriteTestFile(folder / "valid.pem", MakeTestCertificate("e", "urn:e").pem, readable);
    const std::string derAsPem = write("valid.crt", MakeTestCertificate("f", "urn:f").der);

    const struct
    {
        std::string file;
        CertificateCheck check;
    } cases[] = {
        {valid, CERTIFICATE_VALID},
        {soon, CERTIFICATE_EXPIRES_SOON},
        {expired, CERTIFICATE_EXPIRED},
        {future, CERTIFICATE_VALID}, // not yet valid still counts as valid
        {empty, CERTIFICATE_UNPARSABLE},
        {(folder / "valid.pem").string(), CERTIFICATE_VALID},
        {derAsPem, CERTIFICATE_UNPARSABLE}, // only ".der" is read as DER
        {(folder / "missing.der").string(), CERTIFICATE_MISSING},
    };
    // The file name is added to the failure text, since the loop gives all cases the same line.
    for (const auto& c : cases)
        EXPECT_EQ(CheckClientCertificate(c.file), c.check) << c.file;

    // Starts as true so that the check passes only if the call writes false for a self-signed
    // certificate.
    bool issuerDiffers = true;
    EXPECT_EQ(CheckClientCertificate(valid, &issuerDiffers), CERTIFICATE_VALID);
    EXPECT_FALSE(issuerDiffers);
}

TEST(ClientCertificate, ChecksBytesInMemory)
{
    const TestCertificate made = MakeTestCertificate("a", "urn:a", -3600, 3L * 86400);
    EXPECT_EQ(CheckClientCertificateBytes(made.der), CERTIFICATE_EXPIRES_SOON);
    // Bytes that hold no certificate and an empty vector give the same result.
    EXPECT_EQ(CheckClientCertificateBytes({0x30, 0x03, 0x02, 0x01, 0x01}), CERTIFICATE_UNPARSABLE);
    EXPECT_EQ(CheckClientCertificateBytes({}), CERTIFICATE_UNPARSABLE);
}

// The conversion has no error result: bad input still gives four bytes. 300 becomes 300 - 256 =
// 44, a part that is no number becomes 255, and a wrong number of parts makes all four 255.
TEST(ClientCertificate, AddressBytes)
{
    const struct
    {
        const char* text;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"10.0.0.5", {10, 0, 0, 5}},
        {"127.0.0.1", {127, 0, 0, 1}},
        {"300.1.2.3", {44, 1, 2, 3}},    // low 8 bits
        {"10.x.0.5", {10, 255, 0, 5}},   // a part that is no number
        {"10.0.5", {255, 255, 255, 255}}, // not four parts
        {"", {255, 255, 255, 255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IPv4AddressBytes(c.text), c.bytes) << c.text;

    // The addresses found are added behind what the vector holds, and the count returned includes
    // the older entries. The loop therefore starts at 1, and passes on a machine with no address
    // but loopback.
    std::vector<wxString> addresses{"kept"};
    const size_t count = GetLocalIPv4Addresses(addresses);
    EXPECT_EQ(count, addresses.size());
    EXPECT_EQ(addresses.front(), "kept");
    for (size_t i = 1; i < addresses.size(); ++i)
        EXPECT_NE(addresses[i], "127.0.0.1");
}

// The steps build on each other: each starts from the files the one before has left in the folder.
TEST(ClientCertificate, StartUpRenewsOnlyWhatCannotBeUsed)
{
    TempDir folder;
    const fs::perms readable = fs::perms::owner_read | fs::perms::owner_write;
    const std::string cert = (folder / ClientCertificateFile).string();

    ClientCertificateStatus status = PrepareClientCertificate(folder.Path().string());
    // The check tells what was found before the renewal, so it says missing although a valid
    // certificate exists afterwards.
    EXPECT_EQ(status.check, CERTIFICATE_MISSING);
    EXPECT_TRUE(status.renewed);
    EXPECT_FALSE(status.renewalFailed);
    EXPECT_EQ(CheckClientCertificate(cert), CERTIFICATE_VALID);

    // A certificate without its key is replaced, and so is an expired one.
    const std::string first = ReadFileBytes(cert);
    fs::remove(folder / ClientKeyFile);
    status = PrepareClientCertificate(folder.Path().string());
    // The certificate itself is still valid here; the missing key alone causes the renewal.
    EXPECT_EQ(status.check, CERTIFICATE_VALID);
    EXPECT_FALSE(status.keyFound);
    EXPECT_TRUE(status.renewed);
    EXPECT_NE(ReadFileBytes(cert), first);
    EXPECT_TRUE(fs::exists(folder / ClientKeyFile));

    const TestCertificate expired = MakeTestCertificate("old", "urn:old", -3 * 86400, -86400);
    // The key from the step before is still there, so the expiry date is what triggers this
    // renewal.
    WriteTestFile(cert, expired.der, readable);
    EXPECT_EQ(PrepareClientCertificate(folder.Path().string()).check, CERTIFICATE_EXPIRED);
    EXPECT_EQ(CheckClientCertificate(cert), CERTIFICATE_VALID);

    // One that expires in five days is kept until it has expired.
    const TestCertificate soon = MakeTestCertificate("soon", "urn:soon", -3600, 5L * 86400);
    WriteTestFile(cert, soon.der, readable);
    status = PrepareClientCertificate(folder.Path().string());
    EXPECT_EQ(status.check, CERTIFICATE_EXPIRES_SOON);
    EXPECT_FALSE(status.renewed);
    // Equal bytes show that the file was left untouched, beyond what the renewed flag claims.
    EXPECT_EQ(ReadFileBytes(cert), std::string(soon.der.begin(), soon.der.end()));
}
