// Building the per-column summaries block by block as the reads go by, joining the summaries of
// the parts of a parallel scan, and the coarser levels made from the finest one. Values are
// kept as the doubles the curves compute their heights from, so a height worked out from a
// summary is the very height the row gives.
#include "logdata/row_summary.h"

#include "logdata/array_growth.h"
#include "logdata/kept_index_layout.h"
#include "logdata/log_file.h"
#include "logdata/row_parse.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstddef>
#include <cmath>
#include <cstring>

namespace kurvilo {

namespace {

// The single-precision number "%f" reads from a cell, from the double "%lf" read from it: the
// double rounded to float is that number unless the double lies exactly halfway between two
// floats (the text may then lie on either side), or outside the normal floats' range.
float single_of(double value, std::string_view cell, bool commas_as_points) {
    const float rounded = static_cast<float>(value);
    const double magnitude = std::abs(value);
    if (magnitude >= static_cast<double>(FLT_MIN) && magnitude <= static_cast<double>(FLT_MAX)) {
        // Halfway: of the 29 mantissa bits a float has not, only the highest is set.
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
        constexpr std::uint64_t below_float = (std::uint64_t{1} << 29) - 1;
        if ((bits & below_float) != (std::uint64_t{1} << 28)) return rounded;
    } else if (value == 0) {
        return rounded;
    }
    float single = rounded;
    cell_number(cell, commas_as_points, single);
    return single;
}

// The first of the block's runs continues the last one taken in.
bool continues_last_run(const ChannelRuns& block, const JoinedRuns& joined) {
    return block.runs > 0 && joined.any && !joined.last_gap && !block.first_gap && joined.count > 0;
}

}  // namespace

bool can_join_runs(const SummaryLevel& level, std::size_t j, std::size_t channel, int channel_count,
                   const JoinedRuns& joined) {
    const ChannelRuns block = level.runs_of(j, channel, channel_count);
    const std::size_t added = block.runs - (continues_last_run(block, joined) ? 1 : 0);
    return !block.mixed && joined.count + added <= most_runs;
}

void join_runs(const SummaryLevel& level, std::size_t j, std::size_t channel, int channel_count, JoinedRuns& joined) {
    const ChannelRuns block = level.runs_of(j, channel, channel_count);
    const bool continues = continues_last_run(block, joined);
    for (std::size_t q = 0; q < block.runs; ++q) {
        const ChannelValues v = level.run_values(j, channel, channel_count, q);
        if (q == 0 && continues) {
            ChannelValues& run = joined.values[joined.count - 1];
            run.last = v.last;
            run.minimum = std::min(run.minimum, v.minimum);
            run.maximum = std::max(run.maximum, v.maximum);
        } else {
            joined.values[joined.count++] = v;
        }
    }
    if (!joined.any) joined.first_gap = block.first_gap;
    joined.last_gap = block.last_gap;
    joined.any = true;
}

namespace {

// A block over the spans [first, first + count) of the level below: runs of children that meet
// without a gap between them become one run.
void join_blocks(const SummaryLevel& below, std::size_t first, std::size_t count, int channels,
                 SummaryLevel& into) {
    const SummarySpan a = below.spans[first];
    const SummarySpan z = below.spans[first + count - 1];
    SummarySpan span{a.offset, z.end, z.last_offset, a.earliest, a.latest, 0, false, true};
    std::uint64_t reads = 0;
    for (std::size_t k = first; k < first + count; ++k) {
        const SummarySpan s = below.spans[k];
        span.in_order = span.in_order && s.in_order && (k == first || s.earliest >= span.latest);
        span.earliest = std::min(span.earliest, s.earliest);
        span.latest = std::max(span.latest, s.latest);
        reads += s.reads;
        span.dateless = span.dateless || s.dateless;
    }
    span.reads = static_cast<std::uint32_t>(std::min<std::uint64_t>(reads, UINT32_MAX));
    into.spans.push_back(span);
    for (std::size_t c = 0; c < static_cast<std::size_t>(channels); ++c) {
        JoinedRuns joined;
        bool mixed = false;
        for (std::size_t k = first; k < first + count && !mixed; ++k) {
            mixed = !can_join_runs(below, k, c, channels, joined);
            if (!mixed) join_runs(below, k, c, channels, joined);
        }
        ChannelRuns out;
        out.mixed = mixed;
        out.runs = static_cast<unsigned char>(mixed ? 0 : joined.count);
        out.first_gap = joined.first_gap;
        out.last_gap = joined.last_gap;
        into.layout.push_back(out);
        into.values.append(joined.values, joined.values + most_runs);
    }
}

// Room for a thirty-second more, where a vector has much more than that.
template <typename T>
void keep_little_room(SummaryArray<T>& items) {
    if (items.capacity() <= items.size() + items.size() / 4) return;
    items.shrink_to(with_room(items.size()));
}

ChannelRuns runs_of_kinds(CellKinds kinds) {
    switch (kinds) {
    case CellKinds::all_valid: return ChannelRuns{1, false, false, false, 0};
    case CellKinds::all_gaps: return ChannelRuns{0, true, true, false, 0};
    case CellKinds::mixed: return ChannelRuns{0, false, false, true, 0};
    }
    return ChannelRuns{0, false, false, true, 0};
}

CellKinds kinds_of(const RowValues* row, bool dateless, std::size_t c) {
    if (dateless || (row->valid[c] & cell_finite) == 0) return CellKinds::all_gaps;
    return CellKinds::all_valid;
}

}  // namespace

// One early block end for every so many reads bounds the summaries' size.
constexpr std::uint64_t reads_per_split = summary_block_reads;
constexpr std::uint64_t first_splits = 8;

namespace {

void take_extremes(ChannelExtremes& into, const ChannelExtremes& from) {
    if (!from.any) return;
    if (!into.any) {
        into = from;
        return;
    }
    into.minimum = std::min(into.minimum, from.minimum);
    into.maximum = std::max(into.maximum, from.maximum);
}

}  // namespace

void RowSummaries::start(int channel_count) {
    channel_count_ = std::max(channel_count, 0);
    for (SummaryLevel& level : levels_) level = SummaryLevel();
    extremes_.clear();
    extremes_.resize(static_cast<std::size_t>(channel_count_));
    dated_earliest_ = dated_latest_ = 0;
    any_dated_ = false;
    open_ = SummarySpan();
    open_values_.assign(static_cast<std::size_t>(channel_count_), ChannelValues());
    open_kinds_.assign(static_cast<std::size_t>(channel_count_), CellKinds::all_valid);
    open_seen_.assign(static_cast<std::size_t>(channel_count_), 0);
    open_order_.assign(static_cast<std::size_t>(channel_count_), never_falls | never_rises);
    finished_blocks_ = 0;
    reads_since_split_ = 0;
    split_budget_ = first_splits;
}

void RowSummaries::open_block_for(const RowValues* row, bool dateless) {
    if (open_.reads > 0) {
        const bool full = open_.reads == summary_block_reads;
        bool differs = open_.dateless != dateless;
        for (std::size_t c = 0; c < open_kinds_.size() && !differs; ++c)
            differs = open_kinds_[c] != CellKinds::mixed && open_kinds_[c] != kinds_of(row, dateless, c);
        if (full || (differs && split_budget_ > 0)) {
            if (!full) --split_budget_;
            close_block();
        } else if (differs) {
            for (std::size_t c = 0; c < open_kinds_.size(); ++c)
                if (open_kinds_[c] != kinds_of(row, dateless, c)) open_kinds_[c] = CellKinds::mixed;
        }
    }
    if (open_.reads > 0) return;
    open_.dateless = dateless;
    for (std::size_t c = 0; c < open_kinds_.size(); ++c) open_kinds_[c] = kinds_of(row, dateless, c);
}

void RowSummaries::add(const LineRead& read, std::optional<Instant> dated, const RowValues* row) {
    const bool dateless = row == nullptr || !dated;
    const Instant instant = dated.value_or(before_every_instant);
    if (++reads_since_split_ == reads_per_split) {
        reads_since_split_ = 0;
        ++split_budget_;
    }
    open_block_for(row, dateless);
    if (open_.reads == 0) {
        open_.offset = read.offset;
        open_.earliest = open_.latest = instant;
    }
    open_.last_offset = read.offset;
    open_.end = read.next_offset;
    open_.in_order = open_.in_order && instant >= open_.latest;
    open_.earliest = std::min(open_.earliest, instant);
    open_.latest = std::max(open_.latest, instant);
    open_.dateless = open_.dateless || dateless;
    if (dateless) {
        ++open_.reads;
        return;
    }
    dated_earliest_ = any_dated_ ? std::min(dated_earliest_, instant) : instant;
    dated_latest_ = any_dated_ ? std::max(dated_latest_, instant) : instant;
    any_dated_ = true;
    for (std::size_t c = 0; c < open_values_.size(); ++c) {
        if ((row->valid[c] & cell_finite) == 0) continue;
        ChannelValues& v = open_values_[c];
        const double value = row->values[c];
        if (!open_seen_[c]) {
            v.first = v.minimum = v.maximum = value;
            open_seen_[c] = 1;
        } else if (value < v.last) {
            open_order_[c] &= ~never_falls;
        } else if (value > v.last) {
            open_order_[c] &= ~never_rises;
        }
        v.last = value;
        v.minimum = std::min(v.minimum, value);
        v.maximum = std::max(v.maximum, value);
    }
    ++open_.reads;
}

void RowSummaries::close_block() {
    if (open_.reads == 0) return;
    SummaryLevel& base = levels_[0];
    base.spans.push_back(open_);
    base.values.append(open_values_.data(), open_values_.data() + open_values_.size());
    add_open_runs(base.layout);
    for (std::size_t c = 0; c < open_values_.size(); ++c)
        if (open_seen_[c]) take_extremes(extremes_[c], {open_values_[c].minimum, open_values_[c].maximum, true});
    open_ = SummarySpan();
    std::fill(open_values_.begin(), open_values_.end(), ChannelValues());
    std::fill(open_seen_.begin(), open_seen_.end(), 0);
    std::fill(open_order_.begin(), open_order_.end(), never_falls | never_rises);
}

void RowSummaries::add_open_runs(SummaryArray<ChannelRuns>& layout) const {
    for (std::size_t c = 0; c < open_kinds_.size(); ++c) {
        ChannelRuns runs = runs_of_kinds(open_kinds_[c]);
        if (open_kinds_[c] == CellKinds::all_valid) runs.order = open_order_[c];
        layout.push_back(runs);
    }
}

namespace {

CellKinds kinds_of_runs(ChannelRuns runs) {
    if (runs.mixed) return CellKinds::mixed;
    return runs.runs > 0 ? CellKinds::all_valid : CellKinds::all_gaps;
}

}  // namespace

bool RowSummaries::join_to_last_block(const RowSummaries& later) {
    SummaryLevel& base = levels_[0];
    const std::size_t channels = static_cast<std::size_t>(channel_count_);
    if (base.spans.empty() || later.channel_count_ != channel_count_) return false;
    SummarySpan* last = base.spans.last_in_memory(1);
    ChannelRuns* runs = base.layout.last_in_memory(channels);
    ChannelValues* values = base.values.last_in_memory(channels);
    if (last == nullptr || runs == nullptr || values == nullptr) return false;
    const SummarySpan& next = later.open_;
    if (last->end != next.offset || last->reads + next.reads > summary_block_reads || last->dateless != next.dateless)
        return false;
    for (std::size_t c = 0; c < channels; ++c)
        if (kinds_of_runs(runs[c]) != later.open_kinds_[c]) return false;
    for (std::size_t c = 0; c < channels; ++c) {
        if (later.open_kinds_[c] == CellKinds::all_gaps) continue;
        ChannelValues& v = values[c];
        const ChannelValues& w = later.open_values_[c];
        if (later.open_kinds_[c] == CellKinds::all_valid) {
            unsigned char order = runs[c].order & later.open_order_[c];
            if (w.first < v.last) order &= ~never_falls;
            if (w.first > v.last) order &= ~never_rises;
            runs[c].order = order & (never_falls | never_rises);
        }
        v.last = w.last;
        v.minimum = std::min(v.minimum, w.minimum);
        v.maximum = std::max(v.maximum, w.maximum);
    }
    last->in_order = last->in_order && next.in_order && next.earliest >= last->latest;
    last->earliest = std::min(last->earliest, next.earliest);
    last->latest = std::max(last->latest, next.latest);
    last->end = next.end;
    last->last_offset = next.last_offset;
    last->reads += next.reads;
    // The coarser blocks over it are made again.
    finished_blocks_ = std::min(finished_blocks_, base.spans.size() - 1);
    return true;
}

// Rows appended a few at a time, as a log that another program writes grows between follow
// steps, go into the last block until it is full, so that the summaries grow with the rows
// rather than by a block each step.
void RowSummaries::append(const RowSummaries& later) {
    close_block();
    const SummaryLevel& from = later.levels_[0];
    SummaryLevel& base = levels_[0];
    base.spans.append(from.spans);
    base.values.append(from.values);
    base.layout.append(from.layout);
    const bool joined = from.spans.empty() && later.open_.reads > 0 && join_to_last_block(later);
    if (later.open_.reads > 0 && !joined) {
        base.spans.push_back(later.open_);
        base.values.append(later.open_values_.data(), later.open_values_.data() + later.open_values_.size());
        later.add_open_runs(base.layout);
    }
    for (std::size_t c = 0; c < extremes_.size() && c < later.extremes_.size(); ++c) {
        take_extremes(extremes_[c], later.extremes_[c]);
        if (later.open_.reads > 0 && later.open_seen_[c])
            take_extremes(extremes_[c], {later.open_values_[c].minimum, later.open_values_[c].maximum, true});
    }
    if (later.any_dated_) {
        dated_earliest_ = any_dated_ ? std::min(dated_earliest_, later.dated_earliest_) : later.dated_earliest_;
        dated_latest_ = any_dated_ ? std::max(dated_latest_, later.dated_latest_) : later.dated_latest_;
        any_dated_ = true;
    }
}

std::optional<std::vector<ChannelExtremes>> RowSummaries::extremes_within(Instant from, Instant to) const {
    if (any_dated_ && (dated_earliest_ < from || dated_latest_ > to)) return std::nullopt;
    return std::vector<ChannelExtremes>(extremes_.begin(), extremes_.end());
}

void RowSummaries::reserve_for(std::span<const RowSummaries* const> laters) {
    SummaryLevel& base = levels_[0];
    std::size_t blocks = base.spans.size() + (open_.reads > 0 ? 1 : 0);
    for (const RowSummaries* later : laters) blocks += later->levels_[0].spans.size() + (later->open_.reads > 0 ? 1 : 0);
    const std::size_t channels = static_cast<std::size_t>(channel_count_);
    reserve_room_for(base.spans, blocks);
    reserve_room_for(base.values, blocks * channels);
    reserve_room_for(base.layout, blocks * channels);
}

void RowSummaries::ready_room_for(std::size_t more) {
    SummaryLevel& base = levels_[0];
    const std::size_t blocks = base.spans.size() + 1 + more;  // the open block among them
    const std::size_t channels = static_cast<std::size_t>(channel_count_);
    kurvilo::ready_room_for(base.spans, blocks);
    kurvilo::ready_room_for(base.values, blocks * channels);
    kurvilo::ready_room_for(base.layout, blocks * channels);
}

void RowSummaries::finish() {
    close_block();
    // Blocks made from unchanged ones stay: a grown log costs only its new blocks.
    std::size_t unchanged = finished_blocks_;
    const std::size_t channels = static_cast<std::size_t>(channel_count_);
    for (std::size_t k = 1; k < summary_levels; ++k) {
        const SummaryLevel& below = levels_[k - 1];
        SummaryLevel& level = levels_[k];
        unchanged = std::min(unchanged / summary_fan_out, level.spans.size());
        level.runs_per_channel = most_runs;
        level.spans.resize(unchanged);
        level.layout.resize(unchanged * channels);
        level.values.resize(unchanged * channels * most_runs);
        // Room as the finest level makes it, so that the blocks a growing log adds now and then
        // move a level once rather than double it, to be cut back below.
        const std::size_t blocks = (below.spans.size() + summary_fan_out - 1) / summary_fan_out;
        reserve_room_for(level.spans, blocks);
        reserve_room_for(level.layout, blocks * channels);
        reserve_room_for(level.values, blocks * channels * most_runs);
        for (std::size_t first = unchanged * summary_fan_out; first < below.spans.size(); first += summary_fan_out)
            join_blocks(below, first, std::min(summary_fan_out, below.spans.size() - first),
                        channel_count_, level);
    }
    finished_blocks_ = levels_[0].spans.size();
    // The summaries stay as long as the log is open: little room to spare, but enough that
    // the rows a growing log gains do not move them all at once.
    for (SummaryLevel& level : levels_) {
        keep_little_room(level.spans);
        keep_little_room(level.values);
        keep_little_room(level.layout);
    }
}

void RowSummaries::save(ByteWriter& out) const {
    out.put(channel_count_);
    out.put(dated_earliest_);
    out.put(dated_latest_);
    out.put(static_cast<std::uint8_t>(any_dated_ ? 1 : 0));
    out.put_all(extremes_);
    for (const SummaryLevel& level : levels_) {
        out.put<std::uint64_t>(level.runs_per_channel);
        out.put_all(level.spans);
        out.put_all(level.layout);
        out.put_all(level.values);
    }
}

bool RowSummaries::load(ByteReader& in) {
    int channels = 0;
    if (!in.get(channels) || channels < 0) return false;
    start(channels);
    std::uint8_t any_dated = 0;
    if (!in.get(dated_earliest_) || !in.get(dated_latest_) || !in.get(any_dated) || any_dated > 1 ||
        !in.get_all(extremes_))
        return false;
    any_dated_ = any_dated == 1;
    for (std::size_t k = 0; k < summary_levels; ++k) {
        SummaryLevel& level = levels_[k];
        std::uint64_t runs = 0;
        if (!in.get(runs) || runs != (k == 0 ? 1 : most_runs)) return false;
        level.runs_per_channel = static_cast<std::size_t>(runs);
        if (!in.get_all(level.spans) || !in.get_all(level.layout) || !in.get_all(level.values)) return false;
    }
    return true;
}

namespace {

// A kept span as a scan leaves it: its flags 0 or 1 (looked at as bytes: any other value in a
// bool is undefined), its reads in order, inside the indexed part and after the span before.
bool sound_span(const SummarySpan& span, const SummarySpan* before, std::uint64_t indexed_end) {
    unsigned char dateless = 0, in_order = 0;
    std::memcpy(&dateless, reinterpret_cast<const unsigned char*>(&span) + offsetof(SummarySpan, dateless), 1);
    std::memcpy(&in_order, reinterpret_cast<const unsigned char*>(&span) + offsetof(SummarySpan, in_order), 1);
    return dateless <= 1 && in_order <= 1 && span.reads > 0 && span.offset <= span.last_offset &&
           span.last_offset < span.end && span.end <= indexed_end && (before == nullptr || before->end <= span.offset);
}

// Kept extremes as a scan leaves them: the flag 0 or 1, and the bounds finite and in order.
bool sound_extremes(const ChannelExtremes& e) {
    unsigned char any = 0;
    std::memcpy(&any, reinterpret_cast<const unsigned char*>(&e) + offsetof(ChannelExtremes, any), 1);
    return any == 0 || (any == 1 && std::isfinite(e.minimum) && std::isfinite(e.maximum) && e.minimum <= e.maximum);
}

}  // namespace

bool RowSummaries::check_loaded(std::uint64_t indexed_end) {
    const std::size_t c = static_cast<std::size_t>(channel_count_);
    if (extremes_.size() != c || !std::all_of(extremes_.begin(), extremes_.end(), sound_extremes) ||
        (any_dated_ && dated_earliest_ > dated_latest_))
        return false;
    for (std::size_t k = 0; k < summary_levels; ++k) {
        const SummaryLevel& level = levels_[k];
        SummarySpan before;
        bool first = true;
        const bool spans_sound = level.spans.all_of([&](const SummarySpan& span) {
            if (!sound_span(span, first ? nullptr : &before, indexed_end)) return false;
            before = span;
            first = false;
            return true;
        });
        if (!spans_sound) return false;
        // Every block with its channels' layouts and runs, the runs within what is kept.
        if (level.layout.size() != level.spans.size() * c ||
            level.values.size() != level.layout.size() * level.runs_per_channel)
            return false;
        if (!level.layout.all_of([&level](const ChannelRuns& r) { return r.runs <= level.runs_per_channel; }))
            return false;
        const std::size_t expected = k == 0 ? level.spans.size()
                                            : (levels_[k - 1].spans.size() + summary_fan_out - 1) / summary_fan_out;
        if (level.spans.size() != expected) return false;
    }
    finished_blocks_ = levels_[0].spans.size();
    return true;
}

std::size_t RowSummaries::memory_bytes() const {
    std::size_t bytes = 0;
    for (const SummaryLevel& level : levels_)
        bytes += level.spans.memory_bytes() + level.values.memory_bytes() + level.layout.memory_bytes();
    return bytes;
}

void read_row_values(std::string_view text, char separator, int channel_count,
                     std::vector<double>& values, std::vector<unsigned char>& flags,
                     std::vector<float>* singles) {
    const std::size_t count = static_cast<std::size_t>(std::max(channel_count, 0));
    values.assign(count, 0.0);
    flags.assign(count, 0);
    if (singles != nullptr) singles->assign(count, 0.0f);
    const bool commas = decimal_commas(separator);
    // Invalid cells need "#"; most rows have none, so the per-cell test is skipped for them.
    const bool may_be_marked = std::memchr(text.data(), '#', text.size()) != nullptr;
    CellWalker cells(text, separator);
    cells.next_cell();  // the time
    for (std::size_t c = 0; c < count && cells.has_next(); ++c) {
        double value = 0;
        if (!cells.next_cell_number(commas, value)) continue;
        if (may_be_marked && cell_is_invalid(cells.cell())) continue;
        values[c] = value;
        flags[c] = cell_has_value | (std::isfinite(value) ? cell_finite : 0);
        if (singles != nullptr) (*singles)[c] = single_of(value, cells.cell(), commas);
    }
}

}  // namespace kurvilo
