// Memory for the arrays of the row index and its summaries. Small arrays live on the heap;
// large ones in pages of their own, which cost nothing until they are written, go back to the
// system as soon as they are let go, and grow without moving bytes where the platform can
// remap. Their pages may begin with a file's bytes mapped copy-on-write: a kept index is then
// taken without copying it and without the cost of fresh memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace kurvilo {

class BinaryFile;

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

    // Files are mapped at offsets that are multiples of this; 0 where the platform maps none.
    static std::size_t mapping_granule();
    // The size bytes of file from offset (a multiple of the granule) mapped copy-on-write,
    // followed by memory up to room bytes; none where the platform or the file maps none.
    static std::optional<ArrayMemory> map_file(BinaryFile& file, std::uint64_t offset, std::size_t size,
                                               std::size_t room);

private:
    enum class Kind : unsigned char { heap, pages, file_pages };
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    Kind kind_ = Kind::heap;
};

}  // namespace kurvilo
