/*
 * Runs a Node mail server as a child process and turns its line output into records that tests can
 * compare. The constructor writes the certificate files, starts the script and waits for the line
 * that carries the port. Finish stops the process and parses what it printed, so logins and mails
 * become available only then, and only once.
 */
#include "SmtpPeer.h"

#include <wx/base64.h>

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace
{

// Node starts in well under a second; a loaded CI machine gets ample room.
constexpr auto kStartTimeout = std::chrono::seconds(60);
// Covers the whole of Finish, including the wait for the client's connection to end.
constexpr auto kStopTimeout = std::chrono::seconds(20);

// A lone "-" stands for an empty field. Lines are split at blanks, so a truly empty field would
// vanish and shift the ones after it.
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

// Takes a line only if both its first word and its count of six words fit; others, such as the
// READY line, add nothing.
void ParseLine(const std::string& line, SmtpRecord& record)
{
    const std::vector<std::string> w = Words(line);
    if (w.size() == 6 && w[0] == "AUTH")
        record.logins.push_back({w[1], w[2] == "1", Decode(w[3]), Decode(w[4]), w[5] == "1"});
    else if (w.size() == 6 && w[0] == "MAIL")
    {
        SmtpMail mail{w[1] == "1", Decode(w[2]), Decode(w[3]), {}, Decode(w[5])};
        // Base64 has no comma, so the list can be split before its entries are decoded.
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
    // Reached only by a value outside the enumerators.
    return "";
}

} // namespace

SmtpPeer::SmtpPeer(Mode mode, const TestCertificate& certificate, const std::string& user,
                   const std::string& password)
{
    const std::string certificateFile = (folder_ / "server_cert.pem").string();
    const std::string keyFile = (folder_ / "server_key.pem").string();
    constexpr auto ownerOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    // Both files must exist before the process starts, since it receives their paths as arguments.
    WriteTestFile(certificateFile, certificate.pem, ownerOnly);
    WriteTestFile(keyFile, certificate.keyPem, ownerOnly);

    const std::string script = std::string(QUORVEL_SMTP_PEER_DIR) + "/server.js";
    process_.emplace(std::vector<std::string>{"node", script, ModeWord(mode), certificateFile, keyFile},
                     std::vector<std::string>{"QUORVEL_PEER_USER=" + user, "QUORVEL_PEER_PASSWORD=" + password},
                     folder_ / "peer.err");
    const std::string ready = process_->WaitForLine("READY ", PeerProcess::Clock::now() + kStartTimeout);
    if (!ready.empty())
    {
        // Skips the six characters of "READY ", so "READY 2525" gives port 2525.
        port_ = std::stoi(ready.substr(6));
        return;
    }
    // The process goes first, then its error output is read into the exception while the folder
    // still exists.
    process_.reset();
    throw std::runtime_error("the SMTP peer did not start (is tests/peers/smtp installed with npm ci?):\n" +
                             ErrorOutput());
}

// Members go in reverse order of declaration, so the process ends before its folder is removed.
SmtpPeer::~SmtpPeer() = default;

SmtpRecord SmtpPeer::Finish()
{
    // After the first call the process is gone, and a further call returns an empty record.
    if (!process_)
        return {};
    // Closing its input stops the server; it ends once the client is gone.
    const std::string output = process_->Finish(PeerProcess::Clock::now() + kStopTimeout).output;
    process_.reset();

    SmtpRecord record;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        ParseLine(line, record);
    return record;
}

std::string SmtpPeer::ErrorOutput() const
{
    return ReadFileBytes(folder_ / "peer.err");
}
