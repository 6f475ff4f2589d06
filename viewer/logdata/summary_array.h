// An array of summary records whose first records may stay in the kept index's file rather
// than in memory: they are read by offset through a small cache of the file's pieces on each
// thread, so a reopened log keeps resident only the pieces a reader looks at just then, while
// the system's page cache keeps the file at hand. Records added later live in memory after them.
#pragma once

#include "logdata/record_array.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace kurvilo {

class BinaryFile;

// The bytes of piece `piece` of the kept records numbered array, size bytes at `at` in file, as
// the calling thread's cache holds them (read now if need be; bytes the file no longer holds
// read as zeros). Valid until the thread's next call.
const char* kept_piece(BinaryFile& file, std::uint64_t array, std::uint64_t piece, std::uint64_t at,
                       std::size_t size);
// Reads size bytes at `at` in file into into, as BinaryFile::read_at does.
std::size_t read_file_bytes(BinaryFile& file, std::uint64_t at, char* into, std::size_t size);
// A number no other array of kept records has had.
std::uint64_t new_kept_array();
// Bytes of a piece of the cache.
inline constexpr std::size_t kept_piece_bytes = 1024;

template <typename T>
class SummaryArray {
    static constexpr std::size_t per_piece = kept_piece_bytes / sizeof(T);
    static_assert(per_piece > 0);

public:
    std::size_t size() const { return kept_ + memory_.size(); }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return kept_ + memory_.capacity(); }

    T operator[](std::size_t k) const {
        if (k >= kept_) return memory_[k - kept_];
        const std::uint64_t piece = k / per_piece;
        const std::size_t first = static_cast<std::size_t>(piece) * per_piece;
        const std::size_t records = std::min(per_piece, kept_ - first);
        const char* bytes = kept_piece(*file_, array_, piece, at_ + first * sizeof(T), records * sizeof(T));
        T record;
        std::memcpy(static_cast<void*>(&record), bytes + (k - first) * sizeof(T), sizeof(T));
        return record;
    }
    T back() const { return (*this)[size() - 1]; }

    // The first k from first on (up to last) for which pred fails, pred holding for every
    // record before it and failing for every one after.
    template <typename Pred>
    std::size_t partition_point(std::size_t first, std::size_t last, const Pred& pred) const {
        while (first < last) {
            const std::size_t middle = first + (last - first) / 2;
            if (pred((*this)[middle])) first = middle + 1;
            else last = middle;
        }
        return first;
    }

    // Whether pred holds for every record, looked at in order up to the first for which it
    // fails; the kept ones are read in large parts, passing the pieces' caches by (false when
    // the file no longer holds them all).
    template <typename Pred>
    bool all_of(const Pred& pred) const {
        constexpr std::size_t per_part = (std::size_t{64} << 10) / sizeof(T);
        std::vector<T> part(std::min(per_part, kept_));
        for (std::size_t first = 0; first < kept_; first += per_part) {
            const std::size_t records = std::min(per_part, kept_ - first);
            if (!read_kept(first, records, part.data())) return false;
            for (std::size_t k = 0; k < records; ++k)
                if (!pred(part[k])) return false;
        }
        for (const T& record : memory_)
            if (!pred(record)) return false;
        return true;
    }

    void push_back(const T& record) { memory_.push_back(record); }
    void append(const T* first, const T* last) { memory_.append(first, last); }
    void append(const SummaryArray& other) {
        if (other.kept_ == 0) {
            memory_.append(other.memory_.begin(), other.memory_.end());
            return;
        }
        for (std::size_t k = 0; k < other.size(); ++k) push_back(other[k]);
    }
    // Cuts the array to count records, or fills it up to count with default records.
    void resize(std::size_t count) {
        if (count < kept_) {
            kept_ = count;
            memory_.clear();
        }
        memory_.resize(count - kept_);
    }
    void reserve(std::size_t count) {
        if (count > kept_) memory_.reserve(count - kept_);
    }
    void ready_room(std::size_t count) {
        if (count > kept_) memory_.ready_room(count - kept_);
    }
    void shrink_to(std::size_t count) {
        if (count >= kept_) memory_.shrink_to(count - kept_);
    }
    // The last count records, to be changed in place; null where some of them are kept on file.
    T* last_in_memory(std::size_t count) {
        return count <= memory_.size() ? memory_.data() + (memory_.size() - count) : nullptr;
    }
    // Bytes held in memory.
    std::size_t memory_bytes() const { return memory_.capacity() * sizeof(T); }

    // Takes memory whose first count records are the array's, as RecordArray::adopt does.
    void adopt(ArrayMemory memory, std::size_t count) {
        file_.reset();
        kept_ = 0;
        memory_.adopt(std::move(memory), count);
    }
    // Takes the count records at `at` in file as its own, left there.
    void keep_on_file(std::shared_ptr<BinaryFile> file, std::uint64_t at, std::size_t count) {
        file_ = std::move(file);
        array_ = new_kept_array();
        at_ = at;
        kept_ = count;
        memory_.clear();
    }

    // Copies the array's bytes from byte `from` on into `into`; the bytes copied.
    std::size_t copy_bytes(std::uint64_t from, char* into, std::size_t count) const;

private:
    // Reads count kept records from first on into into; false when the file holds fewer.
    bool read_kept(std::size_t first, std::size_t count, T* into) const;

    std::shared_ptr<BinaryFile> file_;  // holds the kept records
    std::uint64_t array_ = 0;           // their number in the pieces' caches
    std::uint64_t at_ = 0;              // where they begin in file_
    std::size_t kept_ = 0;              // records there
    RecordArray<T> memory_;             // the records after them
};

template <typename T>
bool SummaryArray<T>::read_kept(std::size_t first, std::size_t count, T* into) const {
    const std::size_t bytes = count * sizeof(T);
    return read_file_bytes(*file_, at_ + first * sizeof(T), reinterpret_cast<char*>(into), bytes) == bytes;
}

template <typename T>
std::size_t SummaryArray<T>::copy_bytes(std::uint64_t from, char* into, std::size_t count) const {
    const std::uint64_t total = static_cast<std::uint64_t>(size()) * sizeof(T);
    if (from >= total) return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, total - from));
    const std::uint64_t kept_bytes = static_cast<std::uint64_t>(kept_) * sizeof(T);
    constexpr std::uint64_t piece_bytes = per_piece * sizeof(T);
    std::size_t done = 0;
    while (done < count) {
        const std::uint64_t at = from + done;
        std::size_t part = count - done;
        if (at < kept_bytes) {
            const std::uint64_t piece = at / piece_bytes;
            const std::uint64_t piece_at = piece * piece_bytes;
            const std::size_t piece_size = static_cast<std::size_t>(std::min(piece_bytes, kept_bytes - piece_at));
            const char* bytes = kept_piece(*file_, array_, piece, at_ + piece_at, piece_size);
            part = std::min(part, static_cast<std::size_t>(piece_at + piece_size - at));
            std::memcpy(into + done, bytes + (at - piece_at), part);
        } else {
            std::memcpy(into + done, reinterpret_cast<const char*>(memory_.data()) + (at - kept_bytes), part);
        }
        done += part;
    }
    return count;
}

}  // namespace kurvilo
