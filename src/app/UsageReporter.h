#pragma once

#include "app/UsageReport.h"

#include <wx/datetime.h>

#include <functional>
#include <memory>

class CredentialStore;
class MailWorker;
class MessageList;
class wxConfigBase;

// Runs the hourly usage-report check without blocking the GUI thread: a due
// report goes to the mail worker, and its outcome comes back through `post`
// to the GUI thread, where the date is written and the line added to the
// output list. One report at a time: a check while a send runs does nothing.
class UsageReporter
{
public:
    // Queues a call to the GUI thread (the program: wxTheApp->CallAfter).
    using PostToGui = std::function<void(std::function<void()>)>;
    using Today = std::function<wxDateTime()>;

    UsageReporter(wxConfigBase& config, CredentialStore& credentials, MailWorker& mailer, MessageList* messages,
                  PostToGui post, Today today);

    // The check; on the GUI thread. True when a report went to the worker.
    bool CheckAndSend();

private:
    wxConfigBase& config_;
    CredentialStore& credentials_;
    MailWorker& mailer_;
    MessageList* messages_;
    PostToGui post_;
    Today today_;
    // An outcome that arrives after the reporter went is dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The main frame's hourly call: the program's reporter over the application
// context's settings, the user's credential store, the program's mail worker
// and the output list, answering through the application's queue.
void SendUsageReport();
