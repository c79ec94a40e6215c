/*
 * Sends one mail over SMTP with libcurl and puts the result into words. SendMailWithOutcome checks
 * the inputs, builds the option texts, the recipient list and the complete message, then sets the
 * options and runs a blocking transfer, during which MailReadCallback feeds the message out of a
 * MailUpload. A libcurl code is stored negated in the result, beside the codes for faults found
 * before the transfer; MailResultText and MailFailureText depend on that sign.
 */
#include "core/SendMail.h"

#include "core/AppContext.h"
#include "core/FolderRegistry.h"
#include "core/MD5.h"
#include "core/MailMessage.h"

#include <curl/curl.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace
{

// A mail server that stops answering must not hold the GUI thread for
// libcurl's default of five minutes.
constexpr long kConnectTimeoutSeconds = 20;
// Covers the whole transfer, connecting included: when the connection takes 15 seconds, 45 remain
// for the dialogue and the upload.
constexpr long kTransferTimeoutSeconds = 60;

constexpr const char* kCaFileName = "mail_cert.pem";

// Splits at each LF and keeps empty entries: a text ending in LF yields a last empty recipient,
// which the address check then refuses. An empty text gives an empty list, not one empty entry, so
// CheckInputs can tell "no recipients" from "invalid recipient".
std::vector<wxString> SplitRecipients(const wxString& recipients)
{
    std::vector<wxString> list;
    if (recipients.empty())
        return list;
    list.emplace_back();
    for (const wxUniChar c : recipients)
    {
        if (c == '\n')
            list.emplace_back();
        else
            list.back() += c;
    }
    return list;
}

// Returns the first fault found, so the order of the tests decides which message the user gets
// when several inputs are wrong.
MailResult CheckInputs(const std::vector<wxString>& recipients, const MailSettings& settings)
{
    if (settings.sender.empty())
        return MailNoSender;
    if (recipients.empty())
        return MailNoRecipients;
    if (!std::all_of(recipients.begin(), recipients.end(), IsValidEmail))
        return MailInvalidRecipient;
    if (settings.server.empty())
        return MailNoServer;
    // A relay that takes mail without a login needs neither user nor password.
    const bool loginAsked = settings.authentication != 0 || (settings.security != 0 && !settings.user.empty());
    if (loginAsked && settings.user.empty())
        return MailNoUser;
    // A missing password counts only with security on, since SetTransferOptions sends no login
    // without it. Authentication 2 with security 0, a user and no password therefore passes.
    if (loginAsked && settings.password.empty() && settings.security != 0)
        return MailNoPassword;
    return MailSuccess;
}

// The authority file of the installation, when there is one.
std::string MailCaFile()
{
    // An empty result, for want of the folder or the file, leaves CURLOPT_CAINFO unset, and
    // libcurl then uses its default authorities.
    const wxString folder = AppContext::Get()->GetFolders()->GetPath("Certificates");
    if (folder.empty())
        return {};
    const wxString file = wxFileName(folder, kCaFileName).GetFullPath();
    return wxFileExists(file) ? std::string(file.fn_str()) : std::string();
}

// The language of the application's current locale, if it has one.
std::string MailLanguage()
{
    const wxLocale* locale = wxGetLocale();
    return locale ? MailLanguageTag(locale->GetCanonicalName()) : std::string();
}

const char* LoginOptions(int authentication)
{
    switch (authentication)
    {
    // With null the login option is not set, and libcurl picks a mechanism from those the server
    // offers.
    case 0:
        return nullptr;
    case 1:
        return "AUTH=PLAIN";
    case 2:
        return "AUTH=LOGIN";
    case 3:
        return "AUTH=GSSAPI";
    default:
        return "AUTH=NTLM";
    }
}

struct CurlGlobal
{
    CurlGlobal() { curl_global_init(CURL_GLOBAL_ALL); }
    ~CurlGlobal() { curl_global_cleanup(); }
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;
};

// Overloaded on the pointer type, so that one deleter serves both the transfer handle and the
// recipient list.
struct CurlDeleter
{
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// The texts handed to libcurl must live until the transfer ends.
struct TransferTexts
{
    std::string url;
    std::string user;
    std::string password;
    std::string from;
    std::string caFile;
};

// Every option of one transfer, in the order the server meets them.
void SetTransferOptions(CURL* handle, const MailSettings& settings, const TransferTexts& texts,
                        curl_slist* recipients, MailUpload& upload)
{
    curl_easy_setopt(handle, CURLOPT_URL, texts.url.c_str());
    // Keeps libcurl from using signals for its time-outs; they do not suit a program with several
    // threads, and MailWorker sends from a thread of its own.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);

    // Security 0 stays in plain text. With 1 the connection starts plain and must be upgraded to
    // TLS, or the transfer fails. Any other value goes with the smtps scheme chosen in
    // SendMailWithOutcome, where TLS starts with the connection itself; the two choices must be
    // changed together.
    const long useTls = settings.security == 0 ? CURLUSESSL_NONE
                        : settings.security == 1 ? CURLUSESSL_ALL
                                                 : CURLUSESSL_CONTROL;
    curl_easy_setopt(handle, CURLOPT_USE_SSL, useTls);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host being connected to.
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!texts.caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, texts.caFile.c_str());

    // Without TLS there is no login: the password would cross the network in
    // the clear. Without a user there is none either: the relay takes the mail
    // as it is.
    if (settings.security != 0 && !settings.user.empty())
    {
        curl_easy_setopt(handle, CURLOPT_USERNAME, texts.user.c_str());
        curl_easy_setopt(handle, CURLOPT_PASSWORD, texts.password.c_str());
        if (const char* options = LoginOptions(settings.authentication))
            curl_easy_setopt(handle, CURLOPT_LOGIN_OPTIONS, options);
    }

    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, texts.from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, &MailReadCallback);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    // Makes the transfer a mail to be sent, whose text libcurl pulls through the read callback.
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
}

} // namespace

