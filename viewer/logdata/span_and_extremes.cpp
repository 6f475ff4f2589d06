// The row pass of the range scan. A read always begins right after a line end, so a file split
// after line ends gives parts whose reads are exactly the reads of one pass from the start;
// each part is scanned on a thread of its own and the results are merged in file order
// (minimum, maximum and the span do not depend on the order; the index parts are appended).
#include "logdata/span_and_extremes.h"

#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "logdata/row_parse.h"
#include "logdata/row_summary.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kurvilo {

namespace {

// The shortest real row, "1.1.2013;0:0:0" with its line feed, has 15 characters; anything
// shorter, blank lines among them, is passed over.
constexpr std::size_t shortest_row = 13;

// Below this size one thread reads faster than several can start (a thread starts in well
// under a millisecond; 4 MB take some ten on one).
constexpr std::uint64_t parallel_from_size = std::uint64_t{4} << 20;
constexpr unsigned most_threads = 16;
// Each part takes this share of the bytes still unassigned for each thread, and at least the
// smallest share of all of them: the last parts, taken once most threads are done, are short,
// so that the threads end close together.
constexpr unsigned rest_share_per_thread = 2;
constexpr unsigned smallest_share_per_thread = 16;

struct Part {
    std::uint64_t begin;
    std::uint64_t end;  // where the next part begins; UINT64_MAX for the last
};

struct PartResult {
    RowScan found;
    RowIndex index;
};

// The extremes take the cells the scan reads a number from, invalid ones left out.
void take_values(const std::vector<float>& singles, const std::vector<unsigned char>& flags, RowScan& found) {
    for (std::size_t c = 0; c < singles.size(); ++c) {
        if ((flags[c] & cell_has_value) == 0) continue;
        const float value = singles[c];
        // inf, and numbers beyond single precision such as 1e39, are gaps in the curves; as
        // extremes they would leave no finite scale for the whole log.
        if (!std::isfinite(value)) continue;
        found.any_value = true;
        if (value < found.minimum) found.minimum = value;
        if (value > found.maximum) found.maximum = value;
    }
}

// Every read of the part in file order: the index takes them all, the extremes only the rows.
// A row whose date or time cannot be read is passed over: its values could not be placed
// on the time axis, and counting it would put the recording's start at 1970.
// Every cell is read once, for the summaries beside the index and for the extremes.
void scan_part(LogFile& reader, Part part, bool with_header, int channel_count, char separator, PartResult& out) {
    out.index.start(separator, channel_count);
    reader.seek(part.begin);
    // The part ends right after a line end: its reads need no byte beyond it.
    if (part.end != UINT64_MAX) reader.read_no_further_than(part.end);
    if (with_header) {
        const LineRead header = reader.read_line();
        if (header.reached_end) return;
        out.index.add(header, row_instant(header.text, separator), nullptr);
    }
    RowScan& found = out.found;
    std::vector<double> values;
    std::vector<unsigned char> flags;
    std::vector<float> singles;
    for (;;) {
        if (reader.position() >= part.end) break;
        const LineRead read = reader.read_line();
        if (read.reached_end) break;
        const RowInstants instants = row_instants(read.text, separator);
        const bool is_row = read.length >= shortest_row && instants.translated.has_value();
        if (!is_row && !instants.plain) {
            out.index.add(read, instants.plain, nullptr);
            continue;
        }
        read_row_values(read.text, separator, channel_count, values, flags, &singles);
        const RowValues row{values, flags};
        out.index.add(read, instants.plain, &row);
        if (!is_row) continue;
        if (*instants.translated > found.last) found.last = *instants.translated;
        if (*instants.translated < found.first) found.first = *instants.translated;
        take_values(singles, flags, found);
        ++found.rows;
    }
}

// Where the parts of the bytes from begin to size should begin for this many threads, shares
// that shrink towards the end.
std::vector<std::uint64_t> part_targets(std::uint64_t begin, std::uint64_t size, unsigned threads) {
    std::vector<std::uint64_t> targets;
    if (threads <= 1 || size <= begin) return targets;
    const std::uint64_t smallest = std::max<std::uint64_t>((size - begin) / (threads * smallest_share_per_thread), 1);
    for (std::uint64_t at = begin;;) {
        at += std::max((size - at) / (threads * rest_share_per_thread), smallest);
        if (at >= size) return targets;
        targets.push_back(at);
    }
}

// Where a part that should begin at target begins: right after the first line end at or after
// it; UINT64_MAX when none comes before the last byte (the part before it then runs to the end).
std::uint64_t part_start(LogFile& reader, std::uint64_t target, std::uint64_t size) {
    // Lines are short: a small read mostly finds the line end.
    std::array<char, 4096> bytes;
    for (std::uint64_t at = target; at < size;) {
        const std::size_t got = reader.read_bytes(at, bytes.data(), bytes.size());
        if (got == 0) break;
        if (const void* end = std::memchr(bytes.data(), reader.line_end(), got)) {
            const std::uint64_t found = at + static_cast<std::uint64_t>(static_cast<const char*>(end) - bytes.data());
            return found + 1 < size ? found + 1 : UINT64_MAX;
        }
        at += got;
    }
    return UINT64_MAX;
}

void merge(const RowScan& part, RowScan& into) {
    into.first = std::min(into.first, part.first);
    into.last = std::max(into.last, part.last);
    if (part.minimum < into.minimum) into.minimum = part.minimum;
    if (part.maximum > into.maximum) into.maximum = part.maximum;
    into.rows += part.rows;
    into.any_value = into.any_value || part.any_value;
}

// The helpers end within a fraction of a millisecond of this thread, sooner than a sleeping
// thread is woken: it looks a little while before it sleeps. Taking the lock at the end lets the
// last helper leave it, and the condition variable, before they go.
void wait_for_helpers(const std::atomic<unsigned>& running, std::mutex& mutex, std::condition_variable& all_done) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    while (running.load() != 0 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    std::unique_lock lock(mutex);
    all_done.wait(lock, [&] { return running.load() == 0; });
}

// The parts from begin to the end of the file, read on threads threads (this one among them,
// the others from the log's scan pool), in file order; the file's first part with the header
// when begin is the file's start. There are several parts for each thread, each taken by the
// next thread free, so that a thread that starts late or is slowed down by other work takes
// fewer. Each worker takes its kept part reader, made here before they start but with its buffer
// set up by its first read on that worker, so that the buffers are not all set up here one after
// another, and a later scan of appended rows finds them set up. This thread does meanwhile, with the number of parts, before its first
// part and once the others have been set going.
using Meanwhile = std::function<void(std::size_t parts)>;
std::vector<PartResult> scan_parts(LogFile& log, std::uint64_t begin, unsigned threads, int channel_count,
                                   char separator, const Meanwhile& meanwhile = {}) {
    threads = std::max(threads, 1u);
    const std::uint64_t size = log.file_size();
    const std::vector<std::uint64_t> targets = part_targets(begin, size, threads);
    const std::size_t parts = targets.size() + 1;
    std::vector<PartResult> results(parts);
    std::atomic<std::size_t> next_part{0};
    // Each thread finds where the parts it takes begin and end, so that the split costs no time
    // before the threads start. A part that no line end begins stays empty.
    auto scan_next_parts = [&](LogFile& reader) {
        for (std::size_t i = next_part++; i < parts; i = next_part++) {
            const Part part{i == 0 ? begin : part_start(reader, targets[i - 1], size),
                            i + 1 < parts ? part_start(reader, targets[i], size) : UINT64_MAX};
            if (part.begin < part.end)
                scan_part(reader, part, i == 0 && begin == 0, channel_count, separator, results[i]);
        }
    };
    const unsigned helpers = static_cast<unsigned>(std::min<std::size_t>(threads, parts)) - 1;
    if (helpers > 0) {
        WorkerPool& pool = log.scan_pool(helpers);
        log.make_part_readers(pool.size() + 1);
        std::mutex mutex;
        std::condition_variable all_done;
        std::atomic<unsigned> running{helpers};  // changed only under the lock
        const WorkerPool::Task helper = [&](unsigned worker) {
            scan_next_parts(log.part_reader(worker + 1));
            const std::lock_guard lock(mutex);
            if (running.fetch_sub(1) == 1) all_done.notify_one();
        };
        pool.submit_all(std::vector<WorkerPool::Task>(helpers, helper));
        if (meanwhile) meanwhile(parts);
        scan_next_parts(log);
        wait_for_helpers(running, mutex, all_done);
    } else {
        if (meanwhile) meanwhile(parts);
        scan_next_parts(log);
    }
    return results;
}

// Room in index for the parts' indexes from first on, so that appending them moves nothing.
void reserve_for_parts(RowIndex& index, const std::vector<PartResult>& results, std::size_t first) {
    std::vector<const RowIndex*> parts;
    for (std::size_t i = first; i < results.size(); ++i) parts.push_back(&results[i].index);
    index.reserve_for(parts);
}

}  // namespace

