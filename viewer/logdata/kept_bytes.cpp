// The kept index's checksum, four independent lanes over each piece so that four
// multiplications are in flight at once, and the reading of its arrays: every vector sized
// first (on several threads, each touching its own memory), then the pieces read straight
// into them and summed on several threads.
#include "logdata/kept_bytes.h"

#include "platform/binary_file.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace kurvilo {

namespace {

constexpr std::uint64_t multiplier = 0xFF51AFD7ED558CCDull;

std::uint64_t mixed(std::uint64_t hash) {
    hash ^= hash >> 33;
    hash *= multiplier;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    return hash ^ (hash >> 33);
}

// Runs work(worker) on threads workers at once, this thread being worker 0; with no thread
// to be had, the workers' shares run here one after another.
void run_on_threads(unsigned threads, const std::function<void(unsigned)>& work) {
    std::vector<std::thread> started;
    for (unsigned k = 1; k < threads; ++k) {
        try {
            started.emplace_back(work, k);
        } catch (const std::system_error&) {
            break;
        }
    }
    work(0);
    for (std::thread& thread : started) thread.join();
}

// One lane's step: every part a bijection, so a changed word always changes the lane.
std::uint64_t lane_step(std::uint64_t lane, const char* word_at) {
    std::uint64_t word;
    std::memcpy(&word, word_at, sizeof word);
    return std::rotl((lane ^ word) * multiplier, 31);
}

}  // namespace

std::uint64_t piece_checksum(const char* data, std::size_t size) {
    // Four lanes in four variables (kept in registers), each over every fourth word.
    std::uint64_t a = 0x9E3779B97F4A7C15ull, b = 0xBF58476D1CE4E5B9ull, c = 0x94D049BB133111EBull,
                  d = 0x2545F4914F6CDD1Dull;
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        a = lane_step(a, data + at);
        b = lane_step(b, data + at + 8);
        c = lane_step(c, data + at + 16);
        d = lane_step(d, data + at + 24);
    }
    std::uint64_t tail = 14695981039346656037ull;
    for (; at < size; ++at) {
        tail ^= static_cast<unsigned char>(data[at]);
        tail *= 1099511628211ull;
    }
    std::uint64_t hash = mixed(tail ^ size);
    for (const std::uint64_t lane : {a, b, c, d}) hash = mixed(hash ^ lane);
    return hash;
}

std::uint64_t folded_checksum(std::uint64_t size, const std::vector<std::uint64_t>& pieces) {
    std::uint64_t hash = mixed(size ^ 0x632BE59BD9B4E019ull);
    for (const std::uint64_t piece : pieces) hash = mixed(hash ^ piece);
    return hash;
}

std::uint64_t bytes_checksum(std::string_view bytes) {
    std::vector<std::uint64_t> pieces;
    for (std::size_t at = 0; at < bytes.size(); at += checksum_piece)
        pieces.push_back(piece_checksum(bytes.data() + at, std::min(checksum_piece, bytes.size() - at)));
    return folded_checksum(bytes.size(), pieces);
}

ByteReader::ByteReader(std::string_view header, BinaryFile& file, std::uint64_t arrays_at)
    : rest_(header), file_(file), arrays_at_(arrays_at) {
    const std::uint64_t size = file.size();
    array_bytes_ = size > arrays_at ? size - arrays_at : 0;
}

bool ByteReader::read_arrays(unsigned threads) {
    if (!rest_.empty() || claimed_ != array_bytes_) return false;
    // The largest array's room is made first, as it takes longest; the pieces of the smaller
    // ones are read meanwhile.
    std::vector<std::size_t> by_size(arrays_.size());
    for (std::size_t k = 0; k < by_size.size(); ++k) by_size[k] = k;
    std::stable_sort(by_size.begin(), by_size.end(),
                     [this](std::size_t a, std::size_t b) { return arrays_[a].bytes > arrays_[b].bytes; });
    std::vector<std::uint64_t> array_at(arrays_.size());
    std::uint64_t at = arrays_at_;
    for (std::size_t k = 0; k < arrays_.size(); ++k) {
        array_at[k] = at;
        at += arrays_[k].bytes;
    }
    struct Piece {
        std::size_t array;
        std::uint64_t within;  // where in the array it begins
        std::size_t sum;       // where its checksum goes: pieces in file order
    };
    std::vector<std::size_t> first_sum(arrays_.size() + 1, 0);
    for (std::size_t k = 0; k < arrays_.size(); ++k)
        first_sum[k + 1] = first_sum[k] + static_cast<std::size_t>((arrays_[k].bytes + checksum_piece - 1) / checksum_piece);
    std::vector<Piece> pieces;
    for (auto k = by_size.rbegin(); k != by_size.rend(); ++k)
        for (std::uint64_t within = 0; within < arrays_[*k].bytes; within += checksum_piece)
            pieces.push_back({*k, within, first_sum[*k] + static_cast<std::size_t>(within / checksum_piece)});
    threads = static_cast<unsigned>(std::clamp<std::size_t>(pieces.size(), 1, std::max(threads, 1u)));

    std::mutex mutex;
    std::condition_variable room_made;
    std::vector<char*> room(arrays_.size(), nullptr);
    std::atomic<std::size_t> next_array{0};
    std::atomic<std::size_t> next_piece{0};
    std::vector<std::uint64_t> sums(pieces.size());
    std::atomic<bool> short_read{false};
    run_on_threads(threads, [&](unsigned) {
        // Every room is being made before any thread waits for one, so no wait is for ever.
        for (std::size_t n = next_array++; n < by_size.size(); n = next_array++) {
            const Array& array = arrays_[by_size[n]];
            char* const made = array.room(array.values, array.bytes);
            {
                const std::lock_guard lock(mutex);
                room[by_size[n]] = made;
            }
            room_made.notify_all();
        }
        for (std::size_t n = next_piece++; n < pieces.size(); n = next_piece++) {
            const Piece& piece = pieces[n];
            char* into = nullptr;
            {
                std::unique_lock lock(mutex);
                room_made.wait(lock, [&] { return room[piece.array] != nullptr; });
                into = room[piece.array] + piece.within;
            }
            const std::size_t size = static_cast<std::size_t>(
                std::min<std::uint64_t>(checksum_piece, arrays_[piece.array].bytes - piece.within));
            if (file_.read_at(array_at[piece.array] + piece.within, into, size) != size) short_read = true;
            sums[piece.sum] = piece_checksum(into, size);
        }
    });
    if (short_read) return false;

    for (std::size_t k = 0; k < arrays_.size(); ++k) {
        const std::vector<std::uint64_t> own(sums.begin() + static_cast<std::ptrdiff_t>(first_sum[k]),
                                             sums.begin() + static_cast<std::ptrdiff_t>(first_sum[k + 1]));
        if (folded_checksum(arrays_[k].bytes, own) != arrays_[k].checksum) return false;
    }
    return true;
}

}  // namespace kurvilo
