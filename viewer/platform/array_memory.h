// Memory for the arrays of the row index and its summaries. Small arrays live on the heap;
// large ones in pages of their own, which cost nothing until they are written, go back to the
// system as soon as they are let go, and grow without moving bytes where the platform can
// remap.
#pragma once

#include <cstddef>

namespace kurvilo {

class ArrayMemory {
public:
    ArrayMemory() = default;
    // At least bytes of memory; throws std::bad_alloc when there is none to be had.
    explicit ArrayMemory(std::size_t bytes);
    ~ArrayMemory();
    ArrayMemory(ArrayMemory&& other) noexcept;
    ArrayMemory& operator=(ArrayMemory&& other) noexcept;
    ArrayMemory(const ArrayMemory&) = delete;
    ArrayMemory& operator=(const ArrayMemory&) = delete;

    char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Holds at least bytes from now on (more or fewer than before), with the first keep bytes
    // as they were; throws std::bad_alloc when there is no memory for them.
    void resize(std::size_t bytes, std::size_t keep);

private:
    enum class Kind : unsigned char { heap, pages };
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    Kind kind_ = Kind::heap;
};

}  // namespace kurvilo
