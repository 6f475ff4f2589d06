// The extremes walk the summary levels from the coarsest down: a block wholly inside the span
// whose channels' runs are all kept gives its values at once, one that the span's edge cuts is
// taken apart into its finer blocks, and a finest block at the edge is read row by row.
#include "logdata/channel_extremes.h"

#include "logdata/log_file.h"
#include "logdata/row_parse.h"

#include <algorithm>
#include <cmath>

namespace kurvilo {

namespace {

void take_value(ChannelExtremes& e, double v) {
    if (!std::isfinite(v)) return;
    if (!e.any) {
        e.minimum = e.maximum = v;
        e.any = true;
        return;
    }
    e.minimum = std::min(e.minimum, v);
    e.maximum = std::max(e.maximum, v);
}

class ExtremesWalk {
public:
    ExtremesWalk(LogFile& log, int channel_count, char separator, Instant from, Instant to)
        : log_(log), channels_(channel_count), separator_(separator), from_(from), to_(to),
          found_(static_cast<std::size_t>(std::max(channel_count, 0))) {}

    std::vector<ChannelExtremes> run() {
        const RowIndex& index = log_.row_index();
        const RowSummaries& summaries = index.summaries();
        if (summaries.channel_count() == channels_ && summaries.block_count() > 0) {
            // A span that holds every indexed read takes the extremes of them all.
            if (auto all = summaries.extremes_within(from_, to_)) {
                found_ = std::move(*all);
            } else {
                const std::size_t top = summary_levels - 1;
                for (std::size_t j = 0; j < summaries.level(top).spans.size(); ++j) visit(summaries, top, j);
            }
            read_rows(index.indexed_end(), UINT64_MAX);
        } else {
            read_rows(0, UINT64_MAX);
        }
        log_.rewind();
        return std::move(found_);
    }

private:
    void visit(const RowSummaries& summaries, std::size_t k, std::size_t j) {
        const SummaryLevel& level = summaries.level(k);
        const SummarySpan span = level.spans[j];
        if (span.latest < from_ || span.earliest > to_) {
            if (!span.dateless) return;  // a read without a date has no instant to compare
        }
        if (!span.dateless && span.earliest >= from_ && span.latest <= to_ && take_block(level, j)) return;
        if (k == 0) {
            read_rows(span.offset, span.end);
            return;
        }
        const SummaryLevel& below = summaries.level(k - 1);
        const std::size_t first = j * summary_fan_out;
        const std::size_t last = std::min(first + summary_fan_out, below.spans.size());
        for (std::size_t i = first; i < last; ++i) visit(summaries, k - 1, i);
    }

    // False, taking nothing, when some channel's cells are too mixed to be summarised.
    bool take_block(const SummaryLevel& level, std::size_t j) {
        for (int c = 0; c < channels_; ++c)
            if (level.runs_of(j, static_cast<std::size_t>(c), channels_).mixed) return false;
        for (int c = 0; c < channels_; ++c) {
            const std::size_t channel = static_cast<std::size_t>(c);
            const ChannelRuns runs = level.runs_of(j, channel, channels_);
            for (std::size_t q = 0; q < runs.runs; ++q) {
                const ChannelValues v = level.run_values(j, channel, channels_, q);
                take_value(found_[channel], v.minimum);
                take_value(found_[channel], v.maximum);
            }
        }
        return true;
    }

    // The rows whose reads begin from offset up to end (excluded), or to the end of the file.
    void read_rows(std::uint64_t offset, std::uint64_t end) {
        if (offset == 0) log_.rewind();
        else log_.seek(offset);
        if (offset == 0) log_.read_line();  // the header
        for (;;) {
            const LineRead read = log_.read_line();
            if (read.reached_end || read.offset >= end) return;
            const std::optional<Instant> instant = row_instant(read.text, separator_);
            if (!instant || *instant < from_ || *instant > to_) continue;
            read_row_values(read.text, separator_, channels_, values_, flags_, nullptr);
            for (std::size_t c = 0; c < values_.size(); ++c)
                if ((flags_[c] & cell_finite) != 0) take_value(found_[c], values_[c]);
        }
    }

    LogFile& log_;
    int channels_;
    char separator_;
    Instant from_;
    Instant to_;
    std::vector<ChannelExtremes> found_;
    std::vector<double> values_;
    std::vector<unsigned char> flags_;
};

}  // namespace

std::vector<ChannelExtremes> channel_extremes(LogFile& log, int channel_count, char separator, Instant from,
                                              Instant to) {
    return ExtremesWalk(log, channel_count, separator, from, to).run();
}

}  // namespace kurvilo
