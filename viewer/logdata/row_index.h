// The sparse row index of the open log: every few thousand reads the file offset and the latest
// instant up to there, so that a reader that looks for the first row at or after an instant
// can skip the blocks whose rows all lie before it, with the same result as a read from the
// first line, unsorted rows included. A grown file extends the index; a shrunk or rewritten one
// is indexed again.
#pragma once

#include "logdata/records.h"
#include "logdata/row_summary.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kurvilo {

class ByteReader;
class ByteWriter;
class LogFile;
struct LineRead;

// Reads per index block.
inline constexpr std::uint64_t index_block_reads = 4096;

class RowIndex {
public:
    struct Block {
        std::uint64_t offset;        // where the block's first read begins (every index_block_reads
                                     // reads, and where a part of a parallel scan began)
        std::uint64_t prior_offset;  // where the read before it begins
        std::uint64_t prior_read;    // that read's number, the file's first line being read 0
        Instant latest_before;       // latest instant of every read before it (before_every_instant
                                     // while none has a date)
    };

    // Starts indexing from the file's first line with this separator, summarising this many
    // channels (without a count: as many as before).
    void start(char separator, int channel_count);
    void start(char separator) { start(separator, summaries_.channel_count()); }
    // Takes in the next read (one not at the end of the file), with its instant as the readers
    // compute it (no comma translation) and its values (none for a read without a date).
    void add(const LineRead& read, std::optional<Instant> instant, const RowValues* values);
    // Appends the index of the reads that follow this one's (built with start() and add() over a
    // later part of the file, from a read boundary on).
    void append(const RowIndex& later);
    // The same for the reads that follow this one's, read on in one part.
    void read_on_with(const RowIndex& later);
    // Room for all of laters, appended one after another.
    void reserve_for(std::span<const RowIndex* const> laters);
    // Room made ready for the reads of bytes more of the file read in parts parts, guessed from
    // the bytes a read took so far; while those bytes are read, the appending is spared it.
    void ready_room_for_bytes(std::uint64_t bytes, std::size_t parts);
    // Ends a pass: remembers the bytes the index stands on.
    void finish(LogFile& log);

    // The index describes the file as it is now: built with this separator, the file not
    // shrunk, and the bytes at its start and at the end of the indexed part unchanged.
    bool matches(LogFile& log, char separator) const;
    // Where a pass that extends the index starts reading (the end of the indexed part).
    std::uint64_t indexed_end() const { return next_offset_; }
    // The latest instant of all reads taken in (before_every_instant for none, or none with a date).
    Instant latest() const { return latest_; }

    // The last block whose reads before it all lie before t; null when reading must start at
    // the first line.
    const Block* block_for(Instant t) const;

    const RecordArray<Block>& blocks() const { return blocks_; }
    const RowSummaries& summaries() const { return summaries_; }

    // The index of a finished pass as plain bytes, and back (false for bytes that are not a
    // whole, sound index; the index is then left empty).
    void save(ByteWriter& out) const;
    bool load(ByteReader& in);

private:
    std::uint64_t hash_at(LogFile& log, std::uint64_t offset, std::size_t size) const;
    void append_after_block(const RowIndex& later, bool block_where_it_begins);

    RecordArray<Block> blocks_;
    char separator_ = ';';
    bool built_ = false;
    std::uint64_t reads_ = 0;
    std::uint64_t first_offset_ = 0;  // where the first read taken in began
    std::uint64_t last_offset_ = 0;   // where the last read taken in began
    std::uint64_t next_offset_ = 0;  // where the read after it begins
    Instant latest_ = before_every_instant;
    std::uint64_t head_hash_ = 0;  // of the first bytes of the file
    std::uint64_t tail_hash_ = 0;  // of the bytes just before the indexed end
    RowSummaries summaries_;
};

// Positions log for a reader that looks for the first row at or after t, checking the index
// against the file first (extending or rebuilding it). Returns true when the next read is the
// file's first line (the header); false when the next read is a data row that lies before t and
// follows only rows before t. Reading on from there finds exactly the rows a read from the first
// line finds: the first row at or after t, and the last row before it.
bool seek_for_instant(LogFile& log, Instant t, char separator);
// The same, giving the number of the next read, the file's first line being read 0: a data
// row's number is then the count of lines after the header up to it, as a read from the
// first line counts them.
std::uint64_t seek_read_for_instant(LogFile& log, Instant t, char separator);

// Reads on from where log stands to the end of the file and takes every read into the index.
void index_rest_of_file(LogFile& log, RowIndex& index, char separator);

}  // namespace kurvilo
