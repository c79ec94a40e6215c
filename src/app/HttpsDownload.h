#pragma once

#include "app/VersionFile.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

// Transfers of the update check over libcurl, run on a worker thread. HTTPS
// only: an address of any other scheme is refused before a connection, and a
// redirect may lead only to another https address. The server's certificate
// and name are always verified.

struct DownloadOptions
{
    std::string caFile;           // trust only this file's authorities; empty: the system's
    long connectTimeoutSeconds = 20;
    long stallSeconds = 60;       // a transfer slower than 1 byte/s for this long fails
    std::size_t maxTextBytes = 1 << 20; // version file and release notes
};

// Shared between the worker and the window that shows the transfer.
struct DownloadControl
{
    std::atomic<bool> cancel{false};
    // Bytes received and expected so far (expected 0 while unknown); called
    // on the worker thread.
    std::function<void(std::int64_t received, std::int64_t expected)> progress;
};

enum class DownloadStatus
{
    Done,
    NotHttps,          // the address is not an https address
    Failed,            // connection, TLS, HTTP status 400 or more, redirect to another scheme
    Cancelled,
    WriteFailed,       // the file could not be created or written completely
    TooLarge,          // a text beyond maxTextBytes
    NoChecksum,        // nothing to verify the installer against: not downloaded
    ChecksumMismatch,  // the received bytes differ from the published digest
};

struct DownloadResult
{
    DownloadStatus status = DownloadStatus::Failed;
    wxString detail; // what went wrong, for the user
    bool ok() const { return status == DownloadStatus::Done; }
};

// Sets up the transfer library once; call on the GUI thread before the first
// worker starts.
void PrepareHttps();

// Fetches a small text (UTF-8) into `text`.
DownloadResult FetchText(const std::string& url, wxString& text, DownloadControl& control,
                         const DownloadOptions& options = {});

// Streams the body into "<target>.part" (every write checked), verifies it
// against `checksum` of `kind` (SHA-256 or MD5), and only then renames it to
// `target`. On any failure, cancel or mismatch the partial file is removed
// and `target` is left as it was. A missing checksum refuses the download.
DownloadResult DownloadFile(const std::string& url, const std::filesystem::path& target, const std::string& checksum,
                            ChecksumKind kind, DownloadControl& control, const DownloadOptions& options = {});
