// Writing and checking the kept index: a magic text, then a header with the log's path, size,
// time and channels, the scan's results and the index's numbers and array sizes under a
// checksum, then the arrays, each under a checksum of its own, so that a cut or altered file
// reads as none. The fingerprints inside the index tell a grown log from a rewritten one.
#include "logdata/kept_index.h"

#include "logdata/kept_index_layout.h"
#include "logdata/log_file.h"
#include "logdata/row_index.h"
#include "base/local_time.h"
#include "platform/binary_file.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/private_folder.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

namespace kurvilo {

namespace {

// The kept file's version, raised whenever what it holds, or how a log reads, changes: files of
// other versions are passed over. 006: instants in microseconds; 007: each channel's extremes
// over the whole log.
constexpr char kept_index_version[3] = {'0', '0', '7'};
constexpr char magic[8] = {'K', 'V', 'I', 'D', 'X', kept_index_version[0], kept_index_version[1],
                           kept_index_version[2]};
// The most a kept file may take, as a share of its log.
constexpr double most_share = 0.02;
// The header holds the log's path and a few numbers; anything longer is not a kept file.
constexpr std::uint64_t most_header_bytes = std::uint64_t{1} << 20;
// Before the header: the magic text and the header's size; after it: its checksum.
constexpr std::uint64_t header_at = sizeof magic + 8;

std::uint64_t fnv1a(std::string_view data) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : data) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The header of the kept file, its checksum checked; none for a file that has no sound one.
std::optional<std::string> kept_header(BinaryFile& file) {
    char start[header_at];
    if (file.read_at(0, start, sizeof start) != sizeof start || std::memcmp(start, magic, sizeof magic) != 0)
        return std::nullopt;
    std::uint64_t size = 0;
    std::memcpy(&size, start + sizeof magic, sizeof size);
    if (size > most_header_bytes) return std::nullopt;
    std::string header(static_cast<std::size_t>(size), '\0');
    std::uint64_t checksum = 0;
    if (file.read_at(header_at, header.data(), header.size()) != header.size() ||
        file.read_at(header_at + size, reinterpret_cast<char*>(&checksum), sizeof checksum) != sizeof checksum ||
        bytes_checksum(header) != checksum)
        return std::nullopt;
    return header;
}

bool write_all(std::FILE* out, std::string_view bytes) {
    return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
}

// Which version of which file the log is.
struct LogStamp {
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
};

std::optional<LogStamp> stamp_of(LogFile& log) {
    const auto times = file_times(log.path());
    if (!times) return std::nullopt;
    return LogStamp{log.file_size(), times->device, times->inode, times->modified_ns, times->changed_ns};
}

void put_stamp(ByteWriter& out, const LogStamp& stamp) {
    out.put(stamp.size);
    out.put(stamp.device);
    out.put(stamp.inode);
    out.put(stamp.modified_ns);
    out.put(stamp.changed_ns);
}

bool get_stamp(ByteReader& in, LogStamp& stamp) {
    return in.get(stamp.size) && in.get(stamp.device) && in.get(stamp.inode) && in.get(stamp.modified_ns) &&
           in.get(stamp.changed_ns);
}

// The scan's results field by field: a bool comes back only as 0 or 1, and the bounds only in
// an order a scan leaves them.
void put_found(ByteWriter& out, const RowScan& found) {
    out.put(found.first);
    out.put(found.last);
    out.put(found.minimum);
    out.put(found.maximum);
    out.put(static_cast<std::int64_t>(found.rows));
    out.put(static_cast<std::uint8_t>(found.any_value ? 1 : 0));
}

bool get_found(ByteReader& in, RowScan& found) {
    std::int64_t rows = 0;
    std::uint8_t any_value = 0;
    if (!in.get(found.first) || !in.get(found.last) || !in.get(found.minimum) || !in.get(found.maximum) ||
        !in.get(rows) || !in.get(any_value))
        return false;
    if (any_value > 1 || rows <= 0 || rows > std::numeric_limits<long>::max() || found.first > found.last ||
        !std::isfinite(found.minimum) || !std::isfinite(found.maximum) ||
        (any_value == 1 && found.minimum > found.maximum))
        return false;
    found.rows = static_cast<long>(rows);
    found.any_value = any_value == 1;
    return true;
}

// In whole seconds: a zone's offsets change on whole seconds.
std::int64_t utc_offset_at(std::int64_t t) { return local_seconds(local_time_of(Instant(t))) - t; }

// The time zone the instants were made in, over the log's span: its UTC offset at the start
// and each change of it with the second it happens, so that two zones with the same offsets
// there (UTC and London in winter) read the same instants, and any other difference tells.
std::uint64_t zone_fingerprint(Instant first_instant, Instant last_instant) {
    const std::int64_t first = whole_seconds(first_instant), last = whole_seconds(last_instant);
    // A quarter of a day finds every change; a span of centuries is looked at in fewer steps.
    constexpr std::int64_t finest_step = 6 * 3600;
    constexpr std::int64_t most_steps = 40000;
    const std::int64_t step = std::max(finest_step, (last - first) / most_steps + 1);
    std::uint64_t hash = fnv1a("zone");
    const auto mix = [&hash](std::int64_t value) {
        hash = fnv1a(std::string_view(reinterpret_cast<const char*>(&value), sizeof value)) ^ (hash * 1099511628211ull);
    };
    std::int64_t offset = utc_offset_at(first);
    mix(offset);
    for (std::int64_t t = first; t < last; t += step) {
        const std::int64_t next = std::min(last, t + step);
        const std::int64_t later = utc_offset_at(next);
        if (later == offset) continue;
        std::int64_t before = t, after = next;  // the change lies after before, at or before after
        while (after - before > 1) {
            const std::int64_t middle = before + (after - before) / 2;
            (utc_offset_at(middle) == offset ? before : after) = middle;
        }
        mix(after);
        mix(later);
        offset = later;
    }
    return hash;
}

constexpr std::uint64_t hash_block = std::uint64_t{4} << 20;

std::size_t hash_blocks_to(std::uint64_t end) { return static_cast<std::size_t>((end + hash_block - 1) / hash_block); }

// The hash of block i of the log's bytes up to end, as bytes_checksum gives it, its pieces read
// through a small buffer so that no thread holds a block's bytes; false when it could not be
// read whole.
bool hash_block_of(LogFile& log, std::size_t i, std::uint64_t end, std::vector<std::uint64_t>& pieces,
                   std::uint64_t& hash) {
    const std::uint64_t at = i * hash_block;
    const std::uint64_t size = std::min(hash_block, end - at);
    const auto read = [&log](std::uint64_t from, char* into, std::size_t n) { return log.read_bytes(from, into, n); };
    pieces.clear();
    bool whole = true;
    for (std::uint64_t within = 0; within < size; within += checksum_piece) {
        const std::optional<std::uint64_t> piece =
            read_piece_checksum(read, at + within, static_cast<std::size_t>(std::min<std::uint64_t>(checksum_piece, size - within)));
        if (!piece) whole = false;
        pieces.push_back(piece.value_or(0));
    }
    hash = folded_checksum(size, pieces);
    return whole;
}

std::uint64_t hash_of_blocks(const std::vector<std::uint64_t>& hashes) {
    return bytes_checksum(std::string_view(reinterpret_cast<const char*>(hashes.data()), hashes.size() * 8));
}

// kept_bytes_hash on the log's scan threads, for the kept file being written.
std::uint64_t content_hash(LogFile& log, std::uint64_t end) {
    const std::size_t blocks = hash_blocks_to(end);
    std::vector<std::uint64_t> hashes(blocks);
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    const auto hash_blocks = [&] {
        std::vector<std::uint64_t> pieces;
        for (std::size_t i = next++; i < blocks; i = next++) {
            if (!hash_block_of(log, i, end, pieces, hashes[i])) failed = true;
        }
    };
    const unsigned threads = scan_threads_for(end);
    if (threads > 1) {
        WorkerPool& pool = log.scan_pool(threads - 1);
        std::mutex mutex;
        std::condition_variable all_done;
        unsigned running = threads - 1;
        pool.submit_all(std::vector<WorkerPool::Task>(threads - 1, [&](unsigned) {
            hash_blocks();
            const std::lock_guard lock(mutex);
            if (--running == 0) all_done.notify_one();
        }));
        hash_blocks();
        std::unique_lock lock(mutex);
        all_done.wait(lock, [&] { return running == 0; });
    } else {
        hash_blocks();
    }
    if (failed) return 0;
    return hash_of_blocks(hashes);
}

}  // namespace

