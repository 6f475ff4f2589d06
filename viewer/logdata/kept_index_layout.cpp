// The kept index's checksum, four independent lanes over each piece so that four
// multiplications are in flight at once, and the placing, writing and reading of its arrays:
// large summary arrays left in the file, the others read into fresh memory, every piece summed
// on several threads.
#include "logdata/kept_index_layout.h"

#include "platform/binary_file.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <optional>
#include <system_error>
#include <thread>

namespace kurvilo {

namespace {

// A piece read from a file is summed through a buffer of this many bytes (a multiple of the
// lanes' 32), on the stack of each thread that sums.
constexpr std::size_t stream_chunk = std::size_t{16} << 10;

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

void PieceChecksum::add(const char* data, std::size_t size) {
    // The lanes in four variables (kept in registers), each over every fourth word.
    std::uint64_t a = lanes_[0], b = lanes_[1], c = lanes_[2], d = lanes_[3];
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        a = lane_step(a, data + at);
        b = lane_step(b, data + at + 8);
        c = lane_step(c, data + at + 16);
        d = lane_step(d, data + at + 24);
    }
    lanes_[0] = a, lanes_[1] = b, lanes_[2] = c, lanes_[3] = d;
    for (; at < size; ++at) {
        tail_ ^= static_cast<unsigned char>(data[at]);
        tail_ *= 1099511628211ull;
    }
    size_ += size;
}

std::uint64_t PieceChecksum::value() const {
    std::uint64_t hash = mixed(tail_ ^ size_);
    for (const std::uint64_t lane : lanes_) hash = mixed(hash ^ lane);
    return hash;
}

std::optional<std::uint64_t> read_piece_checksum(
    const std::function<std::size_t(std::uint64_t, char*, std::size_t)>& read, std::uint64_t at, std::size_t size) {
    PieceChecksum sum;
    char buffer[stream_chunk];
    for (std::size_t done = 0; done < size;) {
        const std::size_t part = std::min(stream_chunk, size - done);
        if (read(at + done, buffer, part) != part) return std::nullopt;
        sum.add(buffer, part);
        done += part;
    }
    return sum.value();
}

std::uint64_t piece_checksum(const char* data, std::size_t size) {
    PieceChecksum sum;
    sum.add(data, size);
    return sum.value();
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

std::uint64_t array_place(std::uint64_t at, std::uint64_t bytes) {
    if (bytes < large_array) return at;
    return (at + kept_page - 1) / kept_page * kept_page;
}

std::uint64_t ByteWriter::streamed_checksum(const ArrayBytes& array) {
    std::vector<std::uint64_t> pieces;
    for (std::uint64_t at = 0; at < array.size; at += checksum_piece) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(checksum_piece, array.size - at));
        pieces.push_back(read_piece_checksum(array.copy, at, size).value_or(0));
    }
    return folded_checksum(array.size, pieces);
}

std::uint64_t ByteWriter::arrays_end(std::uint64_t at) const {
    for (const ArrayBytes& array : arrays_) at = array_place(at, array.size) + array.size;
    return at;
}

bool ByteWriter::write_arrays(std::FILE* out, std::uint64_t at) const {
    static constexpr char zeros[kept_page] = {};
    std::vector<char> buffer(stream_chunk);
    for (const ArrayBytes& array : arrays_) {
        const std::uint64_t place = array_place(at, array.size);
        if (place > at && std::fwrite(zeros, 1, static_cast<std::size_t>(place - at), out) != place - at) return false;
        for (std::uint64_t done = 0; done < array.size;) {
            const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), array.size - done));
            if (array.copy(done, buffer.data(), part) != part || std::fwrite(buffer.data(), 1, part, out) != part)
                return false;
            done += part;
        }
        at = place + array.size;
    }
    return true;
}

ByteReader::ByteReader(std::string_view header, std::shared_ptr<BinaryFile> file, std::uint64_t arrays_at)
    : rest_(header), file_(std::move(file)), file_size_(std::max(file_->size(), arrays_at)), next_at_(arrays_at) {}

bool ByteReader::read_arrays(unsigned threads) {
    if (!rest_.empty() || next_at_ != file_size_) return false;
    // Large summary arrays stay in the file where it may stay open; the others are read into
    // fresh memory.
    std::vector<ArrayMemory> memory(arrays_.size());
    std::vector<unsigned char> left(arrays_.size(), 0);
    for (std::size_t k = 0; k < arrays_.size(); ++k) {
        const Array& array = arrays_[k];
        if (array.bytes == 0) continue;
        left[k] = array.leave != nullptr && array.bytes >= large_array && BinaryFile::may_stay_open();
        if (!left[k]) memory[k] = ArrayMemory(static_cast<std::size_t>(array.room));
    }
    struct Piece {
        std::size_t array;
        std::uint64_t within;  // where in the array it begins
    };
    std::vector<std::size_t> first_sum(arrays_.size() + 1, 0);
    std::vector<Piece> pieces;
    for (std::size_t k = 0; k < arrays_.size(); ++k) {
        for (std::uint64_t within = 0; within < arrays_[k].bytes; within += checksum_piece)
            pieces.push_back({k, within});
        first_sum[k + 1] = pieces.size();
    }
    // A thread for every two pieces: a thread starts in about the time it sums one.
    threads = static_cast<unsigned>(std::clamp<std::size_t>(pieces.size() / 2, 1, std::max(threads, 1u)));

    std::atomic<std::size_t> next_piece{0};
    std::vector<std::uint64_t> sums(pieces.size());
    std::atomic<bool> short_read{false};
    const auto read = [this](std::uint64_t at, char* into, std::size_t size) { return file_->read_at(at, into, size); };
    run_on_threads(threads, [&](unsigned) {
        for (std::size_t n = next_piece++; n < pieces.size(); n = next_piece++) {
            const Piece& piece = pieces[n];
            const Array& array = arrays_[piece.array];
            const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(checksum_piece, array.bytes - piece.within));
            if (left[piece.array]) {
                const std::optional<std::uint64_t> sum = read_piece_checksum(read, array.at + piece.within, size);
                if (!sum) short_read = true;
                sums[n] = sum.value_or(0);
                continue;
            }
            char* const into = memory[piece.array].data() + piece.within;
            if (file_->read_at(array.at + piece.within, into, size) != size) short_read = true;
            sums[n] = piece_checksum(into, size);
        }
    });
    if (short_read) return false;

    for (std::size_t k = 0; k < arrays_.size(); ++k) {
        const std::vector<std::uint64_t> own(sums.begin() + static_cast<std::ptrdiff_t>(first_sum[k]),
                                             sums.begin() + static_cast<std::ptrdiff_t>(first_sum[k + 1]));
        if (folded_checksum(arrays_[k].bytes, own) != arrays_[k].checksum) return false;
    }
    for (std::size_t k = 0; k < arrays_.size(); ++k) {
        const Array& array = arrays_[k];
        if (left[k]) array.leave(array.values, file_, array.at, array.bytes);
        else array.take(array.values, std::move(memory[k]), array.bytes);
    }
    return true;
}

}  // namespace kurvilo
