// The limit reader and the plain loop beside it.
#include "limit_reader.h"

#include "logdata/row_parse.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

namespace kurvilo {

namespace {

// The sum of the cells in text from the third on (after the date and the time).
double cells_sum(std::string_view text) {
    double sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    for (int cell = 0; p < end; ++cell) {
        const char* cut = static_cast<const char*>(std::memchr(p, ';', static_cast<std::size_t>(end - p)));
        const char* cell_end = cut != nullptr ? cut : end;
        // For 01.01.2012;00:00:05;1.5;2 cells 0 and 1 are passed over and the sum is 3.5.
        if (cell >= 2) {
            double value = 0;
            // Parsing stops at the first character that fits no number, so 1.#IND00 adds 1, and a
            // cell with no number at its start adds 0.
            std::from_chars(p, cell_end, value);
            sum += value;
        }
        p = cell_end + 1;
    }
    return sum;
}

// Where the first line after offset begins (size when none does), as the scan finds its parts.
std::uint64_t line_start_after(LogFile& log, std::uint64_t offset, std::uint64_t size) {
    char bytes[4096];
    while (offset < size) {
        const std::size_t got = log.read_bytes(offset, bytes, sizeof bytes);
        // Nothing read counts as the end of the file, which leaves the parts from here on empty.
        if (got == 0) return size;
        if (const void* end = std::memchr(bytes, log.line_end(), got))
            return offset + static_cast<std::uint64_t>(static_cast<const char*>(end) - bytes) + 1;
        offset += got;
    }
    return size;
}

}  // namespace

// Expects threads to be at least 1, since the calling thread reads part 0 itself.
double limit_read(LogFile& log, unsigned threads) {
    const std::uint64_t size = log.file_size();
    std::vector<std::uint64_t> starts{0};
    log.rewind();
    log.read_line();  // the header
    starts[0] = log.position();
    // With 1000 bytes and 4 threads the cuts fall at 250, 500 and 750, each moved on to the next
    // line's start, so no row is split or read twice. A line longer than a part makes neighbouring
    // starts equal, and the part between them is empty.
    for (unsigned k = 1; k < threads; ++k) starts.push_back(line_start_after(log, size * k / threads, size));
    starts.push_back(size);
    std::vector<double> sums(threads, 0);
    const auto read_part = [&](unsigned k) {
        // A reader for each part keeps the threads from moving one another's position.
        const std::unique_ptr<LogFile> reader = log.second_reader();
        reader->seek(starts[k]);
        reader->read_no_further_than(starts[k + 1]);
        double sum = 0;
        while (reader->position() < starts[k + 1]) {
            const LineRead read = reader->read_line();
            if (read.reached_end) break;
            // A row whose date and time give no instant counts as -1 second, and its cells are
            // still added.
            sum += seconds_of(row_instant(read.text, ';').value_or(Instant(-1))) + cells_sum(read.text);
        }
        // Written once at the end, so the threads don't contend for neighbouring elements during
        // the loop.
        sums[k] = sum;
    };
    std::vector<std::thread> helpers;
    for (unsigned k = 1; k < threads; ++k) helpers.emplace_back(read_part, k);
    read_part(0);
    for (std::thread& helper : helpers) helper.join();
    double sum = 0;
    for (const double part : sums) sum += part;
    log.rewind();
    return sum;
}

double plain_cell_loop(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return 0;
    constexpr std::size_t block = 1 << 22;
    // Holds an unfinished line of up to one block with a full block read in behind it.
    std::vector<char> buffer(2 * block);
    std::size_t kept = 0;  // bytes of an unfinished line at the buffer's start
    double sum = 0;
    bool header = true;
    for (;;) {
        const std::size_t got = std::fread(buffer.data() + kept, 1, block, file);
        if (got == 0) break;
        const char* p = buffer.data();
        const char* end = p + kept + got;
        while (const char* line_end = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) {
            if (!header) sum += cells_sum(std::string_view(p, static_cast<std::size_t>(line_end - p)));
            header = false;
            p = line_end + 1;
        }
        kept = static_cast<std::size_t>(end - p);
        // The rest of the line may overlap its new place, which memcpy would not allow.
        std::memmove(buffer.data(), p, kept);
    }
    std::fclose(file);
    return sum;
}

}  // namespace kurvilo
