#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A self-signed RSA certificate with its key, made for one test: a test
// server's certificate (application URI, DNS localhost, IP 127.0.0.1) or one
// with a chosen validity window.
struct TestCertificate
{
    std::vector<std::uint8_t> der;
    std::vector<std::uint8_t> keyDer; // PKCS#8
    std::string pem;
    std::string keyPem;
};

// Valid from `notBefore` to `notAfter` seconds relative to now.
TestCertificate MakeTestCertificate(const std::string& commonName, const std::string& applicationUri,
                                    long notBefore = -3600, long notAfter = 30L * 86400);

// Writes bytes to a file with the given mode (keys: 0600).
void WriteTestFile(const std::filesystem::path& file, const std::string& bytes, std::filesystem::perms mode);
void WriteTestFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                   std::filesystem::perms mode);

// Base64 of bytes, as a server record keeps certificates.
std::string ToBase64(const std::vector<std::uint8_t>& bytes);