std::optional<std::string> kept_index_path(const std::string& log_path) {
    // Only a folder no one else can write to: a planted link there could redirect the writing.
    const std::optional<std::string> folder = private_kept_folder(true);
    if (!folder) return std::nullopt;
    char name[64];
    std::snprintf(name, sizeof name, "index-%016llx.kvi", static_cast<unsigned long long>(fnv1a(log_path)));
    return join_path(*folder, name);
}

std::optional<std::uint64_t> kept_bytes_hash(LogFile& reader, std::uint64_t end, const std::atomic<bool>& stop) {
    const std::size_t blocks = hash_blocks_to(end);
    std::vector<std::uint64_t> hashes(blocks);
    std::vector<std::uint64_t> pieces;
    for (std::size_t i = 0; i < blocks; ++i) {
        if (stop) return std::nullopt;
        if (!hash_block_of(reader, i, end, pieces, hashes[i])) return 0;
    }
    return hash_of_blocks(hashes);
}

std::optional<RowScan> take_kept_index(LogFile& log, const std::string& kept_path, int channel_count,
                                       char separator) {
    const std::shared_ptr<BinaryFile> file = BinaryFile::open(kept_path);
    if (!file) return std::nullopt;
    const std::optional<std::string> header = kept_header(*file);
    if (!header) return std::nullopt;

    ByteReader reader(*header, file, header_at + header->size() + 8);
    std::string path;
    LogStamp kept;
    std::uint64_t zone = 0;
    std::uint64_t kept_content = 0;
    int channels = 0;
    char kept_separator = 0;
    RowScan found;
    if (!reader.get_text(path) || !get_stamp(reader, kept) || !reader.get(zone) || !reader.get(kept_content) ||
        !reader.get(channels) || !reader.get(kept_separator) || !get_found(reader, found))
        return std::nullopt;
    const auto now = stamp_of(log);
    if (!now || path != log.path() || channels != channel_count || kept_separator != separator) return std::nullopt;
    // The same file, and instants made in a zone with the same offsets over the log's span.
    if (now->device != kept.device || now->inode != kept.inode || now->size < kept.size ||
        zone != zone_fingerprint(found.first, found.last))
        return std::nullopt;
    // Unchanged: the same size and times. Grown: the kept bytes are checked after the first
    // picture (see UnverifiedKept), and until then nothing is written back.
    const bool unchanged = now->size == kept.size && now->modified_ns == kept.modified_ns &&
                           now->changed_ns == kept.changed_ns;
    if (now->size == kept.size && !unchanged) return std::nullopt;
    RowIndex index;
    if (!index.load(reader) || index.indexed_end() != kept.size ||
        index.summaries().channel_count() != channel_count || !index.matches(log, separator))
        return std::nullopt;
    log.row_index() = std::move(index);
    log.unverified_kept.reset();
    if (!unchanged) {
        scan_rest(log, channel_count, separator, found);
        log.unverified_kept = UnverifiedKept{kept_path, kept.size, kept_content, log.row_index().indexed_end(),
                                             channel_count, separator, found, std::nullopt};
    }
    log.rewind();
    // Its use, for the purge: the least recently used kept files go first.
    std::error_code ignored;
    std::filesystem::last_write_time(fs_path(kept_path), std::filesystem::file_time_type::clock::now(), ignored);
    return found;
}

