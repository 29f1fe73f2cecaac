// The worker threads of GuardedHttpServer, handed to the HTTP library as its task queue; one
// job is one client connection. It also tells a connection that sits idle between requests
// whether others are waiting for a worker, so idle clients cannot starve busy ones.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class WorkerPool final : public httplib::TaskQueue {
public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool() override;
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void enqueue(std::function<void()> job) override;
    // Runs the jobs already queued, then joins the threads.
    void shutdown() override;
    bool othersWaiting() const { return queued_.load(std::memory_order_relaxed) > 0; }

private:
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::atomic<std::size_t> queued_{0};
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace server
