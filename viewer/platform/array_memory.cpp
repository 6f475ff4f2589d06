// Array memory from the heap below a quarter MiB (a scan's many small parts grow and are let
// go without a system call each), and above it from the system, which takes it back as soon
// as it is let go (the heap keeps what a scan's parts held): anonymous mappings on POSIX,
// remapped to grow on Linux, and virtual memory on Windows.
#include "platform/array_memory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kurvilo {

namespace {

// Below this an array lives on the heap.
constexpr std::size_t pages_from = std::size_t{256} << 10;

std::size_t page_size() {
#ifdef _WIN32
    return 4096;
#else
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
#endif
}

std::size_t whole_pages(std::size_t bytes) {
    const std::size_t page = page_size();
    return std::max<std::size_t>(1, (bytes + page - 1) / page) * page;
}

char* fresh_pages(std::size_t bytes) {
#ifdef _WIN32
    void* memory = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) throw std::bad_alloc();
#else
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
#endif
    return static_cast<char*>(memory);
}

void free_pages(char* data, std::size_t bytes) {
#ifdef _WIN32
    (void)bytes;
    VirtualFree(data, 0, MEM_RELEASE);
#else
    munmap(data, bytes);
#endif
}

}  // namespace

ArrayMemory::ArrayMemory(std::size_t bytes) {
    if (bytes < pages_from) {
        data_ = static_cast<char*>(std::malloc(std::max<std::size_t>(bytes, 1)));
        if (data_ == nullptr) throw std::bad_alloc();
        size_ = bytes;
        kind_ = Kind::heap;
        return;
    }
    size_ = whole_pages(bytes);
    data_ = fresh_pages(size_);
    kind_ = Kind::pages;
}

ArrayMemory::~ArrayMemory() { release(); }

ArrayMemory::ArrayMemory(ArrayMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      kind_(std::exchange(other.kind_, Kind::heap)) {}

ArrayMemory& ArrayMemory::operator=(ArrayMemory&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        kind_ = std::exchange(other.kind_, Kind::heap);
    }
    return *this;
}

void ArrayMemory::release() {
    if (data_ == nullptr) return;
    if (kind_ == Kind::heap)
        std::free(data_);
    else
        free_pages(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

void ArrayMemory::resize(std::size_t bytes, std::size_t keep) {
    if (kind_ == Kind::heap && data_ != nullptr && bytes < pages_from) {
        char* moved = static_cast<char*>(std::realloc(data_, std::max<std::size_t>(bytes, 1)));
        if (moved == nullptr) throw std::bad_alloc();
        data_ = moved;
        size_ = bytes;
        return;
    }
#ifdef __linux__
    if (kind_ == Kind::pages && bytes >= pages_from) {
        const std::size_t wanted = whole_pages(bytes);
        void* moved = mremap(data_, size_, wanted, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED) throw std::bad_alloc();
        data_ = static_cast<char*>(moved);
        size_ = wanted;
        return;
    }
#endif
    ArrayMemory moved(bytes);
    if (data_ != nullptr) std::memcpy(moved.data_, data_, std::min({keep, size_, moved.size_}));
    *this = std::move(moved);
}

}  // namespace kurvilo