void keep_checked_index(LogFile& log, const UnverifiedKept& checked) {
    // Written again once the rows read on are a sizeable share: until then reading them on
    // costs less than writing the whole kept file anew. Only an index still as it was taken.
    constexpr std::uint64_t share_worth_writing = 16;
    if (log.row_index().indexed_end() == checked.grown_to &&
        checked.grown_to - checked.end > checked.end / share_worth_writing)
        keep_index(log, checked.kept_path, checked.channel_count, checked.separator, checked.found);
}

void purge_kept_indexes(std::int64_t expiry_s) {
    const std::optional<std::string> folder = private_kept_folder(false);
    if (!folder) return;
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    const std::int64_t cut_off = now - std::min(expiry_s, kept_unused_s);
    struct Kept {
        std::string path;
        std::int64_t used = 0;  // when it was last written or taken
        std::uint64_t size = 0;
    };
    std::vector<Kept> kept;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(fs_path(*folder), error)) {
        const auto u8name = entry.path().filename().u8string();
        const std::string name(u8name.begin(), u8name.end());
        const bool kept_name = name.rfind("index-", 0) == 0 &&
                               (name.ends_with(".kvi") || name.ends_with(".kvi.new"));
        // Links are not followed, and whatever is not a plain file stays.
        if (!kept_name || entry.symlink_status(error).type() != std::filesystem::file_type::regular) continue;
        const std::string path = join_path(*folder, name);
        const auto times = file_times(path);
        if (!times) continue;
        const std::int64_t used = std::max(times->modified, times->accessed);
        if (used < cut_off) std::filesystem::remove(fs_path(path), error);
        else kept.push_back({path, used, times->size});
    }
    // Beyond the bound, the least recently used go.
    std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.used > b.used; });
    std::uint64_t total = 0;
    for (const Kept& file : kept) {
        total += file.size;
        if (total > most_kept_bytes) std::filesystem::remove(fs_path(file.path), error);
    }
}

