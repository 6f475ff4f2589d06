// Plain bytes for the kept index: a header of numbers, texts and array sizes, then the arrays
// of plain records as they lie in memory (the file is read back only by the same program on
// the same machine), each array under a checksum of its own. Large arrays begin on a page
// boundary of the file; large summary arrays are left there and read piece by piece when
// looked at, the others are read into fresh memory. The reader refuses to run past the
// header's end or to claim more array bytes than the file holds.
#pragma once

#include "logdata/array_growth.h"
#include "logdata/record_array.h"
#include "logdata/summary_array.h"
#include "platform/array_memory.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kurvilo {

class BinaryFile;

// Checksums are taken over pieces of this many bytes, which can be summed apart (on several
// threads) and are then folded in order.
inline constexpr std::size_t checksum_piece = std::size_t{1} << 20;

// Arrays of at least this many bytes begin at a multiple of kept_page in the file, and summary
// arrays of that size are left there.
inline constexpr std::uint64_t large_array = std::uint64_t{64} << 10;
inline constexpr std::uint64_t kept_page = 4096;

// Where an array of this many bytes begins when the bytes before it end at `at`.
std::uint64_t array_place(std::uint64_t at, std::uint64_t bytes);

// The checksum of one piece taken in parts: every part but the last a multiple of 32 bytes
// long, so that the four lanes run on over the parts as over the whole piece.
class PieceChecksum {
public:
    void add(const char* data, std::size_t size);
    std::uint64_t value() const;

private:
    std::uint64_t lanes_[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                               0x2545F4914F6CDD1Dull};
    std::uint64_t tail_ = 14695981039346656037ull;
    std::uint64_t size_ = 0;
};

// The checksum of the piece of size bytes (at most checksum_piece) at offset at, which read
// (offset, into, size: the bytes read) gives part by part through a small buffer; none when a
// read falls short.
std::optional<std::uint64_t> read_piece_checksum(
    const std::function<std::size_t(std::uint64_t, char*, std::size_t)>& read, std::uint64_t at, std::size_t size);

// The checksum of one piece (at most checksum_piece bytes).
std::uint64_t piece_checksum(const char* data, std::size_t size);
// The checksum of bytes of this size whose pieces have these checksums, in order.
std::uint64_t folded_checksum(std::uint64_t size, const std::vector<std::uint64_t>& pieces);
// The checksum of all the bytes, piece by piece: it finds cut and altered files (it is no
// defence against a file made to pass; the checks after it still apply).
std::uint64_t bytes_checksum(std::string_view bytes);

class ByteWriter {
public:
    template <typename T>
    void put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        header_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // The count and checksum go into the header; the bytes follow it, from values itself,
    // which must stay as they are until they are written.
    template <typename T>
    void put_all(const RecordArray<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::string_view bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        put<std::uint64_t>(values.size());
        put<std::uint64_t>(bytes_checksum(bytes));
        arrays_.push_back({bytes.size(), [bytes](std::uint64_t from, char* into, std::size_t size) {
                               const std::size_t part = static_cast<std::size_t>(
                                   std::min<std::uint64_t>(size, bytes.size() - std::min<std::uint64_t>(from, bytes.size())));
                               if (part > 0) std::memcpy(into, bytes.data() + from, part);
                               return part;
                           }});
    }
    // The same for summary records, whose bytes may lie partly in a kept file.
    template <typename T>
    void put_all(const SummaryArray<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        ArrayBytes array{std::uint64_t{values.size()} * sizeof(T),
                         [&values](std::uint64_t from, char* into, std::size_t size) {
                             return values.copy_bytes(from, into, size);
                         }};
        put<std::uint64_t>(values.size());
        put<std::uint64_t>(streamed_checksum(array));
        arrays_.push_back(std::move(array));
    }
    void put_text(std::string_view text) {
        put<std::uint64_t>(text.size());
        header_.append(text);
    }
    const std::string& header() const { return header_; }
    // Where the arrays end when they begin at `at`.
    std::uint64_t arrays_end(std::uint64_t at) const;
    // Writes the arrays, each in its place, to out, which stands at `at`; false when it failed.
    bool write_arrays(std::FILE* out, std::uint64_t at) const;

private:
    // An array's bytes, copied out part by part (from, into, size: the bytes copied).
    struct ArrayBytes {
        std::uint64_t size;
        std::function<std::size_t(std::uint64_t, char*, std::size_t)> copy;
    };
    static std::uint64_t streamed_checksum(const ArrayBytes& array);

