#pragma once

#include "connectivity/ServerData.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TagBrowsing;

// A connection to a server for browsing, made, used and dropped on a thread
// of its own, so that a window never waits for the network. Jobs run in the
// order posted, each with the session's browsing; a job reports its result
// back itself (a window queues it to the GUI thread). Posting never waits.
class BrowseSession
{
public:
    using Job = std::function<void(TagBrowsing&)>;

    // Starts the thread, which connects first.
    explicit BrowseSession(const ServerData& server);
    // Drops the jobs not started, lets the running one finish, and joins.
    ~BrowseSession();
    BrowseSession(const BrowseSession&) = delete;
    BrowseSession& operator=(const BrowseSession&) = delete;

    void Post(Job job);

private:
    void Run(ServerData server);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::thread thread_;
};
