#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

class wxFileInputStream;
struct evp_md_ctx_st;

// The MD5 message digest (RFC 1321) of bytes fed in pieces: from memory, a C
// file or a file input stream. The object is open until its digest is first
// asked for; from then on it is finished, further feeding is ignored and the
// same digest is returned again.
class MD5
{
public:
    using Digest = std::array<std::uint8_t, 16>;

    MD5();
    explicit MD5(const std::string& text);
    explicit MD5(const char* text);
    MD5(const void* bytes, std::size_t length);
    // Reads the file to its end; nothing is fed for a null handle.
    explicit MD5(std::FILE* file);
    // Reads the stream to its end; nothing is fed when its file is not open.
    explicit MD5(wxFileInputStream& stream);

    MD5(const MD5& other);
    MD5& operator=(const MD5& other);
    MD5(MD5&&) noexcept;
    MD5& operator=(MD5&&) noexcept;
    ~MD5();

    void Update(const void* bytes, std::size_t length);
    void Update(const std::string& text);
    void Update(const char* text);
    // Files and streams are read in chunks of 16 KiB until their end is
    // reported; a read error also ends the reading, and the digest then covers
    // the bytes read before it.
    void Update(std::FILE* file);
    void Update(wxFileInputStream& stream);

    // The 16 digest bytes.
    Digest GetDigest();
    // The digest as 32 hexadecimal digits, two per byte in byte order.
    std::string HexDigest(bool upper = false);

    static constexpr std::size_t kChunkSize = 16384;

private:
    void Finalize();

    struct ContextDeleter
    {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
    bool finalized_ = false;
    Digest digest_{};
};

// A new identifier shaped like a GUID (36 characters, lower-case hexadecimal
// digits in the groups 8-4-4-4-12): the MD5 of the maker's name, the current
// time and fresh random bytes, so that identifiers made in the same second
// still differ. Used as the "Message-ID" of a mail.
std::string MakeUniqueId();
