// The kept bytes' check on a thread of its own at the lowest priority, hashing block by block
// and giving up between blocks when it is stopped.
#include "logdata/kept_check.h"

#include "logdata/kept_index.h"
#include "logdata/log_file.h"
#include "platform/thread_priority.h"

namespace kurvilo {

KeptBytesCheck::KeptBytesCheck(const LogFile& log, std::uint64_t end) : reader_(log.second_reader()), end_(end) {
    thread_ = std::thread([this] {
        lower_this_thread_priority();
        hash_ = kept_bytes_hash(*reader_, end_, stop_).value_or(0);
        done_ = true;
    });
}

KeptBytesCheck::~KeptBytesCheck() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

std::optional<std::uint64_t> KeptBytesCheck::result() const {
    if (!done_) return std::nullopt;
    return hash_;
}

std::uint64_t KeptBytesCheck::wait() {
    if (thread_.joinable()) thread_.join();
    return hash_;
}

}  // namespace kurvilo
