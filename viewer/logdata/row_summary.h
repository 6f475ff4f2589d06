// Exact per-column summaries kept beside the row index: for blocks of a few hundred reads, and
// for coarser blocks of 16 of those, 256 and 4096, each channel's first, last, smallest and
// largest value, the block's earliest and latest instant, and whether the channel's cells are
// all valid numbers, all gaps (invalid, number-less, or in a read without a date) or mixed. A
// line chart of one-pixel pens is fully given, column by column, by these four values of the
// rows inside the column, so the curves of a block whose rows all fall into one pixel column
// need not be read again. A block ends early where a channel turns from valid cells to gaps or
// back (within a budget), so that a stray invalid cell costs two small blocks, not a raw read.
#pragma once

#include "logdata/record_array.h"
#include "logdata/records.h"
#include "logdata/summary_array.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace kurvilo {

class ByteReader;
class ByteWriter;
struct LineRead;

// Reads per block of the finest level; the coarser levels take 16 blocks of the level below.
inline constexpr std::uint32_t summary_block_reads = 256;
inline constexpr std::size_t summary_fan_out = 16;
inline constexpr std::size_t summary_levels = 4;

struct SummarySpan {
    std::uint64_t offset = 0;       // where its first read begins
    std::uint64_t end = 0;          // where the read after its last begins
    std::uint64_t last_offset = 0;  // where its last read begins
    Instant earliest = 0;           // of its reads
    Instant latest = 0;
    std::uint32_t reads = 0;        // (held at the largest count for a coarse block of more)
    bool dateless = false;          // a read whose date cannot be read (a blank line, a header)
    bool in_order = true;           // no read's instant lies before an earlier read's
};

// What a channel's cells in a block are, while the block is built.
enum class CellKinds : unsigned char { mixed = 0, all_valid = 1, all_gaps = 2 };

// Runs of valid cells a coarser block keeps for each channel; a finest block keeps one.
inline constexpr std::size_t most_runs = 4;

// How a channel's cells in a block lie: runs of valid cells between gaps. Rows on either side
// of a gap are not joined, so within one pixel column each run covers its own span of pixels.
struct ChannelRuns {
    unsigned char runs : 3 = 0;       // runs of valid cells, whose values follow in order
    unsigned char first_gap : 1 = 0;  // the block's first read is a gap
    unsigned char last_gap : 1 = 0;   // its last read is one
    unsigned char mixed : 1 = 0;      // more runs than kept: the summary cannot stand for the cells
    unsigned char order : 2 = 0;      // a finest block's valid values never fall (1), never rise (2)
};
static_assert(most_runs < 8);

inline constexpr unsigned char never_falls = 1;
inline constexpr unsigned char never_rises = 2;

// A run's values.
struct ChannelValues {
    double first = 0;
    double last = 0;
    double minimum = 0;
    double maximum = 0;
};

// One level: its blocks' spans and, block after block, every channel's runs and their values.
struct SummaryLevel {
    SummaryArray<SummarySpan> spans;
    std::size_t runs_per_channel = 1;
    SummaryArray<ChannelRuns> layout;    // channel_count per block
    SummaryArray<ChannelValues> values;  // runs_per_channel per channel and block

    ChannelRuns runs_of(std::size_t block, std::size_t channel, int channel_count) const {
        return layout[block * static_cast<std::size_t>(channel_count) + channel];
    }
    ChannelValues run_values(std::size_t block, std::size_t channel, int channel_count, std::size_t run) const {
        return values[(block * static_cast<std::size_t>(channel_count) + channel) * runs_per_channel + run];
    }
};

// A channel's runs of valid cells over blocks one after another: runs that meet without a gap
// between them become one, as a coarser block joins those of its blocks.
struct JoinedRuns {
    ChannelValues values[most_runs] = {};
    std::size_t count = 0;
    bool first_gap = false;  // the first read taken in is a gap
    bool last_gap = false;   // the last one is
    bool any = false;        // a block was taken in
};

// Whether the runs of channel in block j of level can be taken into joined: its cells are not
// too mixed to be summarised, and the runs would be at most most_runs.
bool can_join_runs(const SummaryLevel& level, std::size_t j, std::size_t channel, int channel_count,
                   const JoinedRuns& joined);
