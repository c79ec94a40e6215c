/*
 * Runs the usage-report check and hands a due mail to the mail worker. When the send ends, the
 * worker's callback only queues a second call, which records the result and adds the output line.
 * The settings and the message list are therefore used in CheckAndSend and in that queued call,
 * not in the worker's callback itself.
 */
#include "app/UsageReporter.h"

#include "core/AppContext.h"
#include "core/ConfigManager.h"
#include "core/MailWorker.h"
#include "core/MessageList.h"
#include "platform/CredentialStore.h"

#include <wx/app.h>

UsageReporter::UsageReporter(wxConfigBase& config, CredentialStore& credentials, MailWorker& mailer,
                             MessageList* messages, PostToGui post, Today today)
    : config_(config), credentials_(credentials), mailer_(mailer), messages_(messages), post_(std::move(post)),
      today_(std::move(today))
{
}

bool UsageReporter::CheckAndSend()
{
    if (mailer_.IsBusy())
        return false;
    const std::optional<UsageReportMail> mail = DueUsageReport(config_, credentials_, today_());
    if (!mail)
        return false;
    // The weak pointer does not keep the reporter alive; it expires when `alive_` is destroyed
    // with it.
    std::weak_ptr<int> alive = alive_;
    return mailer_.Send(mail->recipients, mail->subject, mail->body, mail->account,
                        // The worker holds its own copy of how to post: the
                        // reporter may be gone by the time the send ends.
                        [this, alive, post = post_, account = mail->account](const MailOutcome& sent) {
                            post([this, alive, sent, account] {
                                // This check must come before any use of a member, because `this`
                                // may dangle by the time the queued call runs.
                                if (!alive.lock())
                                    return;
                                const UsageReportOutcome outcome =
                                    RecordUsageReportResult(config_, sent, account, today_());
                                AddOutputLine(messages_, outcome.line, outcome.level);
                            });
                        });
}

void SendUsageReport()
{
    // The reporter keeps a reference to this store. Being constructed first, the store is
    // destroyed after it.
    static std::unique_ptr<CredentialStore> credentials = MakeUserCredentialStore("Dravik-Works", "Quorvel");
    AppContext* context = AppContext::Get();
    // The settings and message list are bound on the first call and kept for later ones, so both
    // must outlive the reporter.
    static UsageReporter reporter(
        *context->GetConfig(), *credentials, ProgramMailWorker(), context->GetMessageList(),
        [](std::function<void()> call) {
            if (wxTheApp) // none once the program is ending: the outcome is dropped
                wxTheApp->CallAfter(std::move(call));
        }, [] { return wxDateTime::Now(); });
    reporter.CheckAndSend();
}
