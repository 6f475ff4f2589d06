// The worker pool: a queue under one lock, workers that sleep until a task comes, and the
// count of usable cores from the process's affinity where the platform tells it.
#include "platform/worker_pool.h"

#include <algorithm>
#include <system_error>

#ifdef __linux__
#include <sched.h>
#endif

namespace kurvilo {

unsigned usable_cores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

WorkerPool::WorkerPool(unsigned threads) {
    for (unsigned k = 0; k < threads; ++k) {
        try {
            threads_.emplace_back(&WorkerPool::work, this, k);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the others share the work
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

unsigned WorkerPool::size() const { return std::max<unsigned>(1, static_cast<unsigned>(threads_.size())); }

void WorkerPool::submit(Task task) {
    if (threads_.empty()) {
        task(0);
        return;
    }
    bool was_empty = false;
    {
        const std::lock_guard lock(mutex_);
        was_empty = tasks_.empty();
        tasks_.push_back(std::move(task));
    }
    // A worker that takes a task wakes the next while more wait, so that the submitter pays
    // for one wake-up however many tasks it hands out at once.
    if (was_empty) wake_.notify_one();
}

void WorkerPool::submit_all(std::vector<Task> tasks) {
    if (threads_.empty() || tasks.size() < 2) {
        for (Task& task : tasks) submit(std::move(task));
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        for (Task& task : tasks) tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void WorkerPool::work(unsigned worker) {
    for (;;) {
        Task task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
            if (!tasks_.empty()) wake_.notify_one();
        }
        task(worker);
    }
}

}  // namespace kurvilo