// Takes them in (can_join_runs holding).
void join_runs(const SummaryLevel& level, std::size_t j, std::size_t channel, int channel_count, JoinedRuns& joined);

// A channel's smallest and largest valid value.
struct ChannelExtremes {
    double minimum = 0;
    double maximum = 0;
    bool any = false;  // a valid, finite value came
};

// What a row's cell holds: a number and no invalid mark (the range scan's rule), and a finite
// one at that (the curves' rule).
inline constexpr unsigned char cell_has_value = 1;
inline constexpr unsigned char cell_finite = 2;

// A row's values as the curves read them, with the flags above for each channel.
struct RowValues {
    std::span<const double> values;
    std::span<const unsigned char> valid;
};

class RowSummaries {
public:
    void start(int channel_count);
    // Takes in the next read; values none for a read whose date cannot be read.
    void add(const LineRead& read, std::optional<Instant> instant, const RowValues* values);
    // Appends the summaries of the reads that follow these (built over a later part of the file).
    void append(const RowSummaries& later);
    // Room for the finest blocks of all of laters, so that appending them moves nothing.
    void reserve_for(std::span<const RowSummaries* const> laters);
    // Room for blocks more finest blocks, made ready for writing: done while the rows they
    // summarise are still being read, it keeps the cost of fresh memory out of the appending.
    void ready_room_for(std::size_t blocks);
    // Ends a pass: closes the open block and builds the coarser levels.
    void finish();

    int channel_count() const { return channel_count_; }
    const SummaryLevel& level(std::size_t k) const { return levels_[k]; }
    std::size_t block_count() const { return levels_[0].spans.size(); }
    // Each channel's extremes over all the reads taken in, when the instants of all those with
    // a date lie from `from` to `to`; none otherwise.
    std::optional<std::vector<ChannelExtremes>> extremes_within(Instant from, Instant to) const;
    // Bytes the summaries take in memory.
    std::size_t memory_bytes() const;

    // Finished summaries as plain bytes, and back: load takes their numbers and the sizes of
    // their arrays, whose bytes come with the reader's read_arrays; check_loaded then tells
    // whether they are sound summaries of a file indexed up to indexed_end (false for bytes that
    // are not).
    void save(ByteWriter& out) const;
    bool load(ByteReader& in);
    bool check_loaded(std::uint64_t indexed_end);

private:
    void close_block();
    // Joins later's open block (its only one) to the last finest block here, as the reads
    // would have made it one after another: where the two meet, hold a block's reads at most
    // together, and each channel's cells are of one kind in both. False where they are not
    // joined, or the last block is kept on file.
    bool join_to_last_block(const RowSummaries& later);
    // The runs of the open block's channels, appended to layout.
    void add_open_runs(SummaryArray<ChannelRuns>& layout) const;
    // The read's kinds differ from the open block's: a new block, or a mixed one.
    void open_block_for(const RowValues* row, bool dateless);

    int channel_count_ = 0;
    SummaryLevel levels_[summary_levels];
    RecordArray<ChannelExtremes> extremes_;  // of each channel, over the blocks closed
    Instant dated_earliest_ = 0;             // of the reads with a date taken in
    Instant dated_latest_ = 0;
    bool any_dated_ = false;
    SummarySpan open_;                 // the block being built
    std::vector<ChannelValues> open_values_;
    std::vector<CellKinds> open_kinds_;
    std::vector<unsigned char> open_seen_;  // a valid value of the channel came
    std::vector<unsigned char> open_order_; // the order of its valid values so far
    std::uint64_t split_budget_ = 0;        // early block ends still allowed
    std::uint64_t reads_since_split_ = 0;
    std::size_t finished_blocks_ = 0;       // finest blocks at the last finish
};

// Reads the cells of a row once for the summaries and the range scan: every channel's number as
// the curves read it ("%lf") with its flags, and with singles the same number as the scan reads
// it ("%f"). Cells missing from the row hold nothing.
void read_row_values(std::string_view text, char separator, int channel_count,
                     std::vector<double>& values, std::vector<unsigned char>& flags,
                     std::vector<float>* singles);

}  // namespace kurvilo
