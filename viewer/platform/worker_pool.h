// A fixed set of worker threads that lives as long as the window: the chart hands them pieces
// of work and takes the results in its own order, so no drawing waits for a whole batch and
// no thread is started per drawing.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kurvilo {

// The cores this process may run on (fewer than the machine's under taskset); at least 1.
unsigned usable_cores();

class WorkerPool {
public:
    // Task of a worker: gets the worker's number, below size().
    using Task = std::function<void(unsigned worker)>;

    // Starts up to threads workers; with none to be had, submitted tasks run at once on the
    // caller's thread as worker 0.
    explicit WorkerPool(unsigned threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Workers (1 when tasks run on the caller's thread).
    unsigned size() const;
    // Tasks run in the order given, each on the first free worker.
    void submit(Task task);
    // The same for several tasks handed out at once: the workers are woken together rather
    // than one after another.
    void submit_all(std::vector<Task> tasks);

private:
    void work(unsigned worker);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace kurvilo
