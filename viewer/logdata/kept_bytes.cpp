// The kept index's checksum, four independent lanes over each piece so that four
// multiplications are in flight at once, and the reading of its arrays: every vector sized
// first (on several threads, each touching its own memory), then the pieces read straight
// into them and summed on several threads.
#include "logdata/kept_bytes.h"

#include "platform/binary_file.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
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

}  // namespace

std::uint64_t piece_checksum(const char* data, std::size_t size) {
    std::uint64_t lanes[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull,
                              0x2545F4914F6CDD1Dull};
    std::size_t at = 0;
    for (; at + sizeof lanes <= size; at += sizeof lanes) {
        for (std::size_t k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, data + at + 8 * k, 8);
            lanes[k] = (lanes[k] ^ word) * multiplier;
            lanes[k] ^= lanes[k] >> 32;
        }
    }
    std::uint64_t tail = 14695981039346656037ull;
    for (; at < size; ++at) {
        tail ^= static_cast<unsigned char>(data[at]);
        tail *= 1099511628211ull;
    }
    std::uint64_t hash = mixed(tail ^ size);
    for (const std::uint64_t lane : lanes) hash = mixed(hash ^ lane);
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
    struct Piece {
        std::size_t array;
        std::uint64_t within;  // where in the array it begins
        std::uint64_t at;      // where in the file
    };
    std::vector<Piece> pieces;
    std::uint64_t at = arrays_at_;
    for (std::size_t k = 0; k < arrays_.size(); ++k) {
        for (std::uint64_t within = 0; within < arrays_[k].bytes; within += checksum_piece)
            pieces.push_back({k, within, at + within});
        at += arrays_[k].bytes;
    }
    threads = static_cast<unsigned>(std::clamp<std::size_t>(pieces.size(), 1, std::max(threads, 1u)));

    std::vector<char*> data(arrays_.size());
    std::atomic<std::size_t> next_array{0};
    // The largest first, so that it does not come last to one thread.
    std::vector<std::size_t> by_size(arrays_.size());
    for (std::size_t k = 0; k < by_size.size(); ++k) by_size[k] = k;
    std::sort(by_size.begin(), by_size.end(),
              [this](std::size_t a, std::size_t b) { return arrays_[a].bytes > arrays_[b].bytes; });
    run_on_threads(threads, [&](unsigned) {
        for (std::size_t n = next_array++; n < by_size.size(); n = next_array++) {
            const Array& array = arrays_[by_size[n]];
            data[by_size[n]] = array.room(array.values, array.bytes);
        }
    });

    std::vector<std::uint64_t> sums(pieces.size());
    std::atomic<std::size_t> next_piece{0};
    std::atomic<bool> short_read{false};
    run_on_threads(threads, [&](unsigned) {
        for (std::size_t n = next_piece++; n < pieces.size(); n = next_piece++) {
            const Piece& piece = pieces[n];
            char* into = data[piece.array] + piece.within;
            const std::size_t size =
                static_cast<std::size_t>(std::min<std::uint64_t>(checksum_piece, arrays_[piece.array].bytes - piece.within));
            if (file_.read_at(piece.at, into, size) != size) short_read = true;
            sums[n] = piece_checksum(into, size);
        }
    });
    if (short_read) return false;

    std::size_t first_piece = 0;
    for (const Array& array : arrays_) {
        const std::size_t count = static_cast<std::size_t>((array.bytes + checksum_piece - 1) / checksum_piece);
        const std::vector<std::uint64_t> own(sums.begin() + static_cast<std::ptrdiff_t>(first_piece),
                                             sums.begin() + static_cast<std::ptrdiff_t>(first_piece + count));
        if (folded_checksum(array.bytes, own) != array.checksum) return false;
        first_piece += count;
    }
    return true;
}

}  // namespace kurvilo