wxString MailResultText(MailResult code)
{
    switch (code)
    {
    case MailSuccess:
        return _("Success");
    case MailNoSender:
        return _("The sender email cannot be empty");
    case MailNoRecipients:
        return _("There are no recipients");
    case MailInvalidRecipient:
        return _("At least one recipient is invalid");
    case MailNoServer:
        return _("The server address is not specified");
    case MailNoUser:
        return _("SMTP user cannot be empty");
    case MailNoPassword:
        return _("SMTP password cannot be empty");
    case MailNoHandle:
        return _("Could not get a handle");
    default:
        break;
    }
    // Only codes libcurl defines name a CURLcode; it has its own text for each.
    if (code < 0 && code > -static_cast<MailResult>(CURL_LAST))
        return wxString::FromUTF8(curl_easy_strerror(static_cast<CURLcode>(-code)));
    // Reached by numbers that neither the switch nor libcurl knows, so the user at least sees the
    // number.
    return wxString::Format(_("Unknown error %i"), code);
}

MailResult SendMail(const wxString& recipients, const wxString& subject, const wxString& body,
                    const MailSettings& settings)
{
    return SendMailWithOutcome(recipients, subject, body, settings).result;
}

MailOutcome SendMailWithOutcome(const wxString& recipients, const wxString& subject, const wxString& body,
                                const MailSettings& settings)
{
    const std::vector<wxString> recipientList = SplitRecipients(recipients);
    if (const MailResult fault = CheckInputs(recipientList, settings); fault != MailSuccess)
        return {fault};

    // Declared before the handle and the recipient list so that it is destroyed after them:
    // libcurl's global cleanup must come after its other calls.
    CurlGlobal global;
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle)
        return {MailNoHandle};

    // The sender is not held to the address pattern, but a line break in it
    // must not reach the SMTP dialogue or the headers.
    const wxString sender = WithoutLineBreaks(settings.sender);
    TransferTexts texts;
    texts.url = wxString::Format("%s://%s:%i/", settings.security == 1 || settings.security == 0 ? "smtp" : "smtps",
                                 settings.server, settings.port)
                    .utf8_string();
    texts.user = settings.user.utf8_string();
    texts.password = settings.password.utf8_string();
    texts.from = ("<" + sender + ">").utf8_string();
    texts.caFile = MailCaFile();

    std::unique_ptr<curl_slist, CurlDeleter> recipientSlist;
    for (const wxString& recipient : recipientList)
    {
        curl_slist* extended = curl_slist_append(recipientSlist.get(), ("<" + recipient + ">").utf8_str());
        if (!extended)
            return {-static_cast<MailResult>(CURLE_OUT_OF_MEMORY)};
        // The append returns the head of the list, which is the same pointer from the second
        // recipient on. A reset without this release would free the list just extended. When the
        // append fails, the old list is still owned here and is freed on return.
        recipientSlist.release();
        recipientSlist.reset(extended);
    }

    // The SMTP user name doubles as the display name, and the sender without line breaks serves
    // both the envelope and the "From" header.
    MailContent content{sender, settings.user, recipientList, subject, body};
    MailUpload upload{ComposeMailMessage(content, {FormatMailDate(std::time(nullptr)), MakeUniqueId(), MailLanguage()}),
                      0};
    SetTransferOptions(handle.get(), settings, texts, recipientSlist.get(), upload);

    MailOutcome outcome;
    outcome.result = -static_cast<MailResult>(curl_easy_perform(handle.get()));
    // Only these codes can end a transfer before a connection stood; a
    // time-out may come before or after, which the connection's port tells.
    const auto code = static_cast<CURLcode>(-outcome.result);
    // Starts at 0, so a port that could not be read counts as no connection: a time-out with port
    // 0 gives connected false, one with port 50312 gives true.
    long localPort = 0;
    long systemError = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_LOCAL_PORT, &localPort);
    curl_easy_getinfo(handle.get(), CURLINFO_OS_ERRNO, &systemError);
    if (code == CURLE_OPERATION_TIMEDOUT)
        outcome.connected = localPort > 0;
    else
        outcome.connected = code != CURLE_COULDNT_CONNECT && code != CURLE_COULDNT_RESOLVE_HOST;
    outcome.systemError = static_cast<int>(systemError);
    return outcome;
}

