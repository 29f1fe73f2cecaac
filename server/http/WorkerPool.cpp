// A plain queue of connection jobs under one lock, with its length readable without the lock.
#include "server/http/WorkerPool.hpp"

namespace server {

// Threads sleep in work() until enqueue() adds a job or shutdown() sets the stop flag, and take
// jobs in arrival order, running them outside the lock. They leave only once the queue is empty,
// so shutdown() returns after the last job.
WorkerPool::WorkerPool(std::size_t threads) {
    threads_.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        queued_.store(jobs_.size(), std::memory_order_relaxed);
    }
    ready_.notify_one();
}

void WorkerPool::shutdown() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) {
        // The destructor repeats shutdown() after an explicit call; threads joined then are
        // skipped here.
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WorkerPool::work() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // A stop with two jobs queued still runs both.
            if (jobs_.empty()) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
            queued_.store(jobs_.size(), std::memory_order_relaxed);
        }
        job();
    }
}

} // namespace server
