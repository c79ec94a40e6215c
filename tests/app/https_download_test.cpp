/*
 * Exercises FetchText and DownloadFile against a test HTTPS server and checks the returned status
 * together with what is left on disk. The fixture serves a fixed table of answers and passes the
 * server's CA file in the options, so that certificate checks succeed unless a test replaces that
 * file. Each download gets the expected checksum and its kind beforehand, and the outcome is
 * judged by comparing the target folder with the installer bytes held in memory. DownloadControl
 * links the caller with a running transfer: progress reports come out through it and a cancel
 * request goes in.
 */
#include "app/HttpsDownload.h"

#include "HttpsPeer.h"
#include "core/MD5.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <csignal>
#include <filesystem>

#include <sys/resource.h>

namespace
{
namespace fs = std::filesystem;

// EVP_Digest sets length to 32 for SHA-256, and each byte becomes two lowercase hex digits with a
// leading zero where needed (10 gives "0a"), so the result has 64 characters.
std::string Sha256(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    for (unsigned i = 0; i < length; ++i)
        hex += wxString::Format("%02x", digest[i]).ToStdString();
    return hex;
}

// An installer of a few hundred KiB, so that it arrives in many pieces.
std::string Installer()
{
    std::string bytes;
    // The values run from 0 to 250 and repeat every 251 bytes, because 7 and 251 share no factor:
    // 0, 7, 14 and so on, with byte 36 giving 252 % 251 = 1. A piece that is lost or written at
    // the wrong place therefore shows up in a comparison, unless the shift is a multiple of 251.
    for (int i = 0; i < 300000; ++i)
        bytes += static_cast<char>(i * 7 % 251);
    return bytes;
}

struct DownloadFixture : testing::Test
{
    DownloadFixture() { PrepareHttps(); }

    // Members are initialised in the order they are declared, and later ones use earlier ones: the
    // peer's table needs the installer, the options need the peer's CA file, and the target needs
    // the folder. Keep this order.
    const std::string installer = Installer();
    // Each path maps to a status code, a body, a redirect target and a flag that is set only for
    // the path used by the cancel test. Paths that are not listed serve as the "not found" cases.
    HttpsPeer peer{{
        {"/Quorvel.txt", {200, "Quorvel|10300|setup.exe\n", "", false}},
        {"/setup.exe", {200, installer, "", false}},
        {"/stalls.exe", {200, installer, "", true}},
        {"/moved.exe", {302, "", "/setup.exe", false}},
        {"/plain.exe", {302, "", "http://127.0.0.1:1/setup.exe", false}},
    }};
    DownloadOptions options{peer.CaFile()};
    DownloadControl control;
    TempDir folder;
    fs::path target = folder / "setup.exe";

