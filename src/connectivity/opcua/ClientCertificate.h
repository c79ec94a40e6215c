#pragma once

#include <wx/string.h>

#include <cstdint>
#include <vector>

// The program's own OPC UA application instance certificate and key live in
// the "Certificates" folder under these names.
inline constexpr const char* ClientCertificateFile = "client_cert.der";
inline constexpr const char* ClientCertificatePemFile = "client_cert.pem";
inline constexpr const char* ClientKeyFile = "client_key.der";
// The application URI that the certificate carries and the client announces.
inline constexpr const char* ClientApplicationUri = "urn:QUorvel.QVL.OPCApp";

// What a new self-signed certificate is made of.
struct CertificateParams
{
    int days = 365;          // validity from now; below 1 nothing is created
    std::int32_t serial = 0; // 0 (or below) draws a random positive serial number
    wxString commonName;
    wxString country;
    wxString locality;
    wxString organization;
    wxString passphrase; // when not empty the key file is encrypted under it
    wxString uri;        // application URI among the subject alternative names
};

enum CertificateCheck : int
{
    CERTIFICATE_VALID = 0,         // valid for more than seven days
    CERTIFICATE_EXPIRES_SOON = 1,  // expires within seven days
    CERTIFICATE_EXPIRED = 2,
    CERTIFICATE_UNPARSABLE = 3,    // the file holds no certificate that parses
    CERTIFICATE_UNREADABLE = 4,    // the file exists but cannot be opened
    CERTIFICATE_MISSING = 5,
};

// Classifies a certificate file by its expiry date alone: a ".der" file is read
// as DER, anything else as PEM. When asked, `issuerDiffers` tells whether the
// issuer name differs from the subject (false for a self-signed certificate).
CertificateCheck CheckClientCertificate(const wxString& fileName, bool* issuerDiffers = nullptr);
// The same for DER bytes held in memory.
CertificateCheck CheckClientCertificateBytes(const std::vector<std::uint8_t>& der, bool* issuerDiffers = nullptr);

// Creates a self-signed RSA-2048 certificate with its key in `folder`: the
// certificate as DER and as PEM, the key as PKCS#8 DER (mode 0600; the folder
// is kept private to the user). True only when all three files were written;
// otherwise `failure`, when given, names the first file that was not and why.
bool CreateClientCertificate(const wxString& folder, const CertificateParams& params, wxString* failure = nullptr);

// The start-up's request: 365 days, a random serial, "QUorvelClient@<host>",
// "DE", "Here", "Quorvel", no pass phrase and the client's application URI.
CertificateParams StartUpCertificateParams();

// What the start-up found in the "Certificates" folder and what it did.
struct ClientCertificateStatus
{
    CertificateCheck check = CERTIFICATE_MISSING;
    bool keyFound = false;
    bool renewed = false;       // a new pair was asked for
    bool renewalFailed = false; // ... and could not be written
    wxString failure;           // which file and why, when it is known
};

// The start-up check: a certificate that is missing, unreadable, unparsable
// or expired, or a missing key, is replaced by a new pair made with
// StartUpCertificateParams(). The caller reports the result.
ClientCertificateStatus PrepareClientCertificate(const wxString& folder);

// Appends this computer's IPv4 addresses (up, not loopback) in dotted form and
// returns the number of entries in the list.
size_t GetLocalIPv4Addresses(std::vector<wxString>& addresses);

// The 4-byte form of a dotted address text: each of exactly four parts read as
// a decimal number keeps its low 8 bits, a part that is no number gives 255;
// a text without four parts gives 255.255.255.255.
std::vector<std::uint8_t> IPv4AddressBytes(const wxString& text);
