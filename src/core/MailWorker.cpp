#include "core/MailWorker.h"

MailWorker::~MailWorker()
{
    if (thread_.joinable())
        thread_.join();
}

bool MailWorker::Send(const wxString& recipients, const wxString& subject, const wxString& body,
                      const MailSettings& settings, Done done)
{
    std::lock_guard lock(mutex_);
    if (busy_)
        return false;
    // The previous thread has reported and is ending; joining it is immediate.
    if (thread_.joinable())
        thread_.join();
    busy_ = true;
    thread_ = std::thread([this, recipients, subject, body, settings, done = std::move(done)] {
        const MailOutcome outcome = SendMailWithOutcome(recipients, subject, body, settings);
        {
            // Free before the result is told, so whoever hears it may send again.
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        if (done)
            done(outcome);
    });
    return true;
}

bool MailWorker::IsBusy() const
{
    std::lock_guard lock(mutex_);
    return busy_;
}

MailWorker& ProgramMailWorker()
{
    static MailWorker worker;
    return worker;
}
