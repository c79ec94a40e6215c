#include "SmtpPeer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <wx/base64.h>

#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

using SteadyClock = std::chrono::steady_clock;

// Node starts in well under a second; a loaded CI machine gets ample room.
constexpr auto kStartTimeout = std::chrono::seconds(60);
constexpr auto kStopTimeout = std::chrono::seconds(20);

template <class T, void (*Free)(T*)>
struct OpenSslDeleter
{
    void operator()(T* object) const { Free(object); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CertificatePtr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, OpenSslDeleter<X509_EXTENSION, X509_EXTENSION_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;

void Require(bool ok, const char* what)
{
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

void AddExtension(X509* certificate, int nid, const std::string& value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str()));
    Require(extension && X509_add_ext(certificate, extension.get(), -1) == 1, "extension");
}

std::string MemoryText(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return std::string(data, static_cast<std::size_t>(length));
}

int MillisecondsLeft(SteadyClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Appends what the descriptor offers to `buffer`; false at its end, on an
// error or when the deadline passed first.
bool ReadSome(int fd, std::string& buffer, SteadyClock::time_point deadline)
{
    pollfd waiting{fd, POLLIN, 0};
    if (poll(&waiting, 1, MillisecondsLeft(deadline)) <= 0)
        return false;
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0)
        return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

// Waits until the process has ended or the deadline passed.
void WaitForExit(pid_t pid, SteadyClock::time_point deadline)
{
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0)
        return;
    pollfd waiting{pidfd, POLLIN, 0};
    poll(&waiting, 1, MillisecondsLeft(deadline));
    close(pidfd);
}

std::string Decode(const std::string& base64)
{
    if (base64 == "-")
        return {};
    const wxMemoryBuffer bytes = wxBase64Decode(base64.c_str());
    return std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
}

std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

void ParseLine(const std::string& line, SmtpRecord& record)
{
    const std::vector<std::string> w = Words(line);
    if (w.size() == 6 && w[0] == "AUTH")
        record.logins.push_back({w[1], w[2] == "1", Decode(w[3]), Decode(w[4]), w[5] == "1"});
    else if (w.size() == 6 && w[0] == "MAIL")
    {
        SmtpMail mail{w[1] == "1", Decode(w[2]), Decode(w[3]), {}, Decode(w[5])};
        std::istringstream recipients(w[4]);
        for (std::string recipient; std::getline(recipients, recipient, ',');)
            mail.recipients.push_back(Decode(recipient));
        record.mails.push_back(std::move(mail));
    }
}

const char* ModeWord(SmtpPeer::Mode mode)
{
    switch (mode)
    {
    case SmtpPeer::Mode::Plain:
        return "plain";
    case SmtpPeer::Mode::StartTls:
        return "starttls";
    case SmtpPeer::Mode::Smtps:
        return "smtps";
    }
    return "";
}

} // namespace

TestCertificate MakeTestCertificate(const std::vector<std::string>& hostNames,
                                    const std::vector<std::string>& ipAddresses)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    Require(key != nullptr, "key");
    CertificatePtr certificate(X509_new());
    Require(certificate && X509_set_version(certificate.get(), 2) == 1, "version");
    std::uint64_t serial = 0;
    Require(RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial) == 1, "serial");
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate.get()), (serial >> 1) | 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 24 * 3600);
    Require(X509_set_pubkey(certificate.get(), key.get()) == 1, "public key");
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Quorvel test mail server"), -1, -1, 0);
    Require(X509_set_issuer_name(certificate.get(), name) == 1, "issuer");

    std::string alternativeNames;
    for (const std::string& host : hostNames)
        alternativeNames += (alternativeNames.empty() ? "DNS:" : ",DNS:") + host;
    for (const std::string& address : ipAddresses)
        alternativeNames += (alternativeNames.empty() ? "IP:" : ",IP:") + address;
    AddExtension(certificate.get(), NID_subject_alt_name, alternativeNames);
    // Its own authority, so that the client can be told to trust it alone.
    AddExtension(certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(certificate.get(), NID_subject_key_identifier, "hash");
    Require(X509_sign(certificate.get(), key.get(), EVP_sha256()) > 0, "signature");

    BioPtr certificateBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    Require(PEM_write_bio_X509(certificateBio.get(), certificate.get()) == 1, "certificate PEM");
    Require(PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "key PEM");
    return {MemoryText(certificateBio.get()), MemoryText(keyBio.get())};
}

SmtpPeer::SmtpPeer(Mode mode, const TestCertificate& certificate, const std::string& user,
                   const std::string& password)
{
    const std::string certificateFile = (folder_ / "server_cert.pem").string();
    const std::string keyFile = (folder_ / "server_key.pem").string();
    const std::string errorFile = (folder_ / "peer.err").string();
    std::ofstream(certificateFile) << certificate.certificatePem;
    std::ofstream(keyFile) << certificate.keyPem;

    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make pipes for the SMTP peer");

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    const std::string script = std::string(QUORVEL_SMTP_PEER_DIR) + "/server.js";
    const char* arguments[] = {"node", script.c_str(), ModeWord(mode), certificateFile.c_str(), keyFile.c_str(),
                               nullptr};
    // The account travels in the environment, not on a command line others can read.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back("QUORVEL_PEER_USER=" + user);
    environment.push_back("QUORVEL_PEER_PASSWORD=" + password);
    std::vector<char*> environmentPointers;
    for (std::string& entry : environment)
        environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);

    const int spawned = posix_spawnp(&pid_, "node", &actions, nullptr, const_cast<char* const*>(arguments),
                                     environmentPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    input_ = input[1];
    output_ = output[0];
    if (spawned != 0)
    {
        pid_ = -1;
        throw std::runtime_error("cannot start node for the SMTP peer");
    }

    const auto deadline = SteadyClock::now() + kStartTimeout;
    std::string buffer;
    while (true)
    {
        const std::size_t end = buffer.find('\n');
        if (end != std::string::npos)
        {
            const std::string line = buffer.substr(0, end);
            buffer.erase(0, end + 1);
            if (line.rfind("READY ", 0) == 0)
            {
                port_ = std::stoi(line.substr(6));
                pending_ = buffer;
                return;
            }
            continue;
        }
        if (!ReadSome(output_, buffer, deadline))
            break;
    }
    Kill();
    throw std::runtime_error("the SMTP peer did not start (is tests/peers/smtp installed with npm ci?):\n" +
                             ErrorOutput());
}

SmtpPeer::~SmtpPeer()
{
    Kill();
}

SmtpRecord SmtpPeer::Finish()
{
    // Closing its input stops the server; it ends once the client is gone.
    close(input_);
    input_ = -1;
    const auto deadline = SteadyClock::now() + kStopTimeout;
    std::string output = pending_;
    while (ReadSome(output_, output, deadline))
    {
    }
    WaitForExit(pid_, deadline);
    Kill();

    SmtpRecord record;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        ParseLine(line, record);
    return record;
}

void SmtpPeer::Kill()
{
    if (pid_ > 0)
    {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == 0)
        {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
    }
    if (input_ >= 0)
        close(input_);
    if (output_ >= 0)
        close(output_);
    input_ = output_ = -1;
}

std::string SmtpPeer::ErrorOutput() const
{
    return ReadFileBytes(folder_ / "peer.err");
}