void keep_index(LogFile& log, const std::string& kept_path, int channel_count, char separator,
                const RowScan& found) {
    // Summaries taken on unchecked bytes are never kept.
    if (log.unverified_kept) return;
    const auto stamp = stamp_of(log);
    // Only an index of the whole file as it is now is worth keeping.
    if (!stamp || log.row_index().indexed_end() != stamp->size) return;
    ByteWriter writer;
    writer.put_text(log.path());
    put_stamp(writer, *stamp);
    writer.put(zone_fingerprint(found.first, found.last));
    writer.put(content_hash(log, stamp->size));
    writer.put(channel_count);
    writer.put(separator);
    put_found(writer, found);
    log.row_index().save(writer);
    const std::string& header = writer.header();
    const std::uint64_t arrays_at = header_at + header.size() + 8;
    const std::uint64_t size = writer.arrays_end(arrays_at);
    if (header.size() > most_header_bytes || static_cast<double>(size) > most_share * static_cast<double>(stamp->size))
        return;

    const std::string temporary = kept_path + ".new";
    std::error_code error;
    std::filesystem::remove(fs_path(temporary), error);
    std::FILE* out = open_file(temporary, "wb");
    if (out == nullptr) return;
    const std::uint64_t header_size = header.size();
    const std::uint64_t checksum = bytes_checksum(header);
    bool written = write_all(out, std::string_view(magic, sizeof magic)) &&
                   write_all(out, std::string_view(reinterpret_cast<const char*>(&header_size), 8)) &&
                   write_all(out, header) &&
                   write_all(out, std::string_view(reinterpret_cast<const char*>(&checksum), 8));
    written = written && writer.write_arrays(out, arrays_at);
    if (std::fclose(out) != 0 || !written) {
        std::filesystem::remove(fs_path(temporary), error);
        return;
    }
    std::filesystem::rename(fs_path(temporary), fs_path(kept_path), error);
    if (error) std::filesystem::remove(fs_path(temporary), error);
    // The new file may take the kept files beyond their bound.
    purge_kept_indexes(kept_unused_s);
}

}  // namespace kurvilo
