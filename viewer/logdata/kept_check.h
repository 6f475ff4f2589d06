// The check of a grown log's kept bytes, on a thread of low priority after the first picture
// is drawn from its kept index: the picture may be stale until it ends, and is drawn afresh when
// the bytes differ. The thread reads through a reader of its own, so nothing it reads is freed
// by the window thread, whatever that closes meanwhile.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

namespace kurvilo {

class LogFile;

class KeptBytesCheck {
public:
    // Starts hashing log's first end bytes (made on the window thread).
    KeptBytesCheck(const LogFile& log, std::uint64_t end);
    // Stops the hashing and waits for the thread.
    ~KeptBytesCheck();
    KeptBytesCheck(const KeptBytesCheck&) = delete;
    KeptBytesCheck& operator=(const KeptBytesCheck&) = delete;

    std::uint64_t end() const { return end_; }
    // None while it runs; then the hash (0 when the bytes could not all be read).
    std::optional<std::uint64_t> result() const;
    // Waits for the end and gives the hash.
    std::uint64_t wait();

private:
    std::unique_ptr<LogFile> reader_;
    std::uint64_t end_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::uint64_t hash_ = 0;  // written by the thread before done_
    std::thread thread_;
};

}  // namespace kurvilo
