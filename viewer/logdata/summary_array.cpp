// The per-thread cache of kept records' pieces: a few pieces, the oldest replaced first, so a
// reader walking several arrays side by side (spans, layouts, values) reads each piece once.
#include "logdata/summary_array.h"

#include "platform/binary_file.h"

#include <atomic>
#include <cstring>

namespace kurvilo {

namespace {

constexpr std::size_t cached_pieces = 16;

struct PieceCache {
    struct Slot {
        std::uint64_t array = 0;  // none: 0
        std::uint64_t piece = 0;
        char bytes[kept_piece_bytes];
    };
    Slot slots[cached_pieces];
    std::size_t last = 0;    // the slot looked at last
    std::size_t oldest = 0;  // the slot to fill next
};

thread_local std::unique_ptr<PieceCache> piece_cache;
std::atomic<std::uint64_t> arrays_made{0};

}  // namespace

std::uint64_t new_kept_array() { return ++arrays_made; }

std::size_t read_file_bytes(BinaryFile& file, std::uint64_t at, char* into, std::size_t size) {
    return file.read_at(at, into, size);
}

const char* kept_piece(BinaryFile& file, std::uint64_t array, std::uint64_t piece, std::uint64_t at,
                       std::size_t size) {
    if (!piece_cache) piece_cache = std::make_unique<PieceCache>();
    PieceCache& cache = *piece_cache;
    const auto holds = [&](std::size_t k) { return cache.slots[k].array == array && cache.slots[k].piece == piece; };
    if (holds(cache.last)) return cache.slots[cache.last].bytes;
    for (std::size_t k = 0; k < cached_pieces; ++k) {
        if (!holds(k)) continue;
        cache.last = k;
        return cache.slots[k].bytes;
    }
    const std::size_t k = cache.oldest;
    cache.oldest = (k + 1) % cached_pieces;
    PieceCache::Slot& slot = cache.slots[k];
    const std::size_t got = file.read_at(at, slot.bytes, size);
    std::memset(slot.bytes + got, 0, kept_piece_bytes - got);
    slot.array = array;
    slot.piece = piece;
    cache.last = k;
    return slot.bytes;
}

}  // namespace kurvilo
