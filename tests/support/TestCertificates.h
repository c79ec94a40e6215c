#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A self-signed certificate with its private key, made for one test run.
struct TestCertificate
{
    std::vector<std::uint8_t> der;
    std::vector<std::uint8_t> keyDer; // PKCS#8
    std::string pem;
    std::string keyPem; // PKCS#8, unencrypted
};

// An OPC UA application's certificate (RSA 2048, an end entity for server and
// client use) whose alternative names are the application URI, DNS localhost
// and IP 127.0.0.1; valid from `notBefore` to `notAfter` seconds from now.
TestCertificate MakeTestCertificate(const std::string& commonName, const std::string& applicationUri,
                                    long notBefore = -3600, long notAfter = 30L * 86400);

// A TLS server's certificate (P-256 key, valid from an hour ago for a day)
// that is its own authority, so that a client can be told to trust it alone;
// its alternative names are the given host names and IP addresses.
TestCertificate MakeTlsTestCertificate(const std::vector<std::string>& hostNames,
                                       const std::vector<std::string>& ipAddresses);

// Base64 of bytes, as a server record keeps certificates.
std::string ToBase64(const std::vector<std::uint8_t>& bytes);
