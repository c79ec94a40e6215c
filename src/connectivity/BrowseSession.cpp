/*
 * Runs posted jobs one at a time on a worker thread. mutex_ guards jobs_ and stopping_, and wake_
 * tells the worker that one of them changed.
 */
#include "connectivity/BrowseSession.h"

#include "connectivity/ServerConnection.h"
#include "connectivity/TagBrowsing.h"

// thread_ is the last member declared, so the queue, flag and mutex exist before Run uses them.
BrowseSession::BrowseSession(const ServerData& server) : thread_([this, server] { Run(server); })
{
}

BrowseSession::~BrowseSession()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void BrowseSession::Post(Job job)
{
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void BrowseSession::Run(ServerData server)
{
    ServerConnection connection(server);
    TagBrowsing browsing(connection);
    for (;;) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_)
                return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released, so Post can queue more meanwhile.
        job(browsing);
    }
}