    // Nothing in the target folder: no installer, no partial file.
    bool FolderIsEmpty() const { return fs::is_empty(folder.Path()); }
};

TEST_F(DownloadFixture, TheVersionFileIsFetchedAsText)
{
    wxString text;
    ASSERT_TRUE(FetchText(peer.Url("/Quorvel.txt"), text, control, options).ok());
    EXPECT_EQ(text, "Quorvel|10300|setup.exe\n");

    const DownloadResult missing = FetchText(peer.Url("/nothing.txt"), text, control, options);
    EXPECT_EQ(missing.status, DownloadStatus::Failed);
    EXPECT_NE(missing.detail.Find("404"), wxNOT_FOUND) << missing.detail;

    // The body has 300000 bytes, far above this limit of 1000, so the fetch has to end with its
    // own status and not with a shortened text.
    DownloadOptions small = options;
    small.maxTextBytes = 1000;
    EXPECT_EQ(FetchText(peer.Url("/setup.exe"), text, control, small).status, DownloadStatus::TooLarge);

    // An empty PEM file holds no CA certificate, so the peer's certificate cannot be verified
    // although the address and the path are right.
    DownloadOptions trustNobody;
    trustNobody.caFile = (folder / "empty.pem").string();
    WriteTestFile(trustNobody.caFile, std::string(), fs::perms::owner_read);
    EXPECT_EQ(FetchText(peer.Url("/Quorvel.txt"), text, control, trustNobody).status, DownloadStatus::Failed)
        << "an unverified server is refused";
}

TEST_F(DownloadFixture, AVerifiedInstallerArrivesWholeUnderItsName)
{
    std::int64_t lastReceived = 0, expected = 0;
    // The lambda captures locals by reference and stays in control for the second download too, so
    // both variables must outlive every DownloadFile call in this test.
    control.progress = [&](std::int64_t received, std::int64_t total) {
        lastReceived = received;
        expected = total;
    };
    const DownloadResult sha = DownloadFile(peer.Url("/setup.exe"), target, Sha256(installer), ChecksumKind::Sha256,
                                            control, options);
    ASSERT_TRUE(sha.ok()) << sha.detail;
    EXPECT_EQ(ReadFileBytes(target), installer);
    EXPECT_EQ(lastReceived, static_cast<std::int64_t>(installer.size()));
    EXPECT_EQ(expected, static_cast<std::int64_t>(installer.size()));
    // Exactly one entry may remain: a partial file left under another name would make this 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);

    // MD5 where the site gives only that; a redirect within https is followed.
    fs::remove(target);
    const DownloadResult md5 = DownloadFile(peer.Url("/moved.exe"), target, MD5(installer).HexDigest(),
                                            ChecksumKind::Md5, control, options);
    ASSERT_TRUE(md5.ok()) << md5.detail;
    EXPECT_EQ(ReadFileBytes(target), installer);
}

TEST_F(DownloadFixture, EveryFailureLeavesNoFileBehind)
{
    const std::string good = Sha256(installer);
    struct Case
    {
        const char* name;
        std::string url;
        std::string checksum;
        ChecksumKind kind;
        DownloadStatus status;
    };
    // All cases share one target, so the folder has to be empty again after each of them; a
    // leftover would also fail the cases that follow.
    for (const Case& c : std::initializer_list<Case>{
             {"not found", peer.Url("/missing.exe"), good, ChecksumKind::Sha256, DownloadStatus::Failed},
             {"checksum mismatch", peer.Url("/setup.exe"), std::string(64, '0'), ChecksumKind::Sha256,
              DownloadStatus::ChecksumMismatch},
             {"redirect to plain http", peer.Url("/plain.exe"), good, ChecksumKind::Sha256, DownloadStatus::Failed},
             {"plain http address", "http://127.0.0.1:1/setup.exe", good, ChecksumKind::Sha256,
              DownloadStatus::NotHttps},
             {"no checksum", peer.Url("/setup.exe"), "", ChecksumKind::None, DownloadStatus::NoChecksum},
         })
    {
        SCOPED_TRACE(c.name);
        const DownloadResult result = DownloadFile(c.url, target, c.checksum, c.kind, control, options);
        EXPECT_EQ(result.status, c.status) << result.detail;
        EXPECT_FALSE(result.detail.empty());
        EXPECT_TRUE(FolderIsEmpty());
    }
    // "/setup.exe" on the peer is named by two cases, the mismatch and the missing checksum. A
    // count of 1 shows that a download without a checksum is refused before any request is sent.
    const std::vector<std::string> requests = peer.Finish();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/setup.exe"), 1) << "only the mismatch fetched it";
}

TEST_F(DownloadFixture, CancelInTheMiddleRemovesThePartialFile)
{
    // Waiting for received > 0 makes sure that the transfer has begun, so this covers a cancel in
    // the middle and not one before the first byte.
    control.progress = [&](std::int64_t received, std::int64_t) {
        if (received > 0)
            control.cancel = true; // as the Cancel button does, from another thread
    };
    const DownloadResult result =
        DownloadFile(peer.Url("/stalls.exe"), target, Sha256(installer), ChecksumKind::Sha256, control, options);
    EXPECT_EQ(result.status, DownloadStatus::Cancelled);
    EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(DownloadFixture, AnUnwritableTargetIsAWriteErrorAndAnOldFileStays)
{
    // Neither "no" nor "such" exists. The empty folder afterwards shows that the download does not
    // create missing parent folders either.
    const DownloadResult missingFolder = DownloadFile(peer.Url("/setup.exe"), folder / "no" / "such" / "setup.exe",
                                                      Sha256(installer), ChecksumKind::Sha256, control, options);
    EXPECT_EQ(missingFolder.status, DownloadStatus::WriteFailed);
    EXPECT_TRUE(FolderIsEmpty());

    // The target exists before a download that fails its checksum. Its old content must survive,
    // so new bytes may take the target's name only after the checksum has matched.
    WriteTestFile(target, std::string("old installer"), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(DownloadFile(peer.Url("/setup.exe"), target, std::string(64, '0'), ChecksumKind::Sha256, control,
                           options)
                  .status,
              DownloadStatus::ChecksumMismatch);
    EXPECT_EQ(ReadFileBytes(target), "old installer") << "a failed download replaces nothing";
}

TEST_F(DownloadFixture, AWriteThatFailsHalfWayIsAWriteErrorWithNoPartialFile)
{
    // The file may grow to a third of the installer: the next write fails
    // (EFBIG) as on a full disk. Each test runs in a process of its own, and
    // the limit is lifted again before any other file is written.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. With the signal ignored,
    // the write returns an error that the download can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = previous;
    // 300000 / 3 allows 100000 bytes. Only the soft limit is lowered; the hard limit stays as it
    // was, so the process may raise the soft one again afterwards.
    small.rlim_cur = installer.size() / 3;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const DownloadResult result =
        DownloadFile(peer.Url("/setup.exe"), target, Sha256(installer), ChecksumKind::Sha256, control, options);
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result.status, DownloadStatus::WriteFailed) << result.detail;
    EXPECT_TRUE(FolderIsEmpty());
}
}