    std::string header_;
    std::vector<ArrayBytes> arrays_;
};

class ByteReader {
public:
    // The header's bytes; its arrays lie in file from arrays_at to the file's end. Summary
    // arrays left in the file keep it open.
    ByteReader(std::string_view header, std::shared_ptr<BinaryFile> file, std::uint64_t arrays_at);
    // False, with value untouched, when the header is used up.
    template <typename T>
    bool get(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (rest_.size() < sizeof value) return false;
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return true;
    }
    // Takes the array's size and checksum; its bytes come into values with read_arrays. False
    // for a size beyond the array bytes the file still holds.
    template <typename T>
    bool get_all(RecordArray<T>& values) {
        return get_array(values, &take<RecordArray<T>, T>, nullptr);
    }
    template <typename T>
    bool get_all(SummaryArray<T>& values) {
        return get_array(values, &take<SummaryArray<T>, T>, &leave<T>);
    }
    bool get_text(std::string& text) {
        std::uint64_t size = 0;
        if (!get(size) || size > rest_.size()) return false;
        text.assign(rest_.data(), static_cast<std::size_t>(size));
        rest_.remove_prefix(static_cast<std::size_t>(size));
        return true;
    }

    // Gives the arrays taken so far their bytes, read or left in the file, checking their
    // checksums on up to threads threads; the header must be used up. False, with the arrays
    // untouched, when the header has bytes left, the file holds other bytes than the arrays,
    // fewer or more, or a checksum differs.
    bool read_arrays(unsigned threads);

private:
    // An array the file holds, and how its array takes the memory that holds its bytes, or
    // takes them where they lie (none for an array that cannot).
    struct Array {
        void* values;
        void (*take)(void* values, ArrayMemory memory, std::uint64_t bytes);
        void (*leave)(void* values, std::shared_ptr<BinaryFile> file, std::uint64_t at, std::uint64_t bytes);
        std::uint64_t at;
        std::uint64_t bytes;
        std::uint64_t room;  // a little beyond them as a finished pass leaves it, so that rows
                             // read on later do not move the whole array
        std::uint64_t checksum;
    };

    template <typename Values, typename T>
    static void take(void* values, ArrayMemory memory, std::uint64_t bytes) {
        static_cast<Values*>(values)->adopt(std::move(memory), static_cast<std::size_t>(bytes / sizeof(T)));
    }
    template <typename T>
    static void leave(void* values, std::shared_ptr<BinaryFile> file, std::uint64_t at, std::uint64_t bytes) {
        static_cast<SummaryArray<T>*>(values)->keep_on_file(std::move(file), at, static_cast<std::size_t>(bytes / sizeof(T)));
    }

    template <typename Values>
    bool get_array(Values& values, decltype(Array::take) take_it, decltype(Array::leave) leave_it) {
        using T = std::remove_cvref_t<decltype(values[0])>;
        static_assert(std::is_trivially_copyable_v<T>);
        std::uint64_t count = 0;
        std::uint64_t checksum = 0;
        if (!get(count) || !get(checksum) || count > (file_size_ - next_at_) / sizeof(T)) return false;
        const std::uint64_t bytes = count * sizeof(T);
        const std::uint64_t at = array_place(next_at_, bytes);
        if (at > file_size_ || bytes > file_size_ - at) return false;
        next_at_ = at + bytes;
        arrays_.push_back({&values, take_it, leave_it, at, bytes, with_room(static_cast<std::size_t>(count)) * sizeof(T),
                           checksum});
        return true;
    }

    std::string_view rest_;
    std::shared_ptr<BinaryFile> file_;
    std::uint64_t file_size_;
    std::uint64_t next_at_;  // where the array bytes claimed so far end
    std::vector<Array> arrays_;
};

}  // namespace kurvilo
