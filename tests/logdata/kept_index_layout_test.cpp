// The kept index's arrays: written from their arrays and taken back, left in the file or read,
// checked in pieces on several threads; a size beyond the file, a cut, an altered byte, a byte
// too many or a header not used up is refused.
#include "logdata/kept_index_layout.h"
#include "platform/binary_file.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace kurvilo::test {
namespace {

struct Arrays {
    SummaryArray<std::uint64_t> big;  // a few checksum pieces, the last one short: left in the file
    RecordArray<double> small;        // read
    RecordArray<std::uint32_t> none;
};

template <typename T>
std::vector<T> items(const RecordArray<T>& array) {
    return std::vector<T>(array.begin(), array.end());
}
template <typename T>
std::vector<T> items(const SummaryArray<T>& array) {
    std::vector<T> all;
    for (std::size_t k = 0; k < array.size(); ++k) all.push_back(array[k]);
    return all;
}

Arrays sample() {
    Arrays a;
    for (std::uint64_t k = 0; k < (checksum_piece * 3 + 1000) / sizeof(std::uint64_t); ++k)
        a.big.push_back(k * 0x9E3779B97F4A7C15ull);
    for (const double value : {1.5, -2.25, 1e300}) a.small.push_back(value);
    return a;
}

void put(ByteWriter& out, const Arrays& a) {
    out.put_all(a.big);
    out.put_all(a.small);
    out.put_all(a.none);
}

// What stands before the arrays in a kept file; its length puts the first array off a page
// boundary, so that it is placed on the next one.
const std::string before_arrays(24, 'h');

// The arrays' bytes as a file: what follows a kept file's header.
std::string file_bytes(const ByteWriter& out) {
    ScratchDir dir;
    std::FILE* file = std::fopen(dir.file("written").c_str(), "wb");
    std::fwrite(before_arrays.data(), 1, before_arrays.size(), file);
    EXPECT_TRUE(out.write_arrays(file, before_arrays.size()));
    std::fclose(file);
    return read_file(dir.file("written"));
}

// The sample arrays, written as a kept file writes them.
struct WrittenArrays {
    WrittenArrays() {
        put(out, arrays);
        bytes = file_bytes(out);
    }
    const Arrays arrays = sample();
    ByteWriter out;  // holds views of arrays
    std::string bytes;
};

bool read_back(const std::string& path, const std::string& header, unsigned threads, Arrays& into) {
    const std::shared_ptr<BinaryFile> file = BinaryFile::open(path);
    if (!file) return false;
    ByteReader in(header, file, before_arrays.size());
    return in.get_all(into.big) && in.get_all(into.small) && in.get_all(into.none) && in.read_arrays(threads);
}

TEST(KeptBytes, ArraysReadBackInPiecesOnSeveralThreadsAsTheyWereWritten) {
    ScratchDir dir;
    const WrittenArrays written;
    EXPECT_EQ(written.bytes.size(), written.out.arrays_end(before_arrays.size()));
    write_file(dir.file("arrays"), written.bytes);
    for (const unsigned threads : {1u, 3u, 16u}) {
        Arrays read;
        read.small.push_back(7.0);  // what was there before is replaced
        ASSERT_TRUE(read_back(dir.file("arrays"), written.out.header(), threads, read)) << threads << " threads";
        EXPECT_EQ(items(read.big), items(written.arrays.big));
        EXPECT_EQ(items(read.small), items(written.arrays.small));
        EXPECT_TRUE(read.none.empty());
        // Arrays left in the file grow and are cut like any other, and are written out again
        // whole; the file stays as it was.
        const std::size_t kept = written.arrays.big.size();
        for (std::uint64_t k = 0; k < 3 * checksum_piece / sizeof(std::uint64_t); ++k) read.big.push_back(k);
        EXPECT_EQ(read.big[5], written.arrays.big[5]);
        EXPECT_EQ(read.big[kept + 7], 7u);
        read.big.resize(kept - 3);
        read.big.push_back(99);
        ASSERT_EQ(read.big.size(), kept - 2);
        EXPECT_EQ(read.big[kept - 4], written.arrays.big[kept - 4]);
        EXPECT_EQ(read.big.back(), 99u);
        std::vector<std::uint64_t> expected = items(written.arrays.big);
        expected.resize(kept - 3);
        expected.push_back(99);
        const std::string expected_bytes(reinterpret_cast<const char*>(expected.data()), expected.size() * 8);
        ByteWriter again;
        again.put_all(read.big);
        std::uint64_t checksum = 0;
        std::memcpy(&checksum, again.header().data() + 8, sizeof checksum);
        EXPECT_EQ(checksum, bytes_checksum(expected_bytes));
        std::FILE* out = std::fopen(dir.file("again").c_str(), "wb");
        EXPECT_TRUE(again.write_arrays(out, 0));
        std::fclose(out);
        EXPECT_EQ(read_file(dir.file("again")), expected_bytes);
    }
    EXPECT_EQ(read_file(dir.file("arrays")), written.bytes);
}

TEST(KeptBytes, ASizeBeyondTheFileACutAnAlteredOrAnExtraByteIsRefused) {
    ScratchDir dir;
    const WrittenArrays written;
    std::string huge_count = written.out.header();
    const std::uint64_t huge = std::uint64_t{1} << 60;
    std::memcpy(huge_count.data(), &huge, sizeof huge);  // the first array's size
    const std::size_t big_at = array_place(before_arrays.size(), written.arrays.big.size() * sizeof(std::uint64_t));
    const std::size_t small_at = big_at + written.arrays.big.size() * sizeof(std::uint64_t);
    std::string altered_big = written.bytes;
    altered_big[big_at + checksum_piece * 2 + 17] ^= 0x04;
    std::string altered_small = written.bytes;
    altered_small[small_at + 3] ^= 0x10;
    struct Case {
        const char* name;
        std::string header;
        std::string file;
    };
    const Case cases[] = {
        {"a size beyond the file", huge_count, written.bytes},
        {"cut in the first array", written.out.header(), written.bytes.substr(0, big_at + checksum_piece + 5)},
        {"one byte short", written.out.header(), written.bytes.substr(0, written.bytes.size() - 1)},
        {"one byte too many", written.out.header(), written.bytes + "x"},
        {"a byte altered in an array left in the file", written.out.header(), altered_big},
        {"a byte altered in a read array", written.out.header(), altered_small},
        {"header not used up", written.out.header() + "y", written.bytes},
    };
    for (const Case& c : cases) {
        write_file(dir.file("arrays"), c.file);
        for (const unsigned threads : {1u, 4u}) {
            Arrays read;
            EXPECT_FALSE(read_back(dir.file("arrays"), c.header, threads, read)) << c.name << ", " << threads;
        }
    }
}

}  // namespace
}  // namespace kurvilo::test
