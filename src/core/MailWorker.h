#pragma once

#include "core/SendMail.h"

#include <functional>
#include <mutex>
#include <thread>

// Sends mails one at a time on a thread of its own, so that no window waits
// for an SMTP server. The program keeps one (ProgramMailWorker), shared by
// the usage report and the Preferences test mail.
class MailWorker
{
public:
    // Called on the worker thread when the send has ended. A caller that
    // shows the result queues it to the GUI thread from here.
    using Done = std::function<void(const MailOutcome&)>;

    MailWorker() = default;
    // Waits for a send still running (at the end of the process only).
    ~MailWorker();
    MailWorker(const MailWorker&) = delete;
    MailWorker& operator=(const MailWorker&) = delete;

    // Starts the send and returns true; false, doing nothing, while an
    // earlier send is still running.
    bool Send(const wxString& recipients, const wxString& subject, const wxString& body,
              const MailSettings& settings, Done done);
    bool IsBusy() const;

private:
    mutable std::mutex mutex_;
    bool busy_ = false;
    std::thread thread_;
};

// The program's one mail worker, made on first use.
MailWorker& ProgramMailWorker();
