// An array of plain records for the row index and its summaries, in array memory
// (platform/array_memory.h): a large one grows without copying where the platform can remap,
// and an array can take over memory that already holds its records, such as a kept index's
// arrays read from its file.
#pragma once

#include "platform/array_memory.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

namespace kurvilo {

template <typename T>
class RecordArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_default_constructible_v<T>);

public:
    RecordArray() = default;
    RecordArray(const RecordArray& other) { *this = other; }
    RecordArray& operator=(const RecordArray& other) {
        if (this == &other) return *this;
        clear();
        reserve(other.size_);
        if (other.size_ > 0) std::memcpy(data(), other.data(), other.size_ * sizeof(T));
        size_ = other.size_;
        return *this;
    }
    RecordArray(RecordArray&& other) noexcept
        : memory_(std::move(other.memory_)), size_(std::exchange(other.size_, 0)) {}
    RecordArray& operator=(RecordArray&& other) noexcept {
        memory_ = std::move(other.memory_);
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return memory_.size() / sizeof(T); }
    T* data() { return reinterpret_cast<T*>(memory_.data()); }
    const T* data() const { return reinterpret_cast<const T*>(memory_.data()); }
    T& operator[](std::size_t k) { return data()[k]; }
    const T& operator[](std::size_t k) const { return data()[k]; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    const T& back() const { return data()[size_ - 1]; }

    // Room for count records; fewer than held are never dropped.
    void reserve(std::size_t count) {
        if (count > capacity()) memory_.resize(count * sizeof(T), size_ * sizeof(T));
    }
    // Writes the memory for up to count records (within the room) once, so that records put
    // there later meet no fresh pages, each of which costs a fault when first written.
    void ready_room(std::size_t count) {
        count = std::min(count, capacity());
        if (count > size_) std::memset(static_cast<void*>(data() + size_), 0, (count - size_) * sizeof(T));
    }
    // Room for just a little more than the records held.
    void shrink_to(std::size_t count) {
        if (count >= size_ && count < capacity()) memory_.resize(count * sizeof(T), size_ * sizeof(T));
    }
    void clear() { size_ = 0; }
    void push_back(const T& record) {
        const T copy = record;  // record may lie in the memory that moves
        if (size_ == capacity()) reserve(std::max<std::size_t>(1, size_ * 2));
        data()[size_++] = copy;
    }
    // Records of another array: growing may move this one's memory.
    void append(const T* first, const T* last) {
        const std::size_t count = static_cast<std::size_t>(last - first);
        if (size_ + count > capacity()) reserve(std::max(size_ + count, size_ * 2));
        if (count > 0) std::memcpy(data() + size_, first, count * sizeof(T));
        size_ += count;
    }
    // Cuts the array to count records, or fills it up to count with default records.
    void resize(std::size_t count) {
        reserve(count);
        for (std::size_t k = size_; k < count; ++k) data()[k] = T{};
        size_ = count;
    }
    // Takes memory whose first count records are the array's (count within its size).
    void adopt(ArrayMemory memory, std::size_t count) {
        memory_ = std::move(memory);
        size_ = count;
    }

private:
    ArrayMemory memory_;
    std::size_t size_ = 0;
};

}  // namespace kurvilo