wxString MailFailureText(const MailOutcome& outcome, const MailSettings& settings)
{
    if (outcome.result >= 0)
        return MailResultText(outcome.result);
    const wxString where = wxString::Format(_("Server %s, port %i: "), settings.server, settings.port);
    const auto code = static_cast<CURLcode>(-outcome.result);
    if (code == CURLE_COULDNT_RESOLVE_HOST)
        return where + _("no computer of that name was found.");
    // An unconnected outcome of SendMailWithOutcome does not get past this block: its code is a
    // time-out or CURLE_COULDNT_CONNECT, as a failed name look-up has returned above. That lets
    // the texts further down say that the connection was made.
    if (!outcome.connected) {
        // The system may give up before libcurl's own limit; the code is then
        // CURLE_COULDNT_CONNECT, and only the system error shows that it was a time-out.
        if (code == CURLE_OPERATION_TIMEDOUT || outcome.systemError == ETIMEDOUT)
            return where + _("the connection timed out.");
        if (outcome.systemError == ECONNREFUSED)
            return where + _("the connection was refused.");
        if (code == CURLE_COULDNT_CONNECT)
            return where + wxString::Format(_("the connection could not be made (%s)."),
                                            outcome.systemError ? wxString(std::strerror(outcome.systemError))
                                                                : MailResultText(outcome.result));
    }
    if (code == CURLE_OPERATION_TIMEDOUT)
        return where + _("the connection was made, then the server stopped answering (timed out).");
    return where + wxString::Format(_("the connection was made, then the mail failed: %s"),
                                    MailResultText(outcome.result));
}

// Called repeatedly by libcurl, with the position carrying over between calls. A text of 100000
// bytes and room for 65536 gives 65536, then 34464, then 0, which ends the upload.
std::size_t MailReadCallback(char* buffer, std::size_t size, std::size_t count, void* data)
{
    auto* upload = static_cast<MailUpload*>(data);
    const std::size_t room = size * count;
    if (room == 0 || upload->position >= upload->text.size())
        return 0;
    const std::size_t length = std::min(room, upload->text.size() - upload->position);
    std::memcpy(buffer, upload->text.data() + upload->position, length);
    upload->position += length;
    return length;
}
