/*
 * Fetches small texts and files over https with libcurl, limiting a text's size and hashing a file
 * as its bytes arrive. FetchText and DownloadFile each wrap their own consumer in a Sink and hand
 * it to Transfer, which blocks until the one transfer ends. Meanwhile curl calls OnData and
 * OnProgress, which reach the consumer and the caller's control through the Sink pointer. A
 * consumer that returns false ends the transfer as WriteFailed, which each caller then words for
 * its own case.
 */
#include "app/HttpsDownload.h"

#include "core/MD5.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <wx/intl.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>

namespace
{
bool IsHttps(const std::string& url)
{
    return url.size() > 8 && wxString(url.substr(0, 8)).Lower() == "https://";
}

// The received bytes' digest, as the version file names it.
class Digest
{
public:
    explicit Digest(ChecksumKind kind)
    {
        // A null sha_ stands for MD5 in the other methods, so a kind other than Sha256 would be
        // hashed as MD5; DownloadFile turns None away beforehand.
        if (kind == ChecksumKind::Sha256)
        {
            sha_.reset(EVP_MD_CTX_new());
            EVP_DigestInit_ex(sha_.get(), EVP_sha256(), nullptr);
        }
    }
    void Update(const char* bytes, std::size_t length)
    {
        if (sha_)
            EVP_DigestUpdate(sha_.get(), bytes, length);
        else
            md5_.Update(bytes, length);
    }
    // Call it once, after the last Update: finalising ends the SHA-256 context.
    std::string Hex()
    {
        if (!sha_)
            return md5_.HexDigest();
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned length = 0;
        EVP_DigestFinal_ex(sha_.get(), digest, &length);
        static const char digits[] = "0123456789abcdef";
        std::string hex;
        for (unsigned i = 0; i < length; ++i)
        {
            // The high half of the byte comes first: 0xAF gives "af".
            hex += digits[digest[i] >> 4];
            hex += digits[digest[i] & 15];
        }
        return hex;
    }

private:
    struct Free
    {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };
    MD5 md5_;
    std::unique_ptr<EVP_MD_CTX, Free> sha_;
};

// Where a transfer's bytes go.
struct Sink
{
    std::function<bool(const char*, std::size_t)> write;
    DownloadControl* control = nullptr;
};

// curl delivers a body in pieces of varying size, so a consumer must carry its own state from call
// to call.
std::size_t OnData(char* data, std::size_t size, std::size_t count, void* target)
{
    auto* sink = static_cast<Sink*>(target);
    const std::size_t length = size * count;
    return sink->write(data, length) ? length : 0; // 0 ends the transfer with a write error
}

int OnProgress(void* target, curl_off_t expected, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* sink = static_cast<Sink*>(target);
    // A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which Transfer reports as
    // Cancelled. A cancel thus takes effect at curl's next progress call, not at once.
    if (sink->control->cancel)
        return 1;
    if (sink->control->progress)
        sink->control->progress(received, expected);
    return 0;
}

DownloadResult Transfer(const std::string& url, Sink& sink, const DownloadOptions& options)
{
    if (!IsHttps(url))
        return {DownloadStatus::NotHttps, _("Only https addresses are used for updates.")};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    if (!handle)
        return {DownloadStatus::Failed, _("Could not get a handle")};
    CURL* curl = handle.get();
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // The check above sees only the first address; these two options hold curl to https there and
    // on each of the up to five redirects.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
    // Without this an error page sent with status 404 would count as a successful body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps curl from using signals for its timeouts, which do not go together with worker
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // There is no limit on the total time, so a large file may take long as long as bytes keep
    // coming.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnData);
    // Only the address is stored; the Sink lives in the caller's frame, which outlasts the
    // blocking transfer.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    // curl leaves progress calls off by default, and without them a cancel would go unnoticed.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, (std::string("Quorvel/") + programVersionText).c_str());

    const CURLcode code = curl_easy_perform(curl);
    switch (code)
    {
    case CURLE_OK:
        return {DownloadStatus::Done, {}};
    case CURLE_ABORTED_BY_CALLBACK:
        return {DownloadStatus::Cancelled, _("The transfer was cancelled.")};
    case CURLE_WRITE_ERROR:
        // The detail stays empty because only the caller knows what its consumer refused.
        return {DownloadStatus::WriteFailed, {}};
    default:
        // curl does not fill the error buffer for every failure; the general text for the code
        // then stands in.
        return {DownloadStatus::Failed, wxString::FromUTF8(*error ? error : curl_easy_strerror(code))};
    }
}
}

void PrepareHttps()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

DownloadResult FetchText(const std::string& url, wxString& text, DownloadControl& control,
                         const DownloadOptions& options)
{
    std::string body;
    Sink sink{[&](const char* bytes, std::size_t length) {
                  // Tested before appending, so the body never outgrows the limit; exactly
                  // maxTextBytes bytes are still accepted.
                  if (body.size() + length > options.maxTextBytes)
                      return false;
                  body.append(bytes, length);
                  return true;
              },
              &control};
    DownloadResult result = Transfer(url, sink, options);
    if (result.status == DownloadStatus::WriteFailed)
        return {DownloadStatus::TooLarge, _("The file is larger than expected.")};
    // On any failure the caller's text keeps its old value.
    if (result.ok())
        text = wxString::FromUTF8(body.data(), body.size());
    return result;
}

DownloadResult DownloadFile(const std::string& url, const std::filesystem::path& target, const std::string& checksum,
                            ChecksumKind kind, DownloadControl& control, const DownloadOptions& options)
{
    // Both refusals come before the file is opened, so they neither create nor truncate a partial
    // file.
    if (kind == ChecksumKind::None)
        return {DownloadStatus::NoChecksum, _("The update site gives no checksum to verify the file against.")};
    if (!IsHttps(url))
        return {DownloadStatus::NotHttps, _("Only https addresses are used for updates.")};

    // The partial file lies beside the target, so the later rename stays within one folder.
    std::filesystem::path part = target;
    part += ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (!file)
        return {DownloadStatus::WriteFailed, wxString::Format(_("Cannot write %s"), part.string())};
    Digest digest(kind);
    Sink sink{[&](const char* bytes, std::size_t length) {
                  digest.Update(bytes, length);
                  return std::fwrite(bytes, 1, length, file) == length;
              },
              &control};
    DownloadResult result = Transfer(url, sink, options);
    // Whatever came before, the file must reach the disk whole to count.
    const bool closed = std::fflush(file) == 0 && std::ferror(file) == 0;
    // A statement of its own, so the file is closed even when the flush failed, and before it is
    // renamed or removed.
    const bool closedToo = std::fclose(file) == 0;
    if (result.ok() && !(closed && closedToo))
        result = {DownloadStatus::WriteFailed, {}};
    if (result.status == DownloadStatus::WriteFailed && result.detail.empty())
        result.detail = wxString::Format(_("Cannot write %s"), part.string());
    // The comparison is exact: a SHA-256 checksum must come as lower-case hex digits.
    if (result.ok() && digest.Hex() != checksum)
        result = {DownloadStatus::ChecksumMismatch, _("File was downloaded, but the signature does not match")};

    std::error_code ignored;
    if (result.ok())
    {
        std::error_code renamed;
        // Replaces an existing target in one step, so the target is never seen half written.
        std::filesystem::rename(part, target, renamed);
        if (renamed)
            result = {DownloadStatus::WriteFailed, wxString::FromUTF8(renamed.message())};
    }
    // An error in removing is dropped so that the first failure is the one reported.
    if (!result.ok())
        std::filesystem::remove(part, ignored);
    return result;
}
