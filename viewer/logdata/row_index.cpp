// Building, checking and searching the sparse row index. The latest instant before each block
// only grows from block to block, so the block to start at is found by binary search, and a
// block's rows are skipped only when every row before it lies before the instant sought.
#include "logdata/row_index.h"

#include "logdata/array_growth.h"
#include "logdata/kept_index_layout.h"
#include "logdata/log_file.h"
#include "logdata/row_parse.h"
#include "logdata/span_and_extremes.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <cassert>
#include <array>

namespace kurvilo {
namespace {

// Bytes compared at the start of the file and at the end of the indexed part to tell a
// rewritten file from a grown one.
constexpr std::size_t fingerprint_size = 4096;
// Threads that take a kept index's arrays at most: more start slower than they sum.
constexpr unsigned most_reading_threads = 8;

std::uint64_t fnv1a(const char* data, std::size_t size) {
    std::uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

void RowIndex::start(char separator, int channel_count) {
    blocks_.clear();
    summaries_.start(channel_count);
    separator_ = separator;
    built_ = false;
    reads_ = first_offset_ = last_offset_ = next_offset_ = 0;
    latest_ = before_every_instant;
}

void RowIndex::add(const LineRead& read, std::optional<Instant> instant, const RowValues* values) {
    summaries_.add(read, instant, values);
    if (reads_ > 0 && reads_ % index_block_reads == 0) {
        blocks_.push_back({read.offset, last_offset_, reads_ - 1, latest_});
    }
    if (reads_ == 0) first_offset_ = read.offset;
    ++reads_;
    last_offset_ = read.offset;
    next_offset_ = read.next_offset;
    if (instant) latest_ = std::max(latest_, *instant);
}

void RowIndex::append(const RowIndex& later) {
    // A block where the later part begins, so that parts shorter than a block are indexed too.
    append_after_block(later, reads_ > 0);
}

void RowIndex::read_on_with(const RowIndex& later) {
    // No block where the reads from the last block on to the later reads' end make one block at
    // most, so that rows appended a few at a time grow the index with the reads, not the steps.
    const std::uint64_t since_block = blocks_.empty() ? reads_ : reads_ - 1 - blocks_.back().prior_read;
    append_after_block(later, reads_ > 0 && since_block + later.reads_ > index_block_reads);
}

void RowIndex::append_after_block(const RowIndex& later, bool block_where_it_begins) {
    if (later.reads_ == 0) return;
    summaries_.append(later.summaries_);
    if (block_where_it_begins) blocks_.push_back({later.first_offset_, last_offset_, reads_ - 1, latest_});
    for (const Block& block : later.blocks_) {
        blocks_.push_back({block.offset, block.prior_offset, block.prior_read + reads_,
                           std::max(latest_, block.latest_before)});
    }
    reads_ += later.reads_;
    last_offset_ = later.last_offset_;
    next_offset_ = later.next_offset_;
    latest_ = std::max(latest_, later.latest_);
}

void RowIndex::reserve_for(std::span<const RowIndex* const> laters) {
    std::size_t blocks = blocks_.size();
    std::vector<const RowSummaries*> summaries;
    for (const RowIndex* later : laters) {
        blocks += later->blocks_.size() + 1;
        summaries.push_back(&later->summaries_);
    }
    reserve_room_for(blocks_, blocks);
    summaries_.reserve_for(summaries);
}

void RowIndex::ready_room_for_bytes(std::uint64_t bytes, std::size_t parts) {
    if (reads_ == 0 || next_offset_ == 0) return;
    // An eighth more than the reads so far give, for newer rows a little shorter (a read takes
    // a byte at least); each part ends in a block of its own.
    const double guess = static_cast<double>(bytes) * static_cast<double>(reads_) / static_cast<double>(next_offset_);
    const double reads = std::min(guess * 1.125, static_cast<double>(bytes));
    summaries_.ready_room_for(static_cast<std::size_t>(reads / summary_block_reads) + parts);
}

void RowIndex::finish(LogFile& log) {
    // Only while no drawing's workers read it (they would read blocks and summaries it moves).
    assert(!log.index_in_use());
    summaries_.finish();
    const std::uint64_t end = next_offset_;
    head_hash_ = hash_at(log, 0, static_cast<std::size_t>(std::min<std::uint64_t>(end, fingerprint_size)));
    const std::uint64_t tail_start = end > fingerprint_size ? end - fingerprint_size : 0;
    tail_hash_ = hash_at(log, tail_start, static_cast<std::size_t>(end - tail_start));
    built_ = true;
}

std::uint64_t RowIndex::hash_at(LogFile& log, std::uint64_t offset, std::size_t size) const {
    std::array<char, fingerprint_size> bytes;
    const std::size_t got = log.read_bytes(offset, bytes.data(), size);
    // A short read means the bytes are gone: a hash no full read gives.
    return got == size ? fnv1a(bytes.data(), size) : ~fnv1a(bytes.data(), got);
}

bool RowIndex::matches(LogFile& log, char separator) const {
    if (!built_ || separator != separator_) return false;
    const std::uint64_t end = next_offset_;
    if (log.file_size() < end) return false;
    const std::uint64_t tail_start = end > fingerprint_size ? end - fingerprint_size : 0;
    return hash_at(log, 0, static_cast<std::size_t>(std::min<std::uint64_t>(end, fingerprint_size))) == head_hash_ &&
           hash_at(log, tail_start, static_cast<std::size_t>(end - tail_start)) == tail_hash_;
}

void RowIndex::save(ByteWriter& out) const {
    out.put(separator_);
    out.put(reads_);
    out.put(first_offset_);
    out.put(last_offset_);
    out.put(next_offset_);
    out.put(latest_);
    out.put(head_hash_);
    out.put(tail_hash_);
    out.put_all(blocks_);
    summaries_.save(out);
}

bool RowIndex::load(ByteReader& in) {
    const bool whole = in.get(separator_) && in.get(reads_) && in.get(first_offset_) && in.get(last_offset_) &&
                       in.get(next_offset_) && in.get(latest_) && in.get(head_hash_) && in.get(tail_hash_) &&
                       in.get_all(blocks_) && summaries_.load(in) &&
                       in.read_arrays(std::min(usable_cores(), most_reading_threads)) && summaries_.check_loaded(next_offset_) &&
                       first_offset_ <= last_offset_ && last_offset_ < next_offset_;
    // Blocks in file order, each inside the indexed part: what block_for and the readers rely on.
    bool sound = whole;
    for (std::size_t k = 0; sound && k < blocks_.size(); ++k) {
        const Block& b = blocks_[k];
        sound = b.prior_offset < b.offset && b.offset < next_offset_ &&
                (k == 0 || (blocks_[k - 1].offset < b.offset && blocks_[k - 1].latest_before <= b.latest_before));
    }
    built_ = sound;
    if (!sound) start(separator_, 0);
    return sound;
}

const RowIndex::Block* RowIndex::block_for(Instant t) const {
    const auto first_not_before =
        std::partition_point(blocks_.begin(), blocks_.end(), [t](const Block& b) { return b.latest_before < t; });
    if (first_not_before == blocks_.begin()) return nullptr;
    return &*(first_not_before - 1);
}

void index_rest_of_file(LogFile& log, RowIndex& index, char separator) {
    std::vector<double> values;
    std::vector<unsigned char> flags;
    for (;;) {
        const LineRead read = log.read_line();
        if (read.reached_end) break;
        const std::optional<Instant> instant = row_instant(read.text, separator);
        if (!instant) {
            index.add(read, instant, nullptr);
            continue;
        }
        read_row_values(read.text, separator, index.summaries().channel_count(), values, flags, nullptr);
        const RowValues row{values, flags};
        index.add(read, instant, &row);
    }
    index.finish(log);
}

namespace {

// The log's row index brought up to date with the file, as every reader of it does; null when
// a drawing's readers hold it as it is and the file was rewritten since.
const RowIndex* index_for_reading(LogFile& log, char separator) {
    RowIndex& index = log.row_index();
    if (log.index_in_use()) {
        // Other threads read the index: it stays as it is. A reader from one of its blocks reads
        // the rows appended since past its end; a rewritten file is read from its first line.
        return index.matches(log, separator) ? &index : nullptr;
    }
    if (!index.matches(log, separator)) {
        index.start(separator);
        log.rewind();
        index_rest_of_file(log, index, separator);
    } else if (log.file_size() > index.indexed_end()) {
        // Rows appended since: read on, in parts on several threads when they are many.
        RowScan not_needed;
        scan_rest(log, index.summaries().channel_count(), separator, not_needed);
    }
    return &index;
}

}  // namespace

bool seek_for_instant(LogFile& log, Instant t, char separator) {
    const RowIndex* index = index_for_reading(log, separator);
    if (index == nullptr) {
        log.rewind();
        return true;
    }
    const RowIndex::Block* block = index->block_for(t);
    const std::uint64_t from = block != nullptr ? block->offset : 0;
    std::uint64_t prior = block != nullptr ? block->prior_offset : 0;
    // The summary blocks from the one that holds the block's first read on whose reads all lie
    // before t are passed over too (every read before the block does), so that reading starts
    // at most one summary block before the first read at or after t.
    const auto& spans = index->summaries().level(0).spans;
    std::size_t k = spans.partition_point(0, spans.size(), [from](const SummarySpan& s) { return s.end <= from; });
    for (; k < spans.size() && spans[k].latest < t; ++k) prior = spans[k].last_offset;
    // Offset 0 is the file's first line (the header).
    if (prior == 0) {
        log.rewind();
        return true;
    }
    log.seek(prior);
    return false;
}

std::uint64_t seek_read_for_instant(LogFile& log, Instant t, char separator) {
    const RowIndex* index = index_for_reading(log, separator);
    const RowIndex::Block* block = index != nullptr ? index->block_for(t) : nullptr;
    if (block == nullptr) {
        log.rewind();
        return 0;
    }
    log.seek(block->prior_offset);
    return block->prior_read;
}

}  // namespace kurvilo