// Each part's index is let go once it is appended, so that the parts and the whole they make
// are not held twice over.
RowScan scan_rows(LogFile& log, int channel_count, char separator, unsigned threads) {
    RowIndex& index = log.row_index();
    index = RowIndex();  // built anew: the old one need not stay beside the new parts
    std::vector<PartResult> results = scan_parts(log, 0, threads, channel_count, separator);
    RowScan found;
    index = std::move(results[0].index);
    reserve_for_parts(index, results, 1);
    for (std::size_t i = 0; i < results.size(); ++i) {
        merge(results[i].found, found);
        if (i == 0) continue;
        index.append(results[i].index);
        results[i].index = RowIndex();
    }
    index.finish(log);
    log.rewind();
    return found;
}

void scan_rest(LogFile& log, int channel_count, char separator, RowScan& found) {
    RowIndex& index = log.row_index();
    const std::uint64_t begin = index.indexed_end();
    const std::uint64_t bytes = log.file_size() - std::min(begin, log.file_size());
    const unsigned threads = scan_threads_for(bytes);
    std::vector<PartResult> results = scan_parts(log, begin, threads, channel_count, separator,
                                                 [&](std::size_t parts) { index.ready_room_for_bytes(bytes, parts); });
    reserve_for_parts(index, results, 0);
    for (PartResult& rest : results) {
        merge(rest.found, found);
        if (results.size() == 1)
            index.read_on_with(rest.index);
        else
            index.append(rest.index);
        rest.index = RowIndex();
    }
    index.finish(log);
    log.rewind();
}

unsigned scan_threads_for(std::uint64_t bytes) {
    if (bytes < parallel_from_size) return 1;
    return std::min(usable_cores(), most_threads);
}

}  // namespace kurvilo
