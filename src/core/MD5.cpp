/*
 * Computes MD5 digests through OpenSSL's EVP interface and makes identifiers from them. The
 * constructors that take input first delegate to the default one, which creates the context, and
 * then feed it; every Update overload ends in the pointer-and-length one. The first request for a
 * digest runs Finalize, which stores the result and frees the context. Where no context could be
 * made, feeding does nothing and the digest keeps its initial zero bytes.
 */
#include "core/MD5.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <wx/wfstream.h>

namespace
{

EVP_MD_CTX* NewContext()
{
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context || EVP_DigestInit_ex(context, EVP_md5(), nullptr) != 1)
    {
        // EVP_MD_CTX_free accepts null, so one branch serves both failures.
        EVP_MD_CTX_free(context);
        return nullptr;
    }
    return context;
}

EVP_MD_CTX* CopyContext(const EVP_MD_CTX* source)
{
    if (!source)
        return nullptr;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    if (!context || EVP_MD_CTX_copy_ex(context, source) != 1)
    {
        EVP_MD_CTX_free(context);
        return nullptr;
    }
    return context;
}

} // namespace

void MD5::ContextDeleter::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

MD5::MD5() : context_(NewContext()) {}

MD5::MD5(const std::string& text) : MD5()
{
    Update(text);
}

MD5::MD5(const char* text) : MD5()
{
    Update(text);
}

MD5::MD5(const void* bytes, std::size_t length) : MD5()
{
    Update(bytes, length);
}

MD5::MD5(std::FILE* file) : MD5()
{
    Update(file);
}

MD5::MD5(wxFileInputStream& stream) : MD5()
{
    Update(stream);
}

// The copy takes over the running state, and the two objects can then be fed separately. A
// finished source has no context left, so its stored digest is what counts.
MD5::MD5(const MD5& other)
    : context_(CopyContext(other.context_.get())), finalized_(other.finalized_), digest_(other.digest_)
{
}

MD5& MD5::operator=(const MD5& other)
{
    if (this != &other)
    {
        context_.reset(CopyContext(other.context_.get()));
        finalized_ = other.finalized_;
        digest_ = other.digest_;
    }
    return *this;
}

MD5::MD5(MD5&&) noexcept = default;
MD5& MD5::operator=(MD5&&) noexcept = default;
MD5::~MD5() = default;

void MD5::Update(const void* bytes, std::size_t length)
{
    // The file and stream readers rely on the zero-length check, since their last read may bring
    // nothing.
    if (finalized_ || length == 0 || !context_)
        return;
    EVP_DigestUpdate(context_.get(), bytes, length);
}

void MD5::Update(const std::string& text)
{
    Update(text.data(), text.size());
}

void MD5::Update(const char* text)
{
    // Counts up to the terminating zero, which is not fed; text with zeros inside needs the
    // std::string or the pointer-and-length overload.
    if (text)
        Update(text, std::char_traits<char>::length(text));
}

void MD5::Update(std::FILE* file)
{
    if (!file)
        return;
    std::vector<unsigned char> chunk(kChunkSize);
    // Reading starts at the file's present position. A short read is still fed before the flags
    // are tested again: 20,000 bytes arrive as 16,384 and 3,616.
    while (!std::feof(file) && !std::ferror(file))
    {
        const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), file);
        Update(chunk.data(), read);
    }
}

void MD5::Update(wxFileInputStream& stream)
{
    if (!stream.IsOk())
        return;
    std::vector<unsigned char> chunk(kChunkSize);
    // The stream reports its end (or a read error) through its error state
    // after the read that hit it.
    while (stream.GetLastError() == wxSTREAM_NO_ERROR)
    {
        stream.Read(chunk.data(), chunk.size());
        Update(chunk.data(), stream.LastRead());
    }
}

void MD5::Finalize()
{
    if (finalized_)
        return;
    // A context can be finished only once, so the flag makes later calls return early and leave
    // digest_ as it is.
    finalized_ = true;
    unsigned int length = 0;
    if (context_)
        EVP_DigestFinal_ex(context_.get(), digest_.data(), &length);
    context_.reset();
}

MD5::Digest MD5::GetDigest()
{
    Finalize();
    return digest_;
}

std::string MD5::HexDigest(bool upper)
{
    Finalize();
    const char* const digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(digest_.size() * 2);
    for (const std::uint8_t byte : digest_)
    {
        // High half first: the byte 0x3F gives "3f".
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::string MakeUniqueId()
{
    // The atomic increment gives threads that call at the same time different serials.
    static std::atomic<std::uint64_t> counter{0};

    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto milliseconds = std::chrono::duration_cast<std::chrono::seconds>(now).count() * 1000;

    MD5 md5(std::string("Dravik-Works") + std::to_string(milliseconds));
    // The time alone repeats within a second and between two processes; the
    // counter keeps this process's identifiers apart even when no random bytes
    // could be had.
    const std::uint64_t serial = counter.fetch_add(1);
    md5.Update(&serial, sizeof serial);
    unsigned char random[16] = {};
    if (RAND_bytes(random, sizeof random) == 1)
        md5.Update(random, sizeof random);

    const MD5::Digest digest = md5.GetDigest();
    unsigned int words[8];
    // Byte pairs form 16-bit words, low byte first: 0x12, 0x34 print as "3412". The groups take 2,
    // 1, 1, 1 and 3 words, and 32 digits, 4 hyphens and the terminating zero need 37 of the 40
    // characters.
    for (int k = 0; k < 8; ++k)
        words[k] = static_cast<unsigned int>(digest[2 * k] | (digest[2 * k + 1] << 8));
    char text[40];
    std::snprintf(text, sizeof text, "%04x%04x-%04x-%04x-%04x-%04x%04x%04x", words[0], words[1], words[2],
                  words[3], words[4], words[5], words[6], words[7]);
    return text;
}
