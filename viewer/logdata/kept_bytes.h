// Plain bytes for the kept index: a header of numbers, texts and array sizes, then the arrays
// of plain records as they lie in memory (the file is read back only by the same program on
// the same machine), written from and read straight into their vectors, each array under a
// checksum of its own. The reader refuses to run past the header's end or to claim more array
// bytes than the file holds.
#pragma once

#include "logdata/array_room.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace kurvilo {

class BinaryFile;

// Checksums are taken over pieces of this many bytes, which can be summed apart (on several
// threads) and are then folded in order.
inline constexpr std::size_t checksum_piece = std::size_t{1} << 20;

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
    void put_all(const std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::string_view bytes(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
        put<std::uint64_t>(values.size());
        put<std::uint64_t>(bytes_checksum(bytes));
        arrays_.push_back(bytes);
        array_bytes_ += bytes.size();
    }
    void put_text(std::string_view text) {
        put<std::uint64_t>(text.size());
        header_.append(text);
    }
    const std::string& header() const { return header_; }
    const std::vector<std::string_view>& arrays() const { return arrays_; }
    std::uint64_t array_bytes() const { return array_bytes_; }

private:
    std::string header_;
    std::vector<std::string_view> arrays_;
    std::uint64_t array_bytes_ = 0;
};

class ByteReader {
public:
    // The header's bytes; its arrays lie in file from arrays_at to the file's end.
    ByteReader(std::string_view header, BinaryFile& file, std::uint64_t arrays_at);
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
    bool get_all(std::vector<T>& values) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::uint64_t count = 0;
        std::uint64_t checksum = 0;
        if (!get(count) || !get(checksum) || count > (array_bytes_ - claimed_) / sizeof(T)) return false;
        claimed_ += count * sizeof(T);
        arrays_.push_back({&values, &make_room<T>, count * sizeof(T), checksum});
        return true;
    }
    bool get_text(std::string& text) {
        std::uint64_t size = 0;
        if (!get(size) || size > rest_.size()) return false;
        text.assign(rest_.data(), static_cast<std::size_t>(size));
        rest_.remove_prefix(static_cast<std::size_t>(size));
        return true;
    }

    // Reads the arrays taken so far into their vectors, on up to threads threads, checking
    // their checksums; the header must be used up. False, with the vectors' contents
    // unspecified, when the header has bytes left, the file holds other bytes than the arrays,
    // fewer or more, or a checksum differs.
    bool read_arrays(unsigned threads);

private:
    // An array the file holds, and how to make room for its bytes in its vector.
    struct Array {
        void* values;
        char* (*room)(void* values, std::uint64_t bytes);
        std::uint64_t bytes;
        std::uint64_t checksum;
    };

    // Sizes values to hold bytes, with a little room beyond them as a finished pass leaves it,
    // so that rows read on later do not move the whole array.
    template <typename T>
    static char* make_room(void* values, std::uint64_t bytes) {
        std::vector<T>& into = *static_cast<std::vector<T>*>(values);
        const std::size_t count = static_cast<std::size_t>(bytes / sizeof(T));
        reserve_room_for(into, count);
        into.resize(count);
        return reinterpret_cast<char*>(into.data());
    }

    std::string_view rest_;
    BinaryFile& file_;
    std::uint64_t arrays_at_;
    std::uint64_t array_bytes_;
    std::uint64_t claimed_ = 0;
    std::vector<Array> arrays_;
};

}  // namespace kurvilo
